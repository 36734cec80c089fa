// The entry of a program written against WinMain: starts the layer's host, hands WinMain the raw
// command-line text (the arguments after the program's name, as CP932) and the show command, and
// reports how a headless run ended.
#include "host/headless.h"
#include "kernel/cp932.h"

#include <platform_startup.h>
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

namespace plat
{

// The arguments as Windows gives them to WinMain: one text, words separated by a space, a word with a
// space (or an empty one) in double quotes.
std::string CommandLineText(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = Utf8ToCp932(argv[i]);
        if (!text.empty())
            text += ' ';
        if (arg.empty() || arg.find_first_of(" \t") != std::string::npos)
            text += '"' + arg + '"';
        else
            text += arg;
    }
    return text;
}

} // namespace plat

int main(int argc, char** argv)
{
    if (!PlatformStartup(PLATFORM_HOST_SDL))
    {
        std::fprintf(stderr,
                     "%s: no display could be opened (MOSSGROVE_HOST=null or MOSSGROVE_FRAMES=n run "
                     "without one)\n",
                     argc > 0 ? argv[0] : "program");
        return 1;
    }
    std::string cmdLine = plat::CommandLineText(argc, argv);
    const int nShow = PlatformShowCommand();
    const int rc = WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), nShow);
    return plat::HeadlessExitCode(rc);
}
