#include "common/record.h"

#include "common/path_helpers.h"

#include <windows.h>
#include <wincrt.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

static_assert(std::endian::native == std::endian::little, "record files are little-endian, written raw");

int g_nReadVersion = 779;
int g_nCurrentVersion = 779;
bool g_bStripCR = false;
std::string g_strDiscard;
int g_nDiscard = 0;
short g_shDiscard = 0;

namespace
{

// Lengths and counts up to this are taken without asking how much of the file remains: what they
// can allocate is small, and a short read stops the reader anyway.
constexpr long kUncheckedBytes = 4096;

// A record file belongs to the one thread that reads or writes it, so the stream's lock is not taken
// for each of the many small pieces a record is made of.
bool ReadExact(FILE* fp, void* p, size_t nBytes)
{
    return nBytes == 0 || _fread_nolock(p, 1, nBytes, fp) == nBytes;
}

bool WriteExact(FILE* fp, const void* p, size_t nBytes)
{
    return nBytes == 0 || _fwrite_nolock(p, 1, nBytes, fp) == nBytes;
}

// Room on the stack for the bytes of a record's members (and, when writing, its strings): one read
// or write for the common record instead of one per member. Larger records take the heap.
constexpr size_t kStackRecordBytes = 2048;

class cRecordBuffer
{
public:
    explicit cRecordBuffer(size_t nBytes)
    {
        if (nBytes > sizeof m_aStack)
            m_vHeap.resize(nBytes);
        m_pData = nBytes > sizeof m_aStack ? m_vHeap.data() : m_aStack;
    }
    cRecordBuffer(const cRecordBuffer&) = delete;
    cRecordBuffer& operator=(const cRecordBuffer&) = delete;

