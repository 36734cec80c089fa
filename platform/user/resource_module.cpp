// Whose resources a module handle names: the program's embedded .res, registered at start-up by the
// source that mg_embed_resources generates, and data modules, which are other programs' files read
// as data.
//
// A program built here is an ELF file whose resources sit in a section named "mossgrove_res". A data
// module reads the section headers and copies that section; nothing of the file is mapped for
// execution, so looking at another program's string table (the editor's search for the game) never
// runs it.
#include "user/resource_set.h"

#include "kernel/path_map.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <set>

void PlatformRegisterResources(const void* pData, size_t cbData);

namespace plat
{
void RegisterResourceImageLoader(); // resource_image.cpp

namespace
{

constexpr char kSectionName[] = "mossgrove_res";
constexpr size_t kMaxSection = 256u << 20; // a resource section is a few megabytes at most

struct cProgramResources
{
    cResourceSet m_Set;
    bool m_bRegistered = false;
};

cProgramResources& Program()
{
    static cProgramResources* p = new cProgramResources; // used until the very end of exit
    return *p;
}

struct cDataModule
{
    std::vector<BYTE> m_vBytes;
    cResourceSet m_Set;
};

struct cDataModules
{
    std::mutex m_Lock;
    std::set<cDataModule*> m_Modules;
};

cDataModules& DataModules()
{
    static cDataModules* p = new cDataModules;
    return *p;
}

// Data module handles have bit 1 set, as Windows marks them, so they never equal a loaded module.
HMODULE HandleOf(cDataModule* m)
{
    return reinterpret_cast<HMODULE>(reinterpret_cast<uintptr_t>(m) | 2);
}

cDataModule* DataModuleOf(HMODULE h)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if ((v & 3) != 2)
        return nullptr;
    cDataModule* m = reinterpret_cast<cDataModule*>(v & ~uintptr_t(3));
    cDataModules& t = DataModules();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    return t.m_Modules.count(m) ? m : nullptr;
}

bool ReadAt(int fd, void* out, size_t n, uint64_t offset)
{
    size_t done = 0;
    while (done < n)
    {
        const ssize_t got =
            pread(fd, static_cast<char*>(out) + done, n - done, static_cast<off_t>(offset + done));
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The bytes of the resource section of a 64-bit little-endian ELF file; false when the file is no
// such file, is damaged or has no such section.
bool ReadResourceSection(int fd, std::vector<BYTE>& out)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    Elf64_Ehdr eh;
    if (fileSize < sizeof eh || !ReadAt(fd, &eh, sizeof eh, 0))
        return false;
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
        eh.e_shstrndx >= eh.e_shnum)
        return false;
    const uint64_t tableSize = uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr);
    if (eh.e_shoff > fileSize || tableSize > fileSize - eh.e_shoff)
        return false;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!ReadAt(fd, sections.data(), tableSize, eh.e_shoff))
        return false;
    const Elf64_Shdr& names = sections[eh.e_shstrndx];
    if (names.sh_type != SHT_STRTAB || names.sh_offset > fileSize ||
        names.sh_size > fileSize - names.sh_offset || names.sh_size > kMaxSection)
        return false;
    std::vector<char> strtab(names.sh_size + 1, '\0');
    if (!ReadAt(fd, strtab.data(), names.sh_size, names.sh_offset))
        return false;
    for (const Elf64_Shdr& s : sections)
    {
        if (s.sh_name >= names.sh_size || std::strcmp(strtab.data() + s.sh_name, kSectionName) != 0)
            continue;
        if (s.sh_type != SHT_PROGBITS || s.sh_offset > fileSize || s.sh_size > fileSize - s.sh_offset ||
            s.sh_size > kMaxSection)
            return false;
        out.resize(s.sh_size);
        return ReadAt(fd, out.data(), s.sh_size, s.sh_offset);
    }
    return false;
}

