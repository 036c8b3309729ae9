// The notes' icons and dialogs in the program file, read as a data file.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// One entry of an icon group's directory. A stored width of 0 is reported as 256, id is the
// RT_ICON resource it names, and bytes is the size the directory claims for that image.
struct IconImage {
    int width, id;
    DWORD bytes;
};

// Returns a copy of the resource's bytes, or an empty vector when the module has no such resource.
std::vector<uint8_t> Resource(HMODULE module, LPCSTR name, LPCSTR type)
{
    HRSRC res = FindResourceA(module, name, type);
    if (!res)
        return {};
    const uint8_t* data = (const uint8_t*)LockResource(LoadResource(module, res));
    return std::vector<uint8_t>(data, data + SizeofResource(module, res));
}

// The images an icon group names: width and RT_ICON id of each.
std::vector<IconImage> GroupImages(HMODULE module, LPCSTR name)
{
    std::vector<IconImage> images;
    std::vector<uint8_t> dir = Resource(module, name, RT_GROUP_ICON);
    // The 6-byte group header holds the image count, little endian, at offsets 4 and 5. Anything
    // shorter yields no images.
    if (dir.size() < 6)
        return images;
    int count = dir[4] | dir[5] << 8;
    // Each directory entry is 14 bytes. The loop also stops at the end of the data, so a count
    // larger than the data yields only whole entries.
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= (int)dir.size(); i++) {
        const uint8_t* e = &dir[6 + 14 * i];
        // Entry byte 0 is the width, bytes 8 to 11 the image size and bytes 12 and 13 the RT_ICON
        // id. The size bytes are assembled little endian.
        images.push_back({e[0] ? e[0] : 256, e[12] | e[13] << 8,
                          DWORD(e[8] | e[9] << 8 | e[10] << 16 | (DWORD)e[11] << 24)});
    }
    return images;
}

TEST(NotesResources, EveryIconGroupHasImagesOfItsOwn)
{
    // Loaded as a data file, so the program's resources can be read without running any of its
    // code.
    HMODULE module = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    std::vector<std::string> groups;
    EnumResourceNamesA(
        module, RT_GROUP_ICON,
        [](HMODULE, LPCSTR, LPSTR name, LONG_PTR list) -> BOOL {
            ((std::vector<std::string>*)list)->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string((UINT_PTR)name)
                                                                              : name);
            return TRUE;
        },
        (LONG_PTR)&groups);
    // Two scripts with icons would each number their images from 1, and the
    // link would give one group's images to another.
    std::map<int, std::string> owner;
    for (const std::string& g : groups) {
        for (const IconImage& image : GroupImages(module, g.c_str())) {
            // emplace fails on an id already claimed, so an image shared by two groups is reported
            // with both group names.
            EXPECT_TRUE(owner.emplace(image.id, g).second)
                << "image " << image.id << " of " << g << " belongs to " << owner[image.id];
            // The RT_ICON resource must exist and have exactly the size the group directory gives.
            EXPECT_EQ(Resource(module, MAKEINTRESOURCEA(image.id), RT_ICON).size(), image.bytes) << g;
        }
    }
    for (const char* name : {"NOTE_NEW", "NOTE_NEW_OFF", "NOTE_BACK", "NOTE_BACK_OFF", "NOTE_FORW", "NOTE_FORW_OFF",
                             "NOTE_DEL", "NOTE_DEL_OFF", "NOTE_RO", "NOTE_RO_OFF", "NOTE_EDIT", "NOTE_HELP",
                             "NOTE_EXIT"}) {
        std::set<int> widths;
        for (const IconImage& image : GroupImages(module, name))
            widths.insert(image.width);
        // Each toolbar and window picture must have exactly a 16 and a 32 pixel image, no more and
        // no fewer.
        EXPECT_EQ(widths, (std::set<int>{16, 32})) << name;
    }
    // 120 is IDD_NOTES of notes_res.h. 125 is a second dialog that must also be present.
    EXPECT_FALSE(Resource(module, MAKEINTRESOURCEA(120), RT_DIALOG).empty());
    EXPECT_FALSE(Resource(module, MAKEINTRESOURCEA(125), RT_DIALOG).empty());
    FreeLibrary(module);
}

}  // namespace
