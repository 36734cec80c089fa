// The .res format and the resources of one module, as the resource calls read them. Internal to the
// platform layer.
//
// A .res file is a row of entries, each on a 4-byte boundary: DataSize and HeaderSize (DWORD), the
// type and the name (each 0xFFFF and a WORD number, or a zero-terminated UTF-16 string), padding to
// 4 bytes, DataVersion (DWORD), MemoryFlags and LanguageId (WORD), Version and Characteristics
// (DWORD), then DataSize bytes of data. The first entry is an empty one that marks the format.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace plat
{

// A type or a name: a number, or a string kept upper case (resource names compare without regard
// to case, as Windows keeps them upper case in its files).
struct cResId
{
    WORD m_nId = 0; // used when m_strName is empty
    std::u16string m_strName;

    bool IsNumber() const { return m_strName.empty(); }
    bool operator==(const cResId& o) const { return m_nId == o.m_nId && m_strName == o.m_strName; }
};

// From the A-form a caller gives: a number below 0x10000, "#123", or a CP932 name. False for an
// empty name or a "#" without digits.
bool ResIdFromArg(LPCSTR lpName, cResId& out);

struct cResEntry
{
    cResId m_Type;
    cResId m_Name;
    WORD m_nLanguage = 0;
    const BYTE* m_pData = nullptr;
    DWORD m_cbData = 0;
};

class cResourceSet
{
public:
    // Reads a whole .res image. The bytes must stay valid as long as the set (the program's
    // embedded bytes; a data module's copy). False, with nothing kept, when any entry is damaged:
    // a size running past the end, an unterminated name, a header shorter than its fields.
    bool Parse(const BYTE* pData, size_t cbData);

    const cResEntry* Find(const cResId& type, const cResId& name) const;
    // Whether p is one of this set's entries (a resource handle that came from it).
    bool Owns(const cResEntry* p) const;
    const std::vector<cResEntry>& Entries() const { return m_Entries; }

private:
    std::vector<cResEntry> m_Entries;
};

// The resources a module handle names: the program's own for null and the program's handle, a data
// module's; null for every other handle (with ERROR_RESOURCE_DATA_NOT_FOUND for a module without
// resources, ERROR_INVALID_HANDLE for a handle that is no module).
const cResourceSet* ResourcesOf(HMODULE hModule);

// UTF-16 text as code page 932; unpaired surrogates and characters without a CP932 code become '?'.
std::string Utf16ToCp932(std::u16string_view text);

// A resource's bytes by type and name in the module's resources; null when absent.
const cResEntry* FindResEntry(HMODULE hModule, const cResId& type, const cResId& name);

// FreeLibrary of a data module (module.cpp asks first): true when h was one and is released now.
bool FreeDataModule(HMODULE h);

} // namespace plat