    unsigned char* Data() { return m_pData; }

private:
    unsigned char m_aStack[kStackRecordBytes];
    std::vector<unsigned char> m_vHeap;
    unsigned char* m_pData;
};

bool ReadInt32(FILE* fp, int& nValue)
{
    int32_t n = 0;
    if (!ReadExact(fp, &n, 4))
        return false;
    nValue = n;
    return true;
}

void WriteInt32(FILE* fp, int nValue)
{
    const int32_t n = nValue;
    WriteExact(fp, &n, 4);
}

// Bytes between the read position and the end of the file; very large when the file cannot tell.
long long RemainingBytes(FILE* fp)
{
    const long nPos = std::ftell(fp);
    if (nPos < 0 || std::fseek(fp, 0, SEEK_END) != 0)
        return 0x7fffffffffffffffLL;
    const long nEnd = std::ftell(fp);
    std::fseek(fp, nPos, SEEK_SET);
    return nEnd < nPos ? 0 : static_cast<long long>(nEnd - nPos);
}

size_t MemberBytes(const cRecordMember& member)
{
    return member.m_nCount > 0 ? static_cast<size_t>(member.m_nCount) * member.m_cSize : 0;
}

// Reads one stored string into the target (null: read and thrown away). False on damage.
bool ReadOneString(FILE* fp, std::string* pTarget)
{
    int nLength = 0;
    if (!ReadInt32(fp, nLength))
        return false;
    if (nLength == 1)
    {
        if (pTarget)
            pTarget->clear();
        return true;
    }
    // A writer never stores 0 or less: the length itself is damaged.
    if (nLength < 1)
        return false;
    if (nLength > kUncheckedBytes && nLength > RemainingBytes(fp))
        return false;
    std::string strText;
    try
    {
        strText.resize(static_cast<size_t>(nLength));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (!ReadExact(fp, strText.data(), static_cast<size_t>(nLength)))
        return false;
    const size_t nZero = strText.find('\0');
    if (nZero != std::string::npos)
        strText.resize(nZero);
    if (pTarget)
        pTarget->swap(strText);
    return true;
}

std::string TemporaryPathFor(const char* pszPath)
{
    return std::string(pszPath) + ".tmp";
}

} // namespace

void SetRecordVersion(int nVersion, bool bStripCR)
{
    g_nCurrentVersion = nVersion;
    g_bStripCR = bStripCR;
}

// ---- cRecord ----

cRecord::cRecord(const cRecord& src)
{
    // Empty, as the copy's own registration fills them; sized once for it.
    m_vMembers.reserve(src.m_vMembers.size());
    m_vStrings.reserve(src.m_vStrings.size());
}

cRecord::~cRecord() = default;

void cRecord::OnVersion(int) {}

void cRecord::RegisterMembers(int)
{
    ClearMembers();
}

void cRecord::ClearMembers()
{
    m_vMembers.clear();
    m_vStrings.clear();
    m_pListClass = nullptr;
}

void cRecord::Register(int nVersion) const
{
    // The class matters as well as the version: a base class's constructor registers the base's
    // members, and the derived class's registration must not be taken for done.
    const std::type_info& cls = typeid(*this);
    if (m_pListClass != nullptr && m_nListVersion == nVersion && *m_pListClass == cls)
        return;
    const_cast<cRecord*>(this)->RegisterMembers(nVersion);
    m_nListVersion = nVersion;
    m_pListClass = &cls;
}

void cRecord::AddMember(void* p, int nCount, int nSize)
{
    m_vMembers.push_back(cRecordMember{this, p, nCount, static_cast<unsigned char>(nSize)});
}

void cRecord::AddByte(void* p, int nCount)
{
    AddMember(p, nCount, 1);
}

void cRecord::AddShort(void* p, int nCount)
{
    AddMember(p, nCount, 2);
}

void cRecord::AddInt(void* p, int nCount)
{
    AddMember(p, nCount, 4);
}

void cRecord::AddDouble(void* p, int nCount)
{
    AddMember(p, nCount, 8);
}

void cRecord::AddString(std::string* p)
{
    m_vStrings.push_back(cRecordString{this, p});
}

void cRecord::Read(FILE* fp)
{
    Register(g_nReadVersion);
    if (fp && !IsRecordFileDamaged(fp))
    {
        ReadMembers(fp);
        if (!IsRecordFileDamaged(fp))
            ReadStrings(fp);
    }
    if (g_bStripCR)
        StripRegisteredStrings();
    if (g_nCurrentVersion != g_nReadVersion)
        Register(g_nCurrentVersion);
}

void cRecord::ReadMembers(FILE* fp)
{
    int nStored = 0;
    if (!ReadInt32(fp, nStored))
    {
        MarkRecordFileDamaged(fp);
        return;
    }
    const int nRegistered = m_vMembers.Count();
    const int nKnown = nStored < nRegistered ? nStored : nRegistered;

    // Read aside first, in one piece, so that a member cut off by the end of the file keeps its value
    // while those before it take theirs.
    size_t nKnownBytes = 0;
    for (int i = 0; i < nKnown; ++i)
        nKnownBytes += MemberBytes(m_vMembers[static_cast<size_t>(i)]);
    {
        cRecordBuffer buffer(nKnownBytes);
        const size_t nRead = nKnownBytes == 0 ? 0 : _fread_nolock(buffer.Data(), 1, nKnownBytes, fp);
        size_t nPos = 0;
        for (int i = 0; i < nKnown; ++i)
        {
            const cRecordMember& member = m_vMembers[static_cast<size_t>(i)];
            const size_t nBytes = MemberBytes(member);
            if (nRead - nPos < nBytes)
                break;
            if (nBytes)
                std::memcpy(member.m_lpAddress, buffer.Data() + nPos, nBytes);
            nPos += nBytes;
        }
        if (nRead != nKnownBytes)
        {
            MarkRecordFileDamaged(fp);
            return;
        }
    }
    if (nStored <= nRegistered)
        return;
    std::vector<unsigned char> buffer;

    // More members stored than this version registers: reported as the bad index it is; the extra
    // bytes are consumed in the size of the first member and thrown away, never read over it.
    if (nRegistered == 0)
    {
        ReportBadIndex('V', 0, 0, static_cast<int>(sizeof(cRecordMember)));
        MarkRecordFileDamaged(fp);
        return;
    }
    const size_t nExtraBytes = MemberBytes(m_vMembers[0]);
    const long long nExtra = static_cast<long long>(nStored) - nRegistered;
    if (nExtraBytes == 0 || nExtra * static_cast<long long>(nExtraBytes) > RemainingBytes(fp))
    {
        m_vMembers.At(nRegistered);
        MarkRecordFileDamaged(fp);
        return;
    }
    buffer.resize(nExtraBytes);
    for (int i = nRegistered; i < nStored; ++i)
    {
        m_vMembers.At(i);
        if (!ReadExact(fp, buffer.data(), nExtraBytes))
        {
            MarkRecordFileDamaged(fp);
            return;
        }
    }
}

void cRecord::ReadStrings(FILE* fp)
{
    int nStored = 0;
    if (!ReadInt32(fp, nStored))
    {
        MarkRecordFileDamaged(fp);
        return;
    }
    const int nRegistered = m_vStrings.Count();
    for (int i = 0; i < nStored; ++i)
    {
        std::string* pTarget = nullptr;
        if (i < nRegistered)
            pTarget = m_vStrings[static_cast<size_t>(i)].m_lpString;
        else
        {
            // More strings stored than registered: reported like the checked access, then read and
            // thrown away rather than over string 0. Each needs at least its length word, so a count
            // the rest of the file cannot hold is damage.
            ReportBadIndex('V', i, nRegistered, static_cast<int>(sizeof(cRecordString)));
            if (i == nRegistered && (static_cast<long long>(nStored) - nRegistered) * 4 > RemainingBytes(fp))
            {
                MarkRecordFileDamaged(fp);
                return;
            }
        }
        if (!ReadOneString(fp, pTarget))
        {
            MarkRecordFileDamaged(fp);
            return;
        }
    }
}

void cRecord::Write(FILE* fp)
{
    Register(g_nCurrentVersion);
    if (!fp)
        return;
    // The whole record is put together first and written in one piece.
    size_t nBytes = 8;
    for (const cRecordMember& member : m_vMembers)
        nBytes += MemberBytes(member);
    for (const cRecordString& entry : m_vStrings)
    {
        const size_t nText = std::strlen(entry.m_lpString->c_str());
        nBytes += 4 + (nText > 0 ? nText + 1 : 0);
    }
    cRecordBuffer buffer(nBytes);
    unsigned char* p = buffer.Data();
    auto put = [&p](const void* pSource, size_t n)
    {
        if (n)
            std::memcpy(p, pSource, n);
        p += n;
    };
    const int32_t nMembers = m_vMembers.Count();
    put(&nMembers, 4);
    for (const cRecordMember& member : m_vMembers)
        put(member.m_lpAddress, MemberBytes(member));
    const int32_t nStrings = m_vStrings.Count();
    put(&nStrings, 4);
    for (const cRecordString& entry : m_vStrings)
    {
        // Up to the first zero byte, as the reader will see it; written whole whatever its length.
        const std::string& str = *entry.m_lpString;
        const size_t nText = std::strlen(str.c_str());
        const int32_t nLength = static_cast<int32_t>(nText + 1);
        put(&nLength, 4);
        if (nText > 0)
            put(str.c_str(), nText + 1);
    }
    WriteExact(fp, buffer.Data(), nBytes);
}

int cRecord::Load(const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (!fp)
        return 0;
    Read(fp);
    CloseRecordFile(fp);
    return 1;
}

int cRecord::Save(const char* pszPath)
{
    FILE* fp = BeginSaveRecordFile(pszPath);
    if (!fp)
        return 0;
    Write(fp);
    return EndSaveRecordFile(fp, pszPath);
}

int cRecord::LoadLatest(const char* pszPath, const char* pszExtension)
{
    std::string strFound;
    if (!pszPath || !pszExtension || !FindLatestNumberedStr(strFound, pszPath, pszExtension))
        return 0;
    return Load(strFound.c_str());
}

void cRecord::Clear()
{
    Register(g_nCurrentVersion);
    for (const cRecordMember& member : m_vMembers)
        std::memset(member.m_lpAddress, 0, MemberBytes(member));
    for (const cRecordString& entry : m_vStrings)
        entry.m_lpString->clear();
}

void cRecord::Copy(const cRecord& src)
{
    if (&src == this)
        return;
    Register(g_nCurrentVersion);
    src.Register(g_nCurrentVersion);
    const size_t nMembers = std::min(m_vMembers.size(), src.m_vMembers.size());
    for (size_t i = 0; i < nMembers; ++i)
    {
        const size_t nBytes = std::min(MemberBytes(m_vMembers[i]), MemberBytes(src.m_vMembers[i]));
        if (nBytes)
            std::memmove(m_vMembers[i].m_lpAddress, src.m_vMembers[i].m_lpAddress, nBytes);
    }
    const size_t nStrings = std::min(m_vStrings.size(), src.m_vStrings.size());
    for (size_t i = 0; i < nStrings; ++i)
        *m_vStrings[i].m_lpString = *src.m_vStrings[i].m_lpString;
}

int cRecord::Compare(cRecord& a, cRecord& b)
{
    a.Register(g_nCurrentVersion);
    b.Register(g_nCurrentVersion);
    a.OnVersion(g_nCurrentVersion);
    b.OnVersion(g_nCurrentVersion);
    if (a.m_vMembers.size() != b.m_vMembers.size() || a.m_vStrings.size() != b.m_vStrings.size())
        return 0;

    for (size_t i = 0; i < a.m_vMembers.size(); ++i)
    {
        const cRecordMember& ma = a.m_vMembers[i];
        const cRecordMember& mb = b.m_vMembers[i];
        // Only the first element counts: that is how every record class of the system compares.
        if (ma.m_cSize != mb.m_cSize || ma.m_nCount < 1 || mb.m_nCount < 1)
            continue;
        bool bEqual = true;
        switch (ma.m_cSize)
        {
            case 1:
                bEqual = *static_cast<const int8_t*>(ma.m_lpAddress) ==
                         *static_cast<const int8_t*>(mb.m_lpAddress);
                break;
            case 2:
            {
                int16_t x, y;
                std::memcpy(&x, ma.m_lpAddress, 2);
                std::memcpy(&y, mb.m_lpAddress, 2);
                bEqual = x == y;
                break;
            }
            case 4:
            {
                int32_t x, y;
                std::memcpy(&x, ma.m_lpAddress, 4);
                std::memcpy(&y, mb.m_lpAddress, 4);
                bEqual = x == y;
                break;
            }
            case 8:
            {
                double x, y;
                std::memcpy(&x, ma.m_lpAddress, 8);
                std::memcpy(&y, mb.m_lpAddress, 8);
                bEqual = x == y;
                break;
            }
            default:
                break;
        }
        if (!bEqual)
            return 0;
    }

    for (size_t i = 0; i < a.m_vStrings.size(); ++i)
    {
        if (lstrcmpA(a.m_vStrings[i].m_lpString->c_str(), b.m_vStrings[i].m_lpString->c_str()) != 0)
            return 0;
    }
    return 1;
}

void cRecord::StripCR()
{
    Register(g_nCurrentVersion);
    StripRegisteredStrings();
}

void cRecord::StripRegisteredStrings()
{
    for (const cRecordString& entry : m_vStrings)
        std::erase(*entry.m_lpString, '\r');
}

// ---- record files ----

FILE* OpenRecordFile(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        pszPath = "err";
    // The system's paths fit MAX_PATH; a longer one names no file it could have written.
    if (std::strlen(pszPath) >= MAX_PATH)
        return nullptr;
    char szPath[MAX_PATH];
    std::strcpy(szPath, pszPath);
    FILE* fp = win_fopen(szPath, "rb");
    if (!fp)
        return nullptr;
    int nVersion = 0;
    if (ReadInt32(fp, nVersion))
        g_nReadVersion = nVersion;
    else
    {
        // No version word: nothing to read, and no old-version fix-up should run on the defaults.
        g_nReadVersion = g_nCurrentVersion;
        MarkRecordFileDamaged(fp);
    }
    return fp;
}

FILE* CreateRecordFile(const char* pszPath)
{
    if (!pszPath)
        return nullptr;
    FILE* fp = win_fopen(pszPath, "wb");
    if (!fp)
        return nullptr;
    WriteInt32(fp, g_nCurrentVersion);
    if (std::ferror(fp))
    {
        std::fclose(fp);
        return nullptr;
    }
    return fp;
}

void CloseRecordFile(FILE* fp)
{
    if (fp)
        std::fclose(fp);
}

FILE* BeginSaveRecordFile(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return nullptr;
    return CreateRecordFile(TemporaryPathFor(pszPath).c_str());
}

int EndSaveRecordFile(FILE* fp, const char* pszPath)
{
    if (!fp)
        return 0;
    const std::string strTemp = TemporaryPathFor(pszPath ? pszPath : "");
    bool bWritten = std::fflush(fp) == 0 && !std::ferror(fp);
    if (std::fclose(fp) != 0)
        bWritten = false;
    if (bWritten && pszPath && *pszPath && MoveFileExA(strTemp.c_str(), pszPath, MOVEFILE_REPLACE_EXISTING))
        return 1;
    win_remove(strTemp.c_str());
    return 0;
}

bool IsRecordFileDamaged(FILE* fp)
{
    return fp && (std::feof(fp) || std::ferror(fp));
}

void MarkRecordFileDamaged(FILE* fp)
{
    if (!fp)
        return;
    // Positioned at the end with the end-of-file indicator set: every later read gets nothing.
    std::fseek(fp, 0, SEEK_END);
    std::fgetc(fp);
}

bool ReadRecordCount(FILE* fp, int& nCount, int nMinElementBytes)
{
    nCount = 0;
    if (!fp || IsRecordFileDamaged(fp))
        return false;
    int nStored = 0;
    if (!ReadInt32(fp, nStored) || nStored < 0 ||
        (static_cast<long long>(nStored) * nMinElementBytes > kUncheckedBytes &&
         static_cast<long long>(nStored) * nMinElementBytes > RemainingBytes(fp)))
    {
        MarkRecordFileDamaged(fp);
        return false;
    }
    nCount = nStored;
    return true;
}

void WriteRecordCount(FILE* fp, int nCount)
{
    if (fp)
        WriteInt32(fp, nCount);
}
