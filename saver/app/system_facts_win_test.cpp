// What the system says about the password, over a private registry.
#include "app/system_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/private_registry.h"

namespace {

const char kPolicy[] = "Software\\Policies\\Microsoft\\Windows\\Control Panel\\Desktop";
const char kDesktop[] = "Control Panel\\Desktop";
const char kSavers[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";

// Values set through the fixture's SetText and SetDword go into its private registry, so each test
// starts with none of them.
class SystemFacts : public vt::PrivateRegistry {};

TEST_F(SystemFacts, ASecureSaverIsOneAsTextOrNumberAndThePolicyWins)
{
    EXPECT_EQ(IsScreenSaverSecure(), 0) << "missing";
    SetText(kDesktop, "ScreenSaverIsSecure", "1");
    EXPECT_EQ(IsScreenSaverSecure(), 1) << "REG_SZ 1";
    SetText(kDesktop, "ScreenSaverIsSecure", "0");
    EXPECT_EQ(IsScreenSaverSecure(), 0) << "REG_SZ 0";
    SetText(kDesktop, "ScreenSaverIsSecure", "10");
    EXPECT_EQ(IsScreenSaverSecure(), 0) << "REG_SZ 10";
    SetDword(kDesktop, "ScreenSaverIsSecure", 1);
    EXPECT_EQ(IsScreenSaverSecure(), 1) << "REG_DWORD 1";
    SetDword(kDesktop, "ScreenSaverIsSecure", 2);
    EXPECT_EQ(IsScreenSaverSecure(), 0) << "REG_DWORD 2";

    // The desktop value is set back to 1 first, so the policy's 0 is seen to override a 1 rather
    // than merely agree with it.
    SetText(kDesktop, "ScreenSaverIsSecure", "1");
    SetText(kPolicy, "ScreenSaverIsSecure", "0");
    EXPECT_EQ(IsScreenSaverSecure(), 0) << "the policy's 0 wins";
    SetText(kPolicy, "ScreenSaverIsSecure", "1");
    SetText(kDesktop, "ScreenSaverIsSecure", "0");
    EXPECT_EQ(IsScreenSaverSecure(), 1) << "the policy's 1 wins";
}

TEST_F(SystemFacts, ThePasswordDelayCountsOnlyAsAFourByteNumber)
{
    EXPECT_EQ(GetPasswordDelay(), 15) << "missing";
    SetDword(kSavers, "Password Delay", 3);
    EXPECT_EQ(GetPasswordDelay(), 3);
    // A REG_SZ "3" is ignored because only a 4-byte REG_DWORD counts, so the default of 15 comes
    // back.
    SetText(kSavers, "Password Delay", "3");
    EXPECT_EQ(GetPasswordDelay(), 15);
}

// This is a plain TEST on the real system: it requires the NT platform, so VerifyPassword returns
// 1 without loading PASSWORD.CPL.
TEST(SystemPlatform, WineIsOfTheNtPlatformAndNeedsNoPasswordCheck)
{
    EXPECT_EQ(IsWindowsNT(), 1);
    EXPECT_EQ(VerifyPassword(nullptr), 1);
}

}  // namespace
