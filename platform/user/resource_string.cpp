// String tables: block n (resource number n) holds strings 16 (n - 1) to 16 n - 1, each a WORD
// count of UTF-16 units followed by the units; an absent string has count 0.
#include "user/resource_set.h"

#include "kernel/cp932.h"

#include <cstring>

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax <= 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    lpBuffer[0] = '\0';
    if (uID > 0xFFFF)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    plat::cResId type, block;
    type.m_nId = 6; // RT_STRING
    block.m_nId = static_cast<WORD>(uID / 16 + 1);
    const plat::cResEntry* e = plat::FindResEntry(hInstance, type, block);
    if (!e)
        return 0;

    std::u16string text;
    size_t at = 0;
    for (UINT i = 0; i <= uID % 16; ++i)
    {
        WORD n = 0;
        if (at + 2 > e->m_cbData)
            return 0; // a block cut short holds no further strings
        std::memcpy(&n, e->m_pData + at, 2);
        at += 2;
        if (size_t(n) * 2 > e->m_cbData - at)
            return 0;
        if (i == uID % 16)
        {
            text.resize(n);
            std::memcpy(text.data(), e->m_pData + at, size_t(n) * 2);
        }
        at += size_t(n) * 2;
    }
    if (text.empty())
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const std::string bytes = plat::Utf16ToCp932(text);
    size_t keep = 0;
    for (size_t i = 0; i < bytes.size();)
    {
        const size_t step =
            plat::IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        if (i + step > size_t(cchBufferMax) - 1)
            break;
        i += step;
        keep = i;
    }
    std::memcpy(lpBuffer, bytes.data(), keep);
    lpBuffer[keep] = '\0';
    return static_cast<int>(keep);
}
