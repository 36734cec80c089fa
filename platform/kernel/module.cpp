// Modules: the program itself, the built-in kernel32.dll and shared objects loaded as "X.dll".
#include "kernel/cp932.h"
#include "kernel/handle_table.h"
#include "kernel/path_map.h"
#include "kernel/unicode.h"
#include "user/resource_set.h"

#include <windows.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace plat
{
namespace
{

// The built-in module's handle: an address no shared object can have.
struct cBuiltinModule
{
    int m_nUnused;
} g_Kernel32;

HMODULE Kernel32Handle()
{
    return reinterpret_cast<HMODULE>(&g_Kernel32);
}

struct cBuiltinExport
{
    const char* m_pszName;
    FARPROC m_pfnProc;
};

// Calls the system looks up by name at run time.
const cBuiltinExport kKernel32Exports[] = {
    // Through void (*)(), the one function pointer type that converts to any other without warning.
    {"GetDiskFreeSpaceExA", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&GetDiskFreeSpaceExA))},
};

struct cLoadedModule
{
    std::string m_strName; // the file name without folder, lower case, ending in ".dll"
    std::string m_strPath; // the Linux path that was loaded
    int m_nCount = 0;      // LoadLibraryA calls not yet matched by FreeLibrary
};

// Keyed by the loader's own handles; the lock is held across a search by name.
struct cModuleTable
{
    std::mutex m_Lock;
    cHandleMap<HMODULE, cLoadedModule> m_Modules;
};

cModuleTable& Modules()
{
    static cModuleTable* table = new cModuleTable; // modules may be freed during exit
    return *table;
}

HMODULE ProgramHandle()
{
    static void* self = dlopen(nullptr, RTLD_LAZY);
    return static_cast<HMODULE>(self);
}

