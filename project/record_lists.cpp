/*
 * Loads and stores the plain lists that follow a record's members. Each reader empties its list,
 * takes the count, sizes the list and fills it in place. Readers return no status: data that ends
 * early goes to MarkRecordFileDamaged, and the list keeps its full length with whatever arrived.
 */
#include "project/record_lists.h"

#include <wincrt.h>

#include <cstring>

namespace
{
int ReadInt32(FILE* fp, int& nValue)
{
    // Takes no stream lock, so no other thread may use fp meanwhile. A partial integer counts as
    // zero items and gives false.
    return _fread_nolock(&nValue, sizeof(nValue), 1, fp) == 1;
}

void WriteInt32(FILE* fp, int nValue)
{
    _fwrite_nolock(&nValue, sizeof(nValue), 1, fp);
}
} // namespace

namespace
{
// Entries must be one byte each, because size() serves as the byte count.
template <class TList> void ReadBytes(TList& list, FILE* fp)
{
    list.clear();
    int nCount = 0;
    if (!ReadRecordCount(fp, nCount, 1))
        return;
    list.resize(static_cast<size_t>(nCount));
    if (nCount > 0 && _fread_nolock(list.data(), 1, list.size(), fp) != list.size())
        MarkRecordFileDamaged(fp);
}

template <class TList> void WriteBytes(const TList& list, FILE* fp)
{
    WriteRecordCount(fp, list.Count());
    if (!list.empty())
        _fwrite_nolock(list.data(), 1, list.size(), fp);
}
} // namespace

void ReadByteList(cVector<unsigned char>& list, FILE* fp)
{
    ReadBytes(list, fp);
}

void WriteByteList(const cVector<unsigned char>& list, FILE* fp)
{
    WriteBytes(list, fp);
}

void ReadByteList(cFlagList& list, FILE* fp)
{
    ReadBytes(list, fp);
}

void WriteByteList(const cFlagList& list, FILE* fp)
{
    WriteBytes(list, fp);
}

void ReadIntList(cVector<int>& list, FILE* fp)
{
    list.clear();
    int nCount = 0;
    if (!ReadRecordCount(fp, nCount, 4))
        return;
    list.resize(static_cast<size_t>(nCount));
    for (int& nValue : list)
    {
        if (!ReadInt32(fp, nValue))
        {
            // A partial read may have overwritten some of the four bytes, so the value is cleared.
            nValue = 0;
            MarkRecordFileDamaged(fp);
            return;
        }
    }
}

void WriteIntList(const cVector<int>& list, FILE* fp)
{
    WriteRecordCount(fp, list.Count());
    for (int nValue : list)
        WriteInt32(fp, nValue);
}

void ReadStringList(cVector<std::string>& list, FILE* fp)
{
    list.clear();
    int nCount = 0;
    if (!ReadRecordCount(fp, nCount, 4))
        return;
    list.resize(static_cast<size_t>(nCount));
    std::string strBytes;
    for (std::string& str : list)
    {
        // The length counts the terminating zero: 1 (or a stray 0) is the empty text.
        int nLength = 0;
        if (!ReadRecordCount(fp, nLength, 1))
            return;
        // No bytes are consumed here, because WriteStringList stores an empty text as the length 1
        // alone, without its zero byte.
        if (nLength <= 1)
            continue;
        strBytes.resize(static_cast<size_t>(nLength));
        if (_fread_nolock(strBytes.data(), 1, strBytes.size(), fp) != strBytes.size())
        {
            MarkRecordFileDamaged(fp);
            return;
        }
        // The bound keeps the scan inside the buffer when the stored bytes lack a terminating
        // zero.
        str.assign(strBytes.c_str(), strnlen(strBytes.data(), strBytes.size()));
        // These texts reach the game like the strings of a record, with line feeds alone.
        if (g_bStripCR)
            std::erase(str, '\r');
    }
}

void WriteStringList(const cVector<std::string>& list, FILE* fp)
{
    WriteRecordCount(fp, list.Count());
    for (const std::string& str : list)
    {
        // Up to the first zero byte, as a record writes its strings.
        const size_t nText = std::strlen(str.c_str());
        // "ab" gives length 3, then a, b and a zero.
        WriteInt32(fp, static_cast<int>(nText + 1));
        if (nText > 0)
        {
            _fwrite_nolock(str.c_str(), 1, nText, fp);
            fputc(0, fp);
        }
    }
}
