// The sheet's callback on both kinds of dialog template, and the page table.
#include "options/options.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "options/options_res.h"
#include "options/pictures_page_res.h"

namespace {

TEST(OptionsSheetCallback, AddsTheSystemMenuToPlainAndExtendedTemplates)
{
    // A plain DLGTEMPLATE begins with its style DWORD, so the callback finds WS_POPUP | WS_CAPTION
    // there and must add WS_SYSMENU and nothing else.
    alignas(4) DLGTEMPLATE plain = {WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 100};
    OptionsSheetCallback(nullptr, PSCB_PRECREATE, (LPARAM)&plain);
    EXPECT_EQ(plain.style, (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU));

    // DLGTEMPLATEEX: version 1, signature 0xFFFF, help id, extended style, style at 12.
    alignas(4) BYTE extended[26] = {1, 0, 0xFF, 0xFF};
    // The extended header is 2 bytes of version, 2 of signature and 4 of help id, which puts the
    // extended style at offset 8 and the style at 12. The buffer is written through memcpy at
    // those offsets.
    DWORD style = WS_POPUP | DS_MODALFRAME, exStyle = WS_EX_DLGMODALFRAME;
    memcpy(extended + 8, &exStyle, 4);
    memcpy(extended + 12, &style, 4);
    OptionsSheetCallback(nullptr, PSCB_PRECREATE, (LPARAM)extended);
    DWORD after, exAfter;
    memcpy(&after, extended + 12, 4);
    memcpy(&exAfter, extended + 8, 4);
    // Only the style gains WS_SYSMENU. The extended style and the 0xFFFF signature must come back
    // unchanged, which shows the callback told the two layouts apart and wrote only the style
    // field.
    EXPECT_EQ(after, style | WS_SYSMENU);
    EXPECT_EQ(exAfter, exStyle);
    EXPECT_EQ(extended[2], 0xFF);

    // A zero lParam gives the callback no template to read, and the test passes only if the call
    // returns without touching memory.
    OptionsSheetCallback(nullptr, PSCB_PRECREATE, 0);   // no template: nothing to do
}

TEST(OptionsPages, EightPagesWithHelpInTabOrder)
{
    PROPSHEETPAGEA pages[OPTIONS_PAGE_COUNT];
    InitPropertyPages(pages);
    // Resource ids and titles are listed in tab order. Entry i of both arrays must match page i of
    // the table, so moving one page fails every check at its index. The trailing spaces are part
    // of the expected titles.
    const int dialogs[] = {110, 115, 116, 132, 113, 112, 114, 104};
    const char* titles[] = {"Allgemein ", "Desktop ", "Bilder ", "Bilder online ",
                            "Wecker ", "Notizen ", "Hotkeys ", "Bildschirmschoner "};
    for (int i = 0; i < OPTIONS_PAGE_COUNT; i++) {
        EXPECT_EQ(pages[i].dwSize, sizeof(PROPSHEETPAGEA));
        EXPECT_EQ(pages[i].dwFlags, (DWORD)(PSP_USETITLE | PSP_HASHELP)) << i;
        EXPECT_EQ(pages[i].pszTemplate, MAKEINTRESOURCEA(dialogs[i])) << i;
        EXPECT_STREQ(pages[i].pszTitle, titles[i]) << i;
        EXPECT_NE(pages[i].pfnDlgProc, nullptr) << i;
    }
}

}  // namespace