std::string LowerModuleName(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The file name part of a Windows module name, lower case, with ".dll" added when it has no
// extension, as Windows completes it.
std::string ModuleKey(const char* name)
{
    cWinPath path = SplitWinPath(name);
    if (path.m_Parts.empty())
        return std::string();
    std::string key = LowerModuleName(path.m_Parts.back());
    if (key.find('.') == std::string::npos)
        key += ".dll";
    else if (key.back() == '.')
        key.pop_back(); // a trailing dot asks for a name without extension
    return key;
}

bool HasFolder(const char* name)
{
    const cWinPath path = SplitWinPath(name);
    return path.m_Root != cWinPath::kRelative || path.m_Parts.size() > 1;
}

std::string ProgramPathLinux()
{
    std::string buf(512, '\0');
    for (;;)
    {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return std::string();
        if (static_cast<size_t>(n) < buf.size())
            return buf.substr(0, static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string ProgramFolderWin()
{
    const std::string path = WinPathFromLinux(ProgramPathLinux());
    return path.substr(0, WinFileNameOffset(path));
}

} // namespace

std::string ModulePathWin(const std::string& linuxPath, bool bProgram)
{
    std::string win = WinPathFromLinux(linuxPath);
    const std::string name = win.substr(WinFileNameOffset(win));
    if (bProgram && name.find('.') == std::string::npos)
        win += ".exe";
    else if (!bProgram && name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
        win.replace(win.size() - 3, 3, ".dll");
    return win;
}

} // namespace plat

HMODULE LoadLibraryA(LPCSTR lpLibFileName)
{
    if (!lpLibFileName || !*lpLibFileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string key = plat::ModuleKey(lpLibFileName);
    if (key == "kernel32.dll")
        return plat::Kernel32Handle();

    // Windows looks in the program's folder first, then (safe search order) the current folder.
    std::string path;
    DWORD dwError = ERROR_MOD_NOT_FOUND;
    auto tryPath = [&](const std::string& winPath)
    {
        DWORD dwMapError = ERROR_SUCCESS;
        std::string mapped = plat::MapPath(winPath.c_str(), &dwMapError);
        if (mapped.empty())
        {
            dwError = dwMapError;
            return false;
        }
        if (access(mapped.c_str(), F_OK) != 0)
            return false;
        path = mapped;
        return true;
    };
    bool bFound;
    if (plat::HasFolder(lpLibFileName))
        bFound = tryPath(lpLibFileName);
    else
        bFound = tryPath(plat::ProgramFolderWin() + lpLibFileName) || tryPath(lpLibFileName);
    if (!bFound)
    {
        SetLastError(dwError == ERROR_FILENAME_EXCED_RANGE ? dwError : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (path.find('/') == std::string::npos)
        path = "./" + path; // dlopen would search the library path for a bare name
    void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl)
    {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    HMODULE h = static_cast<HMODULE>(dl);
    plat::cModuleTable& t = plat::Modules();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    plat::cLoadedModule* pModule = t.m_Modules.Find(h);
    if (!pModule)
        pModule = &t.m_Modules.Set(h, plat::cLoadedModule{key, path, 0});
    ++pModule->m_nCount;
    return h;
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName)
{
    if (!lpModuleName)
        return plat::ProgramHandle();
    const std::string key = plat::ModuleKey(lpModuleName);
    if (key == "kernel32.dll")
        return plat::Kernel32Handle();
    plat::cModuleTable& t = plat::Modules();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    if (HMODULE h = t.m_Modules.FindHandle([&](const plat::cLoadedModule& m) { return m.m_strName == key; }))
        return h;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    // A value below 0x10000 is an ordinal on Windows; nothing here exports by ordinal.
    if (!lpProcName || reinterpret_cast<uintptr_t>(lpProcName) < 0x10000)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (hModule == plat::Kernel32Handle())
    {
        for (const plat::cBuiltinExport& e : plat::kKernel32Exports)
            if (std::strcmp(e.m_pszName, lpProcName) == 0)
                return e.m_pfnProc;
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    bool bKnown = hModule == plat::ProgramHandle();
    if (!bKnown)
    {
        plat::cModuleTable& t = plat::Modules();
        std::lock_guard<std::mutex> guard(t.m_Lock);
        bKnown = t.m_Modules.Contains(hModule);
    }
    if (!bKnown)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* sym = dlsym(static_cast<void*>(hModule), lpProcName);
    if (!sym)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    if (plat::FreeDataModule(hLibModule)) // a program's resources read by LoadLibraryExA as data
        return TRUE;
    if (hLibModule == plat::Kernel32Handle() || (hLibModule && hLibModule == plat::ProgramHandle()))
        return TRUE; // never unloaded, as on Windows
    plat::cModuleTable& t = plat::Modules();
    {
        std::lock_guard<std::mutex> guard(t.m_Lock);
        plat::cLoadedModule* pModule = t.m_Modules.Find(hLibModule);
        if (!pModule)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        if (--pModule->m_nCount == 0)
            t.m_Modules.Remove(hLibModule);
    }
    dlclose(static_cast<void*>(hLibModule)); // dlopen counts its own references alike
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    std::string path;
    if (!hModule || hModule == plat::ProgramHandle())
    {
        const std::string program = plat::ProgramPathLinux();
        if (program.empty())
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = plat::ModulePathWin(program, true);
    }
    else if (hModule == plat::Kernel32Handle())
        path = "C:\\Windows\\System32\\kernel32.dll";
    else
    {
        plat::cModuleTable& t = plat::Modules();
        std::lock_guard<std::mutex> guard(t.m_Lock);
        const plat::cLoadedModule* pModule = t.m_Modules.Find(hModule);
        if (!pModule)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        std::unique_ptr<char, void (*)(void*)> real(realpath(pModule->m_strPath.c_str(), nullptr), std::free);
        path = plat::ModulePathWin(real ? real.get() : pModule->m_strPath, false);
    }
    if (!lpFilename || nSize == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() + 1 > nSize)
    {
        // Truncated to the buffer and still terminated, as Windows XP and later do; the cut never
        // leaves half of a double-byte character.
        size_t keep = 0;
        for (size_t i = 0; i < nSize - 1;)
        {
            const size_t step = plat::IsCp932LeadByte(static_cast<unsigned char>(path[i])) ? 2 : 1;
            if (i + step > nSize - 1)
                break;
            i += step;
            keep = i;
        }
        std::memcpy(lpFilename, path.data(), keep);
        lpFilename[keep] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}
