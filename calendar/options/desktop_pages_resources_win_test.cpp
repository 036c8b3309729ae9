// The "Desktop" and "Bildschirmschoner" dialogs in vesko.exe, read as a data file.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/dialog_template.h"
#include "tests/support/test_support.h"

namespace {

TEST(DesktopPagesResources, DialogsHoldTheirControls)
{
    // The program is loaded as a data file, so only its resources are read.
    HMODULE module = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    struct Dialog {
        int id;
        std::vector<int> controls;
    } dialogs[] = {
        {115, {1001, 1054, 1058, 1142, 1143, 1580, 1581, 1582, 1583, 1600, 1601, 1602, 1603,
               1604, 1658, 1659, 1660, 1661, 1690, 1691, 1692, 1693, 1694, 1695, 1696}},
        {104,
         {1001, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1217,
          1218}},
    };
    for (const Dialog& d : dialogs) {
        // The ids come from parsing the dialog template bytes; an empty result means the resource
        // is missing or unreadable.
        std::vector<int> ids =
            vt::DialogControlIds(vt::ResourceBytes(module, MAKEINTRESOURCEA(d.id), (const char*)RT_DIALOG));
        ASSERT_FALSE(ids.empty()) << d.id;
        for (int control : d.controls)
            EXPECT_NE(std::find(ids.begin(), ids.end(), control), ids.end())
                << "dialog " << d.id << " lacks " << control;
    }
    FreeLibrary(module);
}

}  // namespace
