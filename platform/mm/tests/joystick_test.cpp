// joyGetPosEx over the controllers the host reports.
#include <testsound.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace
{

// Plugs made-up controllers in through PlatformTest_SetJoystick and checks which fields
// joyGetPosEx fills and which error it returns. Each test unplugs its controller at the end, so
// that the next one starts with it absent.
TEST(JoystickTest, ReadsWhatIsAskedOfAPluggedController)
{
    PlatformTest_SetJoystick(1, TRUE, 5000, 60000, 0x5);
    JOYINFOEX ji{};
    ji.dwSize = sizeof ji;
    ji.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    ASSERT_EQ(joyGetPosEx(1, &ji), static_cast<MMRESULT>(JOYERR_NOERROR));
    EXPECT_EQ(ji.dwXpos, 5000u);
    EXPECT_EQ(ji.dwYpos, 60000u);
    EXPECT_EQ(ji.dwButtons, 0x5u);
    // 0x5 has bits 0 and 2 set, so two buttons are down.
    EXPECT_EQ(ji.dwButtonNumber, 2u);
    JOYINFOEX onlyX{};
    onlyX.dwSize = sizeof onlyX;
    onlyX.dwFlags = JOY_RETURNX;
    // A marker value: a field whose flag was not given must keep what the caller put there.
    onlyX.dwYpos = 123;
    ASSERT_EQ(joyGetPosEx(1, &onlyX), static_cast<MMRESULT>(JOYERR_NOERROR));
    EXPECT_EQ(onlyX.dwYpos, 123u);
    PlatformTest_SetJoystick(1, FALSE, 0, 0, 0);
}

TEST(JoystickTest, Errors)
{
    EXPECT_EQ(joyGetNumDevs(), 16u);
    JOYINFOEX ji{};
    ji.dwSize = sizeof ji;
    ji.dwFlags = JOY_RETURNX;
    EXPECT_EQ(joyGetPosEx(0, &ji), static_cast<MMRESULT>(JOYERR_UNPLUGGED));
    EXPECT_EQ(joyGetPosEx(16, &ji), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
    EXPECT_EQ(joyGetPosEx(0, nullptr), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    PlatformTest_SetJoystick(0, TRUE, 0, 0, 0);
    // JOYINFOEX takes 52 bytes. The controller is plugged in first, so only the size can be
    // refused.
    ji.dwSize = 48;
    EXPECT_EQ(joyGetPosEx(0, &ji), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    PlatformTest_SetJoystick(0, FALSE, 0, 0, 0);
}

} // namespace
