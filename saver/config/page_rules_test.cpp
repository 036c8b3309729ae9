// The settings page's enabling rules and the web page's address, without windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/page_rules.h"
#include "config/web_page.h"

namespace {

struct EnablingCase {
    int calendar, columnsRandom, rowsRandom;
    // 1069 1070 1018 1015 1022 1016 1066 enabled; 1020 1023 shown
    const char* expected;
};

// By hand from the page's rules; with the calendar on both random flags are
// off, so these five are all that occur.
const EnablingCase kEnablingCases[] = {
    {1, 0, 0, "0000001 11"},
    {0, 0, 0, "1111110 11"},
    {0, 1, 0, "1100110 01"},
    {0, 0, 1, "1111000 10"},
    {0, 1, 1, "1100000 00"},
};

std::string Flags(const SaverPageEnabling& e)
{
    std::string s;
    for (bool b : {e.columnsRandomBox, e.rowsRandomBox, e.columnsTrack, e.columnsLabel, e.rowsTrack, e.rowsLabel,
                   e.fontButton})
        s += b ? '1' : '0';
    s += ' ';
    s += e.columnsNumberShown ? '1' : '0';
    s += e.rowsNumberShown ? '1' : '0';
    return s;
}

TEST(SaverPage, EnablesAndShowsByCalendarAndChance)
{
    for (const EnablingCase& c : kEnablingCases)
        EXPECT_EQ(Flags(SaverPageEnablingFor(c.calendar, c.columnsRandom, c.rowsRandom)), c.expected)
            << "(" << c.calendar << ", " << c.columnsRandom << ", " << c.rowsRandom << ")";
}

TEST(WebPage, AsksForGermanOnlyWithTheBuiltInTexts)
{
    const std::string base = kWebServerBase;
    EXPECT_EQ(base.find("//") != std::string::npos && base.back() != '/', true) << base;
    const struct {
        int language;
        const char* query;
    } cases[] = {{0, "L=2"}, {1, "L=1"}, {2, "L=1"}, {99, "L=1"}};
    for (const auto& c : cases) {
        char url[300];
        BuildWebPageUrl(c.language, url, sizeof(url));
        EXPECT_EQ(std::string(url), base + "/r/goto.php?P=KV840&V=3.3.0&" + c.query) << c.language;
    }
    char small[12];
    memset(small, 'X', sizeof(small));
    BuildWebPageUrl(0, small, 8);
    EXPECT_EQ(strlen(small), 7u);
    EXPECT_EQ(small[8], 'X');
}

}  // namespace
