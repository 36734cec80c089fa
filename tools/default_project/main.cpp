// Writes the default project into the folder given on the command line; a failure names the file and
// fails the build step.
#include "default_project.h"

#include <platform_startup.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <project folder>\n", argv[0]);
        return 2;
    }
    if (!PlatformStartup(PLATFORM_HOST_NULL))
    {
        std::fprintf(stderr, "%s: the platform layer did not start\n", argv[0]);
        return 1;
    }
    std::string strError;
    if (!WriteDefaultProject(argv[1], strError))
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], strError.c_str());
        return 1;
    }
    return 0;
}
