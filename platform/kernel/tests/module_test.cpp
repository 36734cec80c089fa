/*
 * Exercises the Win32 module calls on Linux against three kinds of module: the built-in kernel32,
 * a shared object loaded from disk, and the running program. Tests work in a temporary folder that
 * is also the current folder, so a plain name such as "Mathlib.dll" is looked up there. The
 * shared-object test is one sequence in which the loads and frees add up, so moving a call changes
 * what the later checks expect.
 */
#include "../path_map.h"

#include "testsupport/temp_folder.h"

#include <windows.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace
{

class ModuleTest : public cTempFolderTest
{
};

TEST_F(ModuleTest, Kernel32IsBuiltIn)
{
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    ASSERT_NE(hKernel, nullptr);
    EXPECT_EQ(LoadLibraryA("KERNEL32"), hKernel);
    // The system report looks up the disk figure this way and calls it.
    typedef BOOL(WINAPI * tGetDiskFreeSpaceExA)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    // The step through void (*)() keeps GCC from warning about a cast between unlike function
    // types.
    auto pfn = reinterpret_cast<tGetDiskFreeSpaceExA>(
        reinterpret_cast<void (*)()>(GetProcAddress(hKernel, "GetDiskFreeSpaceExA")));
    ASSERT_NE(pfn, nullptr);
    ULARGE_INTEGER avail{}, total{};
    EXPECT_TRUE(pfn(nullptr, &avail, &total, nullptr));
    EXPECT_GT(total.QuadPart, 0u);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(hKernel, "NoSuchCall"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // Freeing the built-in module succeeds but does not unload it: the next lookup still gives the
    // same handle.
    EXPECT_TRUE(FreeLibrary(hKernel));
    EXPECT_EQ(GetModuleHandleA("kernel32.dll"), hKernel);
}

TEST_F(ModuleTest, DllNamesLoadSharedObjects)
{
    // Any shared object will do: the C math library, copied here as "Mathlib.so".
    void* libm = dlopen("libm.so.6", RTLD_NOW);
    ASSERT_NE(libm, nullptr);
    link_map* map = nullptr;
    ASSERT_EQ(dlinfo(libm, RTLD_DI_LINKMAP, &map), 0);
    // l_name is the path libm was loaded from. It is read before dlclose, since the link map
    // belongs to the open library.
    std::filesystem::copy_file(map->l_name, m_Root + "/Mathlib.so");
    dlclose(libm);

    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("Missing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    MakeFile("Broken.so", "not an ELF file");
    // "broken.dll" finds "Broken.so", so the failure is a bad format and not a missing module.
    EXPECT_EQ(LoadLibraryA("broken.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));

    HMODULE h = LoadLibraryA("MATHLIB.DLL");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetModuleHandleA("mathlib.dll"), h);
    // This second load raises the count to two, which the two FreeLibrary calls below use up.
    // GetModuleHandleA adds nothing to the count.
    EXPECT_EQ(LoadLibraryA("Mathlib.dll"), h);
    auto pfnCos =
        reinterpret_cast<double (*)(double)>(reinterpret_cast<void (*)()>(GetProcAddress(h, "cos")));
    ASSERT_NE(pfnCos, nullptr);
    EXPECT_DOUBLE_EQ(pfnCos(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(h, "CreateVox"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(h, path, sizeof path);
    ASSERT_GT(n, 0u);
    // The reported name has the spelling on disk with .dll for .so, not the "MATHLIB.DLL" that was
    // asked for.
    EXPECT_EQ(std::string(path), plat::WinPathFromLinux(m_Root) + "\\Mathlib.dll");

    EXPECT_TRUE(FreeLibrary(h)); // loaded twice: still there
    EXPECT_EQ(GetModuleHandleA("mathlib.dll"), h);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleA("mathlib.dll"), nullptr);
    EXPECT_FALSE(FreeLibrary(h));
}

TEST_F(ModuleTest, ProgramFileName)
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    const std::string name = path;
    EXPECT_EQ(name.size(), n);
    EXPECT_EQ(name.substr(0, 3), "C:\\");
    EXPECT_EQ(name.substr(name.rfind('\\') + 1), "kernel_tests.exe");
    // The name maps back to the program file.
    EXPECT_EQ(GetFileAttributesA(path), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    ASSERT_NE(GetModuleHandleA(nullptr), nullptr);

    // Too small: cut to the buffer, terminated, and the size is returned with an error.
    char small[6] = "#####";
    SetLastError(0);
    // Four bytes hold "C:\" and its zero byte. The result is the buffer size, not the text length
    // of 3.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 4), 4u);
    EXPECT_STREQ(small, "C:\\");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Index 4 is the first byte past the size passed in, so it must keep its filler.
    EXPECT_EQ(small[4], '#');
}

} // namespace
