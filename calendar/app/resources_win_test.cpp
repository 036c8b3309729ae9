// The program file's resources, read as another program (the screen saver)
// reads them: vesko.exe loaded as a data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/app.h"
#include "app/resource.h"
#include "tests/support/dialog_template.h"
#include "tests/support/test_support.h"

namespace {

// Each test loads vesko.exe as a data file, and TearDown frees it only if the load worked.
class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override
    {
        if (module_)
            FreeLibrary(module_);
    }

    std::vector<uint8_t> Resource(const char* name, const char* type) { return vt::ResourceBytes(module_, name, type); }

    HMODULE module_ = nullptr;
};

using vt::DialogControlIds;
using vt::U16;
using vt::U32;

TEST_F(ProgramResources, MainDialogHasEveryControl)
{
    std::vector<int> ids = DialogControlIds(Resource(MAKEINTRESOURCEA(IDD_MAIN), (const char*)RT_DIALOG));
    std::sort(ids.begin(), ids.end());
    // The sorted list must match exactly, so both a missing control and an extra one make the test
    // fail.
    std::vector<int> expected = {1005, 1006, 1008, 1016, 1018, 1019, 1020, 1021, 1023, 1024, 1025, 1044, 1045, 1046};
    EXPECT_EQ(ids, expected);
}

BOOL CALLBACK AddName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names)
{
    ((std::vector<std::string>*)names)->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string((UINT_PTR)name) : name);
    return TRUE;
}

// Resource scripts compiled apart numbered their icons' images alike, and
// every icon showed the images of one of them.
TEST_F(ProgramResources, EveryIconHasImagesOfItsOwn)
{
    std::vector<std::string> names;
    EnumResourceNamesA(module_, (LPCSTR)RT_GROUP_ICON, AddName, (LONG_PTR)&names);
    ASSERT_GE(names.size(), 10u);
    std::set<int> seen;
    for (const std::string& name : names) {
        // Every image id must be new across all groups; an id already taken by any earlier group
        // makes the test fail and is named in the message.
        std::vector<vt::GroupIconEntry> entries = vt::GroupIconEntries(Resource(name.c_str(), (const char*)RT_GROUP_ICON));
        EXPECT_FALSE(entries.empty()) << name;
        for (const vt::GroupIconEntry& e : entries)
            EXPECT_TRUE(seen.insert(e.id).second) << name << " shares image " << e.id;
    }
}

TEST_F(ProgramResources, MonthPictureTableCountsTwelvePictures)
{
    std::vector<uint8_t> table = Resource("C00X", "KALENDER");
    // The table is 512 bytes: a 32-bit count of 12 at the start, and zeros in all the bytes after
    // it.
    ASSERT_EQ(table.size(), 512u);
    EXPECT_EQ(U32(table, 0), 12u);
    EXPECT_TRUE(std::all_of(table.begin() + 4, table.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(ProgramResources, TitlePictureIsAJpegThatDjpegDecodes)
{
    std::vector<uint8_t> jpeg = Resource("TITEL", "BITMAPI");
    ASSERT_GT(jpeg.size(), 2u);
    std::string base = vt::BuildPath("calendar_titel_" + std::to_string(GetCurrentProcessId()));
    ASSERT_TRUE(vt::WriteFileBytes(base + ".jpg", jpeg));
    // A leading "Z:" is removed so that djpeg is given the Unix path of the same file.
    auto host = [](const std::string& p) { return p.rfind("Z:", 0) == 0 ? p.substr(2) : p; };
    // Wine does not wait for Unix children: the picture appears whole, by a rename.
    vt::RunHost("/bin/sh", {"-c", "\"djpeg -pnm " + host(base) + ".jpg > " + host(base) + ".tmp && mv " + host(base) +
                                      ".tmp " + host(base) + ".ppm\""});
    vt::Pnm picture;
    bool decoded = false;
    // The .ppm name appears only through the rename, so it is polled up to 200 times at 50 ms,
    // about 10 seconds.
    for (int i = 0; i < 200 && !(decoded = vt::ReadPnm(base + ".ppm", &picture)); i++)
        Sleep(50);
    EXPECT_TRUE(decoded);
    EXPECT_EQ(picture.width, 400);
    EXPECT_EQ(picture.height, 80);
    DeleteFileA((base + ".jpg").c_str());
    DeleteFileA((base + ".ppm").c_str());
}

TEST_F(ProgramResources, MoonAndProgramIconsComeIn16And32Pixels)
{
    for (const char* name : {"MOND0", "MOND1", "MOND2", "MOND3", "MOND4", "MOND5", "MOND6", "MOND7", "APP_ICON"}) {
        std::vector<uint8_t> group = Resource(name, (const char*)RT_GROUP_ICON);
        ASSERT_GE(group.size(), 6u) << name;
        std::set<int> sizes;
        // A group icon has a 6-byte header with the entry count at offset 4, followed by 14-byte
        // entries whose first byte is the width.
        for (int i = 0; i < U16(group, 4); i++)
            sizes.insert(group[6 + 14 * i]);
        EXPECT_EQ(sizes, (std::set<int>{16, 32})) << name;
    }
}


TEST(GetDllVersion, ReadsCommonControlsAndGivesZeroWithoutAnAnswer)
{
    // comctl32 must report a version at or above this value; kernel32 and a library that does not
    // exist must both give 0.
    EXPECT_GE(GetDllVersion("comctl32.dll"), 0x50050u);
    EXPECT_EQ(GetDllVersion("kernel32.dll"), 0u);
    EXPECT_EQ(GetDllVersion("no_such_library_840.dll"), 0u);
}

}  // namespace
