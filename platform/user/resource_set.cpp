// Reading the .res format: every size and name is checked against the bytes that are there, so a
// damaged file is refused as a whole rather than read past its end.
#include "user/resource_set.h"

#include "kernel/cp932.h"
#include "kernel/unicode.h"

#include <algorithm>
#include <cstring>

namespace plat
{
namespace
{

// Turns the bytes of a .res image into a list of entries and looks them up. Parse walks the image
// with one cResourceReader and gives a second one just the current header, so a name cannot run on
// into the data. The entries point into the caller's bytes. Names read here and names ResIdFromArg
// makes from an argument both have a to z raised to upper case, which lets Find compare them
// exactly.
class cResourceReader
{
public:
    cResourceReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}

    bool Dword(DWORD& v) { return Raw(&v, 4); }
    bool Word(WORD& v) { return Raw(&v, 2); }
    bool Skip(size_t n)
    {
        // m_i never passes m_n, so the subtraction cannot wrap; m_i + n could for a huge n.
        if (n > m_n - m_i)
            return false;
        m_i += n;
        return true;
    }
    size_t Pos() const { return m_i; }
    size_t Left() const { return m_n - m_i; }

    // A type or name field: 0xFFFF and a number, or a zero-terminated UTF-16 string.
    bool Id(cResId& id)
    {
        WORD w = 0;
        if (!Word(w))
            return false;
        if (w == 0xFFFF)
        {
            id.m_strName.clear();
            return Word(id.m_nId);
        }
        // Equality compares number and string alike, so a string id must keep number 0.
        id.m_nId = 0;
        id.m_strName.clear();
        while (w != 0)
        {
            id.m_strName.push_back(w >= 'a' && w <= 'z' ? static_cast<char16_t>(w - 'a' + 'A')
                                                        : static_cast<char16_t>(w));
            if (!Word(w))
                return false;
        }
        return true;
    }

private:
    bool Raw(void* out, size_t n)
    {
        if (n > m_n - m_i)
            return false;
        // Copied rather than cast, as a field may be unaligned; the byte order must be the
        // machine's own, little-endian.
        std::memcpy(out, m_p + m_i, n);
        m_i += n;
        return true;
    }

    const BYTE* m_p;
    size_t m_n;
    size_t m_i = 0;
};

size_t Align4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

} // namespace

bool ResIdFromArg(LPCSTR lpName, cResId& out)
{
    out = cResId();
    // Must come before any read through lpName: a value below 0x10000 is a number, not an address.
    if (IS_INTRESOURCE(lpName))
    {
        out.m_nId = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(lpName));
        return true;
    }
    if (lpName[0] == '#')
    {
        unsigned long n = 0;
        const char* p = lpName + 1;
        if (!*p)
            return false;
        for (; *p; ++p)
        {
            if (*p < '0' || *p > '9')
                return false;
            n = n * 10 + static_cast<unsigned long>(*p - '0');
            // Tested at each digit, so a long row of digits cannot overflow n; "#70000" fails
            // here.
            if (n > 0xFFFF)
                return false;
        }
        out.m_nId = static_cast<WORD>(n);
        return true;
    }
    if (!*lpName)
        return false;
    for (char32_t c : Cp932ToUtf32(lpName))
    {
        char16_t units[2];
        const int n = EncodeUtf16(c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c, units);
        out.m_strName.append(units, static_cast<size_t>(n));
    }
    return true;
}

std::string Utf16ToCp932(std::u16string_view text)
{
    std::u32string wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = U'?';
        wide.push_back(c);
    }
    return Utf32ToCp932(wide);
}

bool cResourceSet::Parse(const BYTE* pData, size_t cbData)
{
    // Drops the old entries even if parsing then fails, so pointers from an earlier Find end here.
    m_Entries.clear();
    std::vector<cResEntry> entries;
    cResourceReader r(pData, cbData);
    bool bFirst = true;
    while (r.Left() > 0)
    {
        const size_t start = r.Pos();
        DWORD cbEntryData = 0, cbHeader = 0;
        if (!r.Dword(cbEntryData) || !r.Dword(cbHeader))
            return false;
        // The header holds the two sizes, two names of at least 4 bytes each and 16 bytes of fields.
        if (cbHeader < 32 || cbHeader > cbData - start)
            return false;
        cResourceReader h(pData + start, cbHeader);
        h.Skip(8);
        cResEntry e;
        DWORD dwDataVersion = 0, dwVersion = 0, dwCharacteristics = 0;
        WORD wFlags = 0;
        // Padding counts from the entry's start, itself on a 4-byte boundary: a numbered type and
        // the name "AB" end at 18, so the fields begin at 20.
        if (!h.Id(e.m_Type) || !h.Id(e.m_Name) || !h.Skip(Align4(h.Pos()) - h.Pos()) ||
            !h.Dword(dwDataVersion) || !h.Word(wFlags) || !h.Word(e.m_nLanguage) || !h.Dword(dwVersion) ||
            !h.Dword(dwCharacteristics))
            return false;
        // Goes to the end of the header by its stated size, whatever h left unread; 8 bytes of it
        // are already behind r.
        if (!r.Skip(cbHeader - 8) || cbEntryData > r.Left())
            return false;
        e.m_pData = pData + r.Pos();
        e.m_cbData = cbEntryData;
        r.Skip(cbEntryData);
        // The last entry may lack its padding, hence the limit to what is left.
        r.Skip(std::min(Align4(r.Pos()) - r.Pos(), r.Left()));
        // The leading empty entry (type and name number 0) only marks a 32-bit .res file.
        const bool bMarker = e.m_Type.IsNumber() && e.m_Type.m_nId == 0 && cbEntryData == 0;
        if (bFirst && !bMarker)
            return false;
        bFirst = false;
        if (!bMarker)
            entries.push_back(std::move(e));
    }
    // Still set only when the image had no bytes at all.
    if (bFirst)
        return false;
    m_Entries = std::move(entries);
    return true;
}

const cResEntry* cResourceSet::Find(const cResId& type, const cResId& name) const
{
    // The first match in file order wins, whatever its language.
    for (const cResEntry& e : m_Entries)
        if (e.m_Type == type && e.m_Name == name)
            return &e;
    return nullptr;
}

bool cResourceSet::Owns(const cResEntry* p) const
{
    // Compares addresses without reading through p, so a stale or foreign handle can be tested.
    for (const cResEntry& e : m_Entries)
        if (&e == p)
            return true;
    return false;
}

} // namespace plat