HMODULE LoadDataModule(LPCSTR lpLibFileName)
{
    DWORD dwError = ERROR_SUCCESS;
    std::string path = MapPath(lpLibFileName, &dwError);
    if (path.empty())
    {
        SetLastError(dwError);
        return nullptr;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        SetLastError(ErrorFromErrno(errno, path));
        return nullptr;
    }
    auto m = std::make_unique<cDataModule>();
    const bool bRead = ReadResourceSection(fd, m->m_vBytes);
    close(fd);
    // The section starts with the .res file's empty marker entry, so an empty section is damaged too.
    if (!bRead || !m->m_Set.Parse(m->m_vBytes.data(), m->m_vBytes.size()))
    {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    cDataModules& t = DataModules();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    cDataModule* raw = m.release();
    t.m_Modules.insert(raw);
    return HandleOf(raw);
}

} // namespace

const cResourceSet* ResourcesOf(HMODULE hModule)
{
    if (!hModule || hModule == GetModuleHandleA(nullptr))
    {
        cProgramResources& p = Program();
        if (!p.m_bRegistered)
        {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return nullptr;
        }
        return &p.m_Set;
    }
    if (cDataModule* m = DataModuleOf(hModule))
        return &m->m_Set;
    // A loaded shared object: it exists, but modules built here carry no resources of their own.
    char name[8];
    if (GetModuleFileNameA(hModule, name, sizeof name) != 0 || GetLastError() == ERROR_INSUFFICIENT_BUFFER)
    {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

const cResEntry* FindResEntry(HMODULE hModule, const cResId& type, const cResId& name)
{
    const cResourceSet* set = ResourcesOf(hModule);
    if (!set)
        return nullptr;
    const cResEntry* e = set->Find(type, name);
    if (!e)
    {
        bool bTypeKnown = false;
        for (const cResEntry& any : set->Entries())
            bTypeKnown |= any.m_Type == type;
        SetLastError(bTypeKnown ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    }
    return e;
}

bool FreeDataModule(HMODULE h)
{
    cDataModule* m = DataModuleOf(h);
    if (!m)
        return false;
    {
        cDataModules& t = DataModules();
        std::lock_guard<std::mutex> guard(t.m_Lock);
        t.m_Modules.erase(m);
    }
    delete m;
    return true;
}

} // namespace plat

void PlatformRegisterResources(const void* pData, size_t cbData)
{
    plat::cProgramResources& p = plat::Program();
    // A program whose .res is damaged runs without resources: every load then fails as on Windows
    // for a missing resource, rather than reading past the bytes.
    p.m_bRegistered = p.m_Set.Parse(static_cast<const BYTE*>(pData), cbData);
    plat::RegisterResourceImageLoader();
}

HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    if (hFile || !lpLibFileName || !*lpLibFileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (dwFlags &
        (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE))
        return plat::LoadDataModule(lpLibFileName);
    if (dwFlags & ~DWORD(DONT_RESOLVE_DLL_REFERENCES))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadLibraryA(lpLibFileName);
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType)
{
    plat::cResId type, name;
    if (!lpName || !lpType || !plat::ResIdFromArg(lpType, type) || !plat::ResIdFromArg(lpName, name))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<plat::cResEntry*>(plat::FindResEntry(hModule, type, name)));
}

HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage)
{
    plat::cResId type, name;
    if (!lpName || !lpType || !plat::ResIdFromArg(lpType, type) || !plat::ResIdFromArg(lpName, name))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const plat::cResEntry* pFirst = plat::FindResEntry(hModule, type, name);
    if (!pFirst || wLanguage == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL))
        return reinterpret_cast<HRSRC>(const_cast<plat::cResEntry*>(pFirst));
    for (const plat::cResEntry& e : plat::ResourcesOf(hModule)->Entries())
        if (e.m_Type == type && e.m_Name == name && e.m_nLanguage == wLanguage)
            return reinterpret_cast<HRSRC>(const_cast<plat::cResEntry*>(&e));
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    const plat::cResourceSet* set = plat::ResourcesOf(hModule);
    const auto* e = reinterpret_cast<const plat::cResEntry*>(hResInfo);
    if (!set || !e || !set->Owns(e))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<BYTE*>(e->m_pData);
}

LPVOID LockResource(HGLOBAL hResData)
{
    return hResData;
}

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo)
{
    const plat::cResourceSet* set = plat::ResourcesOf(hModule);
    const auto* e = reinterpret_cast<const plat::cResEntry*>(hResInfo);
    if (!set || !e || !set->Owns(e))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return e->m_cbData;
}
