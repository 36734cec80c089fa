// The host in use and the start of a program.
#include "host/host.h"

#include "host/headless.h"

#include <platform_startup.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat
{
namespace
{

std::atomic<cHost*> g_pHost{nullptr};

// Read once: the variable is removed so that programs this one starts do not inherit it.
int ReadShowCommand()
{
    const char* value = std::getenv(kShowCommandVariable);
    int n = SW_SHOWNORMAL;
    if (value)
    {
        char* end = nullptr;
        long v = std::strtol(value, &end, 10);
        if (end != value && *end == 0 && v >= SW_HIDE && v <= SW_SHOWDEFAULT)
            n = static_cast<int>(v);
        unsetenv(kShowCommandVariable);
    }
    return n;
}

} // namespace

cHost& Host()
{
    cHost* p = g_pHost.load();
    return p ? *p : NullHost();
}

void SetHost(cHost* pHost)
{
    g_pHost.store(pHost);
}

} // namespace plat

BOOL PlatformStartup(int nHost)
{
    PlatformShowCommand(); // taken before anything can start another program
    const char* forced = std::getenv("MOSSGROVE_HOST");
    // A headless run has no display by definition.
    if (plat::StartHeadlessRun() || (forced && std::strcmp(forced, "null") == 0))
        nHost = PLATFORM_HOST_NULL;
    if (nHost == PLATFORM_HOST_NULL)
    {
        plat::SetHost(&plat::NullHost());
        return TRUE;
    }
    plat::cHost* sdl = plat::StartSdlHost();
    if (!sdl)
        return FALSE;
    plat::SetHost(sdl);
    return TRUE;
}

int PlatformShowCommand()
{
    static int n = plat::ReadShowCommand();
    return n;
}
