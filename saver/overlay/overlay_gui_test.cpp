// The calendar over the running saver, as a new user meets it: veskosaver_test.scr
// /s in a virtual desktop on an X display of the test's own, on the test
// build's clock, with the frame clock and a hold point at the end of the
// picture that carries the calendar.
#include <string>

#include "app/running_saver_test.h"

namespace {

const char kInternational[] = "Control Panel\\International";
const uint32_t kGreyPicture = 0x707070;

// Pixels of a colour (0xRRGGBB) in the 100 x 100 cell `index` of a 7-column grid.
int CountInCell(const vt::Pnm& shot, int index, uint32_t colour)
{
    const int x0 = (index % 7) * 100, y0 = (index / 7) * 100;
    int n = 0;
    for (int y = y0; y < y0 + 100; ++y)
        for (int x = x0; x < x0 + 100; ++x)
            n += st::ShotPixel(shot, x, y) == colour;
    return n;
}

class CalendarProgram : public st::HeldSaver {
protected:
    CalendarProgram() : HeldSaver("overlay") {}

    void SetUp() override
    {
        HeldSaver::SetUp();
        // The values the test changes outside "SCR" go back as they were.
        hadRegion_ = ReadDword(SETTINGS_KEY, "Feiertage", &savedRegion_);
        hadFirstDay_ = ReadText(kInternational, "iFirstDayOfWeek", &savedFirstDay_);
    }

    void TearDown() override
    {
        HeldSaver::TearDown();
        if (hadRegion_)
            vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, "Feiertage", savedRegion_);
        else
            RegDeleteKeyValueA(HKEY_CURRENT_USER, SETTINGS_KEY, "Feiertage");
        if (hadFirstDay_)
            SetText(kInternational, "iFirstDayOfWeek", savedFirstDay_);
        else
            RegDeleteKeyValueA(HKEY_CURRENT_USER, kInternational, "iFirstDayOfWeek");
    }

    static bool ReadDword(const char* key, const char* name, DWORD* value)
    {
        DWORD size = sizeof(*value);
        return RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, value, &size) == ERROR_SUCCESS;
    }
    static bool ReadText(const char* key, const char* name, std::string* value)
    {
        char text[MAX_PATH];
        DWORD size = sizeof(text);
        if (RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
            return false;
        *value = text;
        return true;
    }
    static void SetText(const char* key, const char* name, const std::string& value)
    {
        RegSetKeyValueA(HKEY_CURRENT_USER, key, name, REG_SZ, value.c_str(), DWORD(value.size() + 1));
    }

    std::string savedFirstDay_;
    bool hadRegion_ = false, hadFirstDay_ = false;
    DWORD savedRegion_ = 0;
};

TEST_F(CalendarProgram, February2026OverGreyCells)
{
    const std::string grey = WritePicture("grey.bmp", 700, 600, [](int, int) { return kGreyPicture; });
    WriteDatabase({grey, grey});
    SetSaver("Calendar", 1);
    SetSaver("SpeedAnimation", 80);
    SetSaver("Pause", 1);
    vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, "Feiertage", 2);
    SetText(kInternational, "iFirstDayOfWeek", "0");
    SetEnvironmentVariableA("VESKO_TEST_CLOCK", "2026-02-07 10:00:00");
    // The second picture: random cells without fade, the calendar drawn over them.
    SetEnvironmentVariableA("VESKO_TEST_EFFECT", "1,21,0");
    SetEnvironmentVariableA("VESKO_TEST_HOLD", "2.end");
    display_->Start(700, 600, 24);
    ASSERT_TRUE(Run()) << vt::ReadText(log_);
    ASSERT_TRUE(Held(120000)) << vt::ReadText(log_);

    vt::Pnm shot;
    ASSERT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/overlay_february_2026_saver.png"), &shot));
    ASSERT_EQ(shot.width, 700);
    ASSERT_EQ(shot.height, 600);
    const uint32_t white = 0xFFFFFF, red = 0xFF0000, yellow = 0xFAFA40;
    for (int cell = 0; cell < 7; ++cell)
        EXPECT_GT(CountInCell(shot, cell, white), 10) << "header " << cell;
    // Today, Saturday the 7th: yellow, grey figures, no red.
    EXPECT_GT(CountInCell(shot, 19, yellow), 100 * 100 / 2);
    EXPECT_EQ(CountInCell(shot, 19, red), 0);
    // Sunday the 1st and 8th, Saturday the 14th, Sunday the 15th; Monday to Friday not.
    for (int cell : {13, 20, 26, 27})
        EXPECT_GT(CountInCell(shot, cell, red), 10) << "cell " << cell;
    for (int cell = 14; cell <= 18; ++cell)
        EXPECT_EQ(CountInCell(shot, cell, red), 0) << "cell " << cell;
    // Past the 28th the cells are blank, softened: grey 0x70 after gamma 1.5.
    EXPECT_EQ(CountInCell(shot, 41, 0x939393), 100 * 100);
    Release();
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(5000), 0) << vt::ReadText(log_);
    EXPECT_NE(vt::ReadText(log_).find("Kalender - Font: Times New Roman / Height = "), std::string::npos);
}

}  // namespace
