// Choosing the host at start-up.
#include "../host.h"

#include <platform_startup.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

// Checks that the null host answers before any start-up and that the environment outranks the host
// asked for, so the steps' order matters.
TEST(Hosts, TheEnvironmentForcesTheNullHostAndAProgramStartedByHandSeesShowNormal)
{
    EXPECT_STREQ(plat::Host().Name(), "null") << "before any start-up: the null host";
    setenv("MOSSGROVE_HOST", "null", 1);
    EXPECT_TRUE(PlatformStartup(PLATFORM_HOST_SDL)) << "asked for SDL, forced to null: no display needed";
    EXPECT_STREQ(plat::Host().Name(), "null");
    unsetenv("MOSSGROVE_HOST");
    EXPECT_EQ(PlatformShowCommand(), SW_SHOWNORMAL);
    // The override is gone by now, so this repeated start-up must itself ask for the null host.
    EXPECT_TRUE(PlatformStartup(PLATFORM_HOST_NULL));
}

} // namespace
