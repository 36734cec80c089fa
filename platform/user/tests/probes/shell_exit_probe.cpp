// A program that ends while children it started through the shell are ending or still running:
// one child ends at once and is reaped before main returns, the other outlives the program. Their
// reapers must not touch anything the program's exit tears down. Started by the user tests, which
// expect exit status 0 (under ThreadSanitizer a report turns it into the sanitizer's exit code).
#include <windows.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

std::string SelfPath()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

bool Start(const std::string& self, const char* part)
{
    return reinterpret_cast<ULONG_PTR>(ShellExecuteA(nullptr, "open", self.c_str(), part, nullptr, SW_HIDE)) >
           32;
}

// True once every child this thread started has been reaped (the quick child's exit code is then
// in its reaper's hands).
bool WaitUntilChildless(DWORD dwBoundMs)
{
    std::string path = "/proc/self/task/" + std::to_string(gettid()) + "/children";
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        FILE* f = std::fopen(path.c_str(), "r");
        if (!f)
            return false;
        int c = std::fgetc(f);
        std::fclose(f);
        if (c == EOF)
            return true;
        if (GetTickCount() - dwStart > dwBoundMs)
            return false;
        Sleep(5);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "quick") == 0)
        return 3;
    if (argc > 1 && std::strcmp(argv[1], "linger") == 0)
    {
        Sleep(500);
        return 0;
    }
    std::string self = SelfPath();
    if (self.empty() || !Start(self, "quick"))
        return 2;
    if (!WaitUntilChildless(10000))
        return 4;
    if (!Start(self, "linger"))
        return 2;
    return 0; // with the lingering child's reaper still waiting
}
