// The options sheet's dialogs and icons in vesko.exe, read as a data file.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "options/options_res.h"
#include "tests/support/dialog_template.h"
#include "tests/support/test_support.h"

namespace {

// The fixture maps the program's executable with LOAD_LIBRARY_AS_DATAFILE, so the resources can be
// read without running any of its code.
class OptionsResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override
    {
        // Freed only if it was loaded, since a failed load leaves it null.
        if (module_)
            FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
};

TEST_F(OptionsResources, PageDialogsHoldTheirControls)
{
    // Each entry is a dialog resource id and the control ids its template must hold. Only presence
    // is checked, so extra controls pass.
    struct Dialog {
        int id;
        std::vector<int> controls;
    } dialogs[] = {
        {110, {1000, 1001, 1004, 1005, 1006, 1007, 1009, 1026, 1028, 1620, 1621}},
        {112, {1001, 1112, 1113, 1114, 1115, 1116, 1117, 1664, 1687, 1688}},
        {113, {1001, 1324, 1325, 1326, 1327, 1328, 1329, 1330, 1331, 1332, 1333, 1662}},
        {114, {1001, 1118, 1119, 1120, 1122, 1123, 1124, 1126, 1127, 1128, 1129, 1131, 1132, 1133, 1135, 1136, 1137}},
    };
    for (const Dialog& d : dialogs) {
        std::vector<int> ids = vt::DialogControlIds(vt::ResourceBytes(module_, MAKEINTRESOURCEA(d.id), (const char*)RT_DIALOG));
        // An empty id list means the dialog is missing or could not be parsed. The test stops here
        // instead of reporting every control as missing.
        ASSERT_FALSE(ids.empty()) << d.id;
        for (int control : d.controls)
            EXPECT_NE(std::find(ids.begin(), ids.end(), control), ids.end()) << "dialog " << d.id << " lacks " << control;
    }
    // The stand-in pages are there too, so the sheet shows all eight tabs.
    for (int id : {104, 115, 132})
        EXPECT_FALSE(vt::ResourceBytes(module_, MAKEINTRESOURCEA(id), (const char*)RT_DIALOG).empty()) << id;
}

TEST_F(OptionsResources, IconsComeAt16And32Pixels)
{
    // Each group icon must list exactly one 16-pixel and one 32-pixel image, compared after
    // sorting so their order in the group does not matter. Then each size must also load.
    for (const char* name : {"CONFIG", "WECKER", "ZETTEL", "HOTKEYS"}) {
        std::vector<vt::GroupIconEntry> entries =
            vt::GroupIconEntries(vt::ResourceBytes(module_, name, (const char*)RT_GROUP_ICON));
        std::vector<int> widths;
        for (const vt::GroupIconEntry& e : entries)
            widths.push_back(e.width);
        std::sort(widths.begin(), widths.end());
        EXPECT_EQ(widths, std::vector<int>({16, 32})) << name;
        for (int size : {16, 32}) {
            // With explicit sizes, LoadImageA picks the matching image from the group; each loaded
            // icon is destroyed at once.
            HICON icon = (HICON)LoadImageA(module_, name, IMAGE_ICON, size, size, 0);
            EXPECT_NE(icon, nullptr) << name << " " << size;
            if (icon)
                DestroyIcon(icon);
        }
    }
}

}  // namespace
