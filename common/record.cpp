#include "common/record.h"

#include "common/file_save.h"
#include "common/logs.h"
#include "common/path_helpers.h"

#include <io.h>
#include <windows.h>
#include <wincrt.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <typeindex>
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

// A run of members between memory and a record's buffer. Runs are a few bytes long, mostly of odd
// lengths; up to 16 bytes they are copied as two overlapping pieces without a call.
inline void CopyMemberBytes(void* pTarget, const void* pSource, size_t nBytes)
{
    unsigned char* pTo = static_cast<unsigned char*>(pTarget);
    const unsigned char* pFrom = static_cast<const unsigned char*>(pSource);
    auto pieces = [&](auto piece)
    {
        constexpr size_t nPiece = sizeof(piece);
        std::memcpy(&piece, pFrom, nPiece);
        decltype(piece) last;
        std::memcpy(&last, pFrom + nBytes - nPiece, nPiece);
        std::memcpy(pTo, &piece, nPiece);
        std::memcpy(pTo + nBytes - nPiece, &last, nPiece);
    };
    if (nBytes >= 8 && nBytes <= 16)
        pieces(uint64_t{});
    else if (nBytes >= 4 && nBytes < 8)
        pieces(uint32_t{});
    else if (nBytes >= 2 && nBytes < 4)
        pieces(uint16_t{});
    else if (nBytes == 1)
        *pTo = *pFrom;
    else if (nBytes > 16)
        std::memcpy(pTo, pFrom, nBytes);
}

// The members of a record from their bytes in the order of its layout's runs. Most records are
// read this way, so each run length up to 16 bytes is one fixed copy here, not a call.
void CopyRunsIn(const cRecordLayout& layout, char* pBase, const unsigned char* pSource)
{
    for (const cRecordLayout::cRun& run : layout.m_vRuns)
    {
        unsigned char* pTo = reinterpret_cast<unsigned char*>(
            run.m_bFixed ? reinterpret_cast<char*>(run.m_nPlace) : pBase + run.m_nPlace);
        switch (run.m_nBytes)
        {
#define MG_COPY_RUN(n)                                                                                       \
    case n:                                                                                                  \
        std::memcpy(pTo, pSource, n);                                                                        \
        break;
            MG_COPY_RUN(1)
            MG_COPY_RUN(2)
            MG_COPY_RUN(3)
            MG_COPY_RUN(4)
            MG_COPY_RUN(5)
            MG_COPY_RUN(6)
            MG_COPY_RUN(7)
            MG_COPY_RUN(8)
            MG_COPY_RUN(9)
            MG_COPY_RUN(10)
            MG_COPY_RUN(11)
            MG_COPY_RUN(12)
            MG_COPY_RUN(13)
            MG_COPY_RUN(14)
            MG_COPY_RUN(15)
            MG_COPY_RUN(16)
#undef MG_COPY_RUN
            default:
                std::memcpy(pTo, pSource, run.m_nBytes);
        }
        pSource += run.m_nBytes;
    }
}

// The same from the layout's pieces: one loop for each width, each piece a fixed copy.
template <size_t nWidth>
inline void CopyPiecesIn(const cRecordLayout::cPiece* pPiece, const cRecordLayout::cPiece* pEnd, char* pBase,
                         const unsigned char* pSource)
{
    for (; pPiece != pEnd; ++pPiece)
        std::memcpy(pBase + pPiece->m_nTarget, pSource + pPiece->m_nSource, nWidth);
}

inline void CopyMembersIn(const cRecordLayout& layout, char* pBase, const unsigned char* pSource)
{
    if (!layout.m_bPieces)
    {
        CopyRunsIn(layout, pBase, pSource);
        return;
    }
    const cRecordLayout::cPiece* pPieces = layout.m_vPieces.data();
    const uint32_t* pnEnds = layout.m_anPieceEnds;
    CopyPiecesIn<16>(pPieces, pPieces + pnEnds[0], pBase, pSource);
    CopyPiecesIn<8>(pPieces + pnEnds[0], pPieces + pnEnds[1], pBase, pSource);
    CopyPiecesIn<4>(pPieces + pnEnds[1], pPieces + pnEnds[2], pBase, pSource);
    CopyPiecesIn<2>(pPieces + pnEnds[2], pPieces + pnEnds[3], pBase, pSource);
    CopyPiecesIn<1>(pPieces + pnEnds[3], pPieces + pnEnds[4], pBase, pSource);
}

// The layout's pieces from its runs (see cRecordLayout::cPiece); left empty where the runs must stay
// runs: a discard has no place in the object, two runs that share bytes must be copied in their
// order, and places or offsets too large for a piece are kept as they are.
void MakePieces(cRecordLayout& layout)
{
    std::fill(std::begin(layout.m_anPieceEnds), std::end(layout.m_anPieceEnds), 0u);
    layout.m_bPieces = false;
    layout.m_vPieces.clear();
    // A piece's place and source are 32 bits; no record comes near it.
    if (layout.m_nMemberBytes > UINT32_MAX / 2)
        return;
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> vSpans;
    for (const cRecordLayout::cRun& run : layout.m_vRuns)
    {
        if (run.m_bFixed)
            return;
        vSpans.emplace_back(run.m_nPlace, run.m_nPlace + static_cast<std::ptrdiff_t>(run.m_nBytes));
    }
    std::sort(vSpans.begin(), vSpans.end());
    for (size_t i = 1; i < vSpans.size(); ++i)
        if (vSpans[i].first < vSpans[i - 1].second)
            return;
    constexpr size_t anWidths[cRecordLayout::kPieceWidths] = {16, 8, 4, 2, 1};
    std::vector<cRecordLayout::cPiece> avGroups[cRecordLayout::kPieceWidths];
    size_t nSource = 0;
    for (const cRecordLayout::cRun& run : layout.m_vRuns)
    {
        const size_t nBytes = run.m_nBytes;
        // The widest width the run holds: pieces of it from the start, the last one ending with the run.
        size_t nGroup = 0;
        while (anWidths[nGroup] > nBytes)
            ++nGroup;
        const size_t nWidth = anWidths[nGroup];
        for (size_t nAt = 0;; nAt += nWidth)
        {
            const size_t nPiece = std::min(nAt, nBytes - nWidth);
            avGroups[nGroup].push_back(cRecordLayout::cPiece{static_cast<uint32_t>(run.m_nPlace + nPiece),
                                                             static_cast<uint32_t>(nSource + nPiece)});
            if (nPiece + nWidth == nBytes)
                break;
        }
        nSource += nBytes;
    }
    for (size_t i = 0; i < cRecordLayout::kPieceWidths; ++i)
    {
        layout.m_vPieces.insert(layout.m_vPieces.end(), avGroups[i].begin(), avGroups[i].end());
        layout.m_anPieceEnds[i] = static_cast<uint32_t>(layout.m_vPieces.size());
    }
    layout.m_bPieces = true;
}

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

inline bool ReadInt32(FILE* fp, int& nValue)
{
    int32_t n = 0;
    if (const unsigned char* p = win_stream_peek(fp, 4))
    {
        std::memcpy(&n, p, 4);
        win_stream_skip(fp, 4);
    }
    else if (!ReadExact(fp, &n, 4))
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
    if (nPos < 0)
        return 0x7fffffffffffffffLL;
    const long long nEnd = RecordFileLength(fp);
    if (nEnd < 0)
        return 0x7fffffffffffffffLL;
    return nEnd < nPos ? 0 : nEnd - nPos;
}

// Reads one stored string into the target (null: read and thrown away). False on damage.
bool ReadOneString(FILE* fp, std::string* pTarget)
{
    // Most strings are empty or short, and the stream's buffer holds them whole: taken from there.
    if (const unsigned char* p = win_stream_peek(fp, 4))
    {
        int32_t nStored = 0;
        std::memcpy(&nStored, p, 4);
        if (nStored == 1)
        {
            win_stream_skip(fp, 4);
            if (pTarget)
                pTarget->clear();
            return true;
        }
        if (nStored > 1 && nStored <= kUncheckedBytes)
            if (const unsigned char* q = win_stream_peek(fp, 4 + static_cast<size_t>(nStored)))
            {
                const char* pszText = reinterpret_cast<const char*>(q + 4);
                const void* pZero = std::memchr(pszText, '\0', static_cast<size_t>(nStored));
                const size_t nText = pZero ? static_cast<size_t>(static_cast<const char*>(pZero) - pszText)
                                           : static_cast<size_t>(nStored);
                if (pTarget)
                    pTarget->assign(pszText, nText);
                win_stream_skip(fp, 4 + static_cast<size_t>(nStored));
                return true;
            }
    }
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

// A record file is read and written in thousands of pieces of a few bytes. Through the C library's
// own buffer of one 4 KB block a large stage costs tens of thousands of system calls, each far
// dearer than the copying, so every record file gets a 64 KB buffer, given back once the file is
// closed.
constexpr size_t kStreamBufferBytes = 65536;
// The buffers of closed files are kept for the next files to open, up to this many: record files
// are opened and closed all the time (a stage's load opens its file two or three times, each save
// another), and a buffer taken over costs nothing, where a new one is memory the system must find
// and clear again. A few cover the files a program has open at once.
constexpr size_t kSpareStreamBuffers = 4;

std::mutex g_StreamBufferLock;
std::map<FILE*, std::unique_ptr<char[]>>& StreamBuffers()
{
    static std::map<FILE*, std::unique_ptr<char[]>> s_Buffers;
    return s_Buffers;
}
std::vector<std::unique_ptr<char[]>>& SpareStreamBuffers()
{
    static std::vector<std::unique_ptr<char[]>> s_Spares;
    return s_Spares;
}

// Before any read or write of the file. Without the memory the file keeps the library's buffer.
void AttachStreamBuffer(FILE* fp)
{
    std::unique_ptr<char[]> spBuffer;
    {
        std::lock_guard<std::mutex> lock(g_StreamBufferLock);
        if (!SpareStreamBuffers().empty())
        {
            spBuffer = std::move(SpareStreamBuffers().back());
            SpareStreamBuffers().pop_back();
        }
    }
    if (!spBuffer)
        spBuffer.reset(new (std::nothrow) char[kStreamBufferBytes]);
    if (!spBuffer || std::setvbuf(fp, spBuffer.get(), _IOFBF, kStreamBufferBytes) != 0)
        return;
    std::lock_guard<std::mutex> lock(g_StreamBufferLock);
    // A buffer left under the same address belonged to a file closed without CloseRecordFile; that
    // file is gone, so its buffer goes now.
    StreamBuffers()[fp] = std::move(spBuffer);
}

// The buffer is taken out before the file closes and kept or freed after: a file another thread
// opens meanwhile may get the same address, and its buffer must not be the one taken.
int CloseBufferedFile(FILE* fp)
{
    std::unique_ptr<char[]> spBuffer;
    {
        std::lock_guard<std::mutex> lock(g_StreamBufferLock);
        const auto it = StreamBuffers().find(fp);
        if (it != StreamBuffers().end())
        {
            spBuffer = std::move(it->second);
            StreamBuffers().erase(it);
        }
    }
    const int nResult = std::fclose(fp);
    if (spBuffer)
    {
        std::lock_guard<std::mutex> lock(g_StreamBufferLock);
        if (SpareStreamBuffers().size() < kSpareStreamBuffers)
            SpareStreamBuffers().push_back(std::move(spBuffer));
    }
    return nResult;
}

} // namespace

void SetRecordVersion(int nVersion, bool bStripCR)
{
    g_nCurrentVersion = nVersion;
    g_bStripCR = bStripCR;
}

// ---- cRecord ----

namespace
{
// A member further than this from the record part of its object is no member of the object.
constexpr std::ptrdiff_t kMaxRecordPlace = 1 << 16;

bool IsDiscard(const void* p)
{
    return p == &g_nDiscard || p == &g_shDiscard || p == &g_strDiscard;
}

// The shared registrations, made once per class and version and kept for the program's life. Each
// thread keeps the ones it used last in front of the locked table.
struct cLayoutKey
{
    std::type_index m_Class;
    int m_nVersion;
    bool operator<(const cLayoutKey& other) const
    {
        return m_Class != other.m_Class ? m_Class < other.m_Class : m_nVersion < other.m_nVersion;
    }
};

std::mutex g_LayoutLock;
std::map<cLayoutKey, std::unique_ptr<cRecordLayout>>& Layouts()
{
    static std::map<cLayoutKey, std::unique_ptr<cRecordLayout>> s_Layouts;
    return s_Layouts;
}

struct cRecentLayout
{
    const std::type_info* m_pClass = nullptr;
    int m_nVersion = 0;
    const cRecordLayout* m_pLayout = nullptr;
};
constexpr size_t kRecentLayouts = 64;
thread_local cRecentLayout t_aRecent[kRecentLayouts];

cRecentLayout& RecentSlot(const std::type_info& cls, int nVersion)
{
    const size_t nHash =
        std::hash<const void*>()(&cls) ^ static_cast<size_t>(nVersion) * 0x9e3779b97f4a7c15ULL;
    return t_aRecent[(nHash >> 4) % kRecentLayouts];
}

const cRecordLayout* FindLayout(const std::type_info& cls, int nVersion)
{
    cRecentLayout& recent = RecentSlot(cls, nVersion);
    if (recent.m_pClass == &cls && recent.m_nVersion == nVersion)
        return recent.m_pLayout;
    const cRecordLayout* pLayout = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_LayoutLock);
        const auto it = Layouts().find(cLayoutKey{std::type_index(cls), nVersion});
        if (it != Layouts().end())
            pLayout = it->second.get();
    }
    if (pLayout)
        recent = cRecentLayout{&cls, nVersion, pLayout};
    return pLayout;
}
} // namespace

cRecord::~cRecord() = default;

void cRecord::OnVersion(int) {}

void cRecord::RegisterMembers(int)
{
    ClearMembers();
}

cRecord::cOwnLists& cRecord::OwnLists() const
{
    if (!m_spOwnLists)
        m_spOwnLists = std::make_unique<cOwnLists>();
    return *m_spOwnLists;
}

void cRecord::ClearMembers()
{
    cOwnLists& own = OwnLists();
    own.m_vMembers.clear();
    own.m_vStrings.clear();
    own.m_pClass = nullptr;
    m_pLayout = nullptr;
}

void cRecord::RegisterAgain(int nVersion) const
{
    // The class matters as well as the version: a base class's constructor registers the base's
    // members, and the derived class's registration must not be taken for done.
    const std::type_info& cls = typeid(*this);
    if (m_pLayout)
    {
        if (m_pLayout->m_nVersion == nVersion && (m_pLayout->m_pClass == &cls || *m_pLayout->m_pClass == cls))
            return;
    }
    else if (m_spOwnLists && m_spOwnLists->m_pClass && m_spOwnLists->m_nVersion == nVersion &&
             *m_spOwnLists->m_pClass == cls)
        return;

    if (const cRecordLayout* pLayout = FindLayout(cls, nVersion))
    {
        m_pLayout = pLayout;
        m_spOwnLists.reset();
        return;
    }
    // The first object of the class for this version: its own registration, kept for all of them.
    const_cast<cRecord*>(this)->RegisterMembers(nVersion);
    cOwnLists& own = OwnLists();
    own.m_nVersion = nVersion;
    own.m_pClass = &cls;
    if (const cRecordLayout* pLayout = ShareLayout(cls, nVersion))
    {
        m_pLayout = pLayout;
        m_spOwnLists.reset();
    }
}

const cRecordLayout* cRecord::ShareLayout(const std::type_info& cls, int nVersion) const
{
    auto place = [this](const void* p, std::ptrdiff_t& nPlace, bool& bFixed)
    {
        if (IsDiscard(p))
        {
            nPlace = reinterpret_cast<std::ptrdiff_t>(p);
            bFixed = true;
            return true;
        }
        nPlace = static_cast<const char*>(p) - Base();
        bFixed = false;
        return nPlace >= 0 && nPlace < kMaxRecordPlace;
    };
    auto spLayout = std::make_unique<cRecordLayout>();
    spLayout->m_pClass = &cls;
    spLayout->m_nVersion = nVersion;
    spLayout->m_nMemberBytes = 0;
    const cOwnLists& own = OwnLists();
    spLayout->m_vMembers.reserve(own.m_vMembers.size());
    for (const cRecordMember& member : own.m_vMembers)
    {
        const unsigned nBytes =
            member.m_nCount > 0 ? static_cast<unsigned>(member.m_nCount) * member.m_cSize : 0;
        cRecordLayout::cMember shared{0, member.m_nCount, member.m_cSize, false, nBytes};
        if (!place(member.m_lpAddress, shared.m_nPlace, shared.m_bFixed))
            return nullptr;
        spLayout->m_vMembers.push_back(shared);
        spLayout->m_nMemberBytes += nBytes;
    }
    spLayout->m_vStrings.reserve(own.m_vStrings.size());
    for (const cRecordString& entry : own.m_vStrings)
    {
        cRecordLayout::cString shared{0, false};
        if (!place(entry.m_lpString, shared.m_nPlace, shared.m_bFixed))
            return nullptr;
        spLayout->m_vStrings.push_back(shared);
    }
    for (const cRecordLayout::cMember& member : spLayout->m_vMembers)
    {
        if (member.m_nBytes == 0)
            continue;
        if (!spLayout->m_vRuns.empty())
        {
            cRecordLayout::cRun& last = spLayout->m_vRuns.back();
            if (!last.m_bFixed && !member.m_bFixed &&
                last.m_nPlace + static_cast<std::ptrdiff_t>(last.m_nBytes) == member.m_nPlace)
            {
                last.m_nBytes += member.m_nBytes;
                continue;
            }
        }
        spLayout->m_vRuns.push_back(cRecordLayout::cRun{member.m_nPlace, member.m_nBytes, member.m_bFixed});
    }
    spLayout->m_nMembers = static_cast<int>(spLayout->m_vMembers.size());
    spLayout->m_nStrings = static_cast<int>(spLayout->m_vStrings.size());
    MakePieces(*spLayout);
    std::lock_guard<std::mutex> lock(g_LayoutLock);
    // Another thread may have made the same one meanwhile; the first stays.
    auto& pStored = Layouts()[cLayoutKey{std::type_index(cls), nVersion}];
    if (!pStored)
        pStored = std::move(spLayout);
    return pStored.get();
}

int cRecord::GetMemberCount() const
{
    // A shared registration may have come with a copy of another class's object.
    if (m_pLayout || (MemberTotal() == 0 && StringTotal() == 0))
        Register(g_nCurrentVersion);
    return static_cast<int>(MemberTotal());
}

int cRecord::GetStringCount() const
{
    if (m_pLayout || (MemberTotal() == 0 && StringTotal() == 0))
        Register(g_nCurrentVersion);
    return static_cast<int>(StringTotal());
}

void cRecord::AddMember(void* p, int nCount, int nSize)
{
    OwnLists().m_vMembers.push_back(cRecordMember{this, p, nCount, static_cast<unsigned char>(nSize)});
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
    OwnLists().m_vStrings.push_back(cRecordString{this, p});
}

void cRecord::Read(FILE* fp)
{
    Register(g_nReadVersion);
    if (fp && !IsRecordFileDamaged(fp) && !ReadInPlace(fp))
    {
        int nStrings = 0;
        if (ReadMembersAside(fp, nStrings))
            ReadStrings(fp, nStrings);
        else if (!IsRecordFileDamaged(fp))
        {
            if (ReadInt32(fp, nStrings))
                ReadStrings(fp, nStrings);
            else
                MarkRecordFileDamaged(fp);
        }
    }
    if (g_bStripCR)
        StripRegisteredStrings();
    if (g_nCurrentVersion != g_nReadVersion)
        Register(g_nCurrentVersion);
}

inline bool cRecord::ReadInPlace(FILE* fp)
{
    // The common record: the stored members are the registered ones and the stream's buffer holds
    // their count, their bytes and the string count after them, so the members are copied from
    // there, as the reading aside would have copied them.
    if (!m_pLayout)
        return false;
    const cRecordLayout& layout = *m_pLayout;
    const size_t nKnownBytes = layout.m_nMemberBytes;
    const unsigned char* p = win_stream_peek(fp, 8 + nKnownBytes);
    if (!p)
        return false;
    int32_t nCount = 0;
    std::memcpy(&nCount, p, 4);
    if (nCount != layout.m_nMembers)
        return false;
    CopyMembersIn(layout, Base(), p + 4);
    std::memcpy(&nCount, p + 4 + nKnownBytes, 4);
    win_stream_skip(fp, 8 + nKnownBytes);
    if (nCount > layout.m_nStrings)
    {
        ReadStrings(fp, nCount);
        return true;
    }
    // Nearly every string of a record is empty: its length word is taken here.
    char* pBase = Base();
    for (int i = 0; i < nCount; ++i)
    {
        const cRecordLayout::cString& str = layout.m_vStrings[static_cast<size_t>(i)];
        std::string* pTarget = str.m_bFixed ? reinterpret_cast<std::string*>(str.m_nPlace)
                                            : reinterpret_cast<std::string*>(pBase + str.m_nPlace);
        if (const unsigned char* q = win_stream_peek(fp, 4))
        {
            int32_t nLength = 0;
            std::memcpy(&nLength, q, 4);
            if (nLength == 1)
            {
                pTarget->clear();
                win_stream_skip(fp, 4);
                continue;
            }
        }
        if (!ReadOneString(fp, pTarget))
        {
            MarkRecordFileDamaged(fp);
            break;
        }
    }
    return true;
}

bool cRecord::ReadMembersAside(FILE* fp, int& nStrings)
{
    int nStored = 0;
    if (!ReadInt32(fp, nStored))
    {
        MarkRecordFileDamaged(fp);
        return false;
    }
    const int nRegistered = static_cast<int>(MemberTotal());
    const int nKnown = nStored < nRegistered ? nStored : nRegistered;

    // Read aside first, in one piece, so that a member cut off by the end of the file keeps its value
    // while those before it take theirs. The string count comes along unless surplus members follow.
    size_t nKnownBytes = 0;
    if (m_pLayout && nKnown == nRegistered)
        nKnownBytes = m_pLayout->m_nMemberBytes;
    else
        for (int i = 0; i < nKnown; ++i)
            nKnownBytes += MemberAt(static_cast<size_t>(i)).m_nBytes;
    const bool bWithCount = nStored <= nRegistered;
    {
        const size_t nWanted = nKnownBytes + (bWithCount ? 4 : 0);
        cRecordBuffer buffer(nWanted);
        const size_t nRead = nWanted == 0 ? 0 : _fread_nolock(buffer.Data(), 1, nWanted, fp);
        const unsigned char* pSource = buffer.Data();
        if (m_pLayout && nKnown == nRegistered && nRead >= nKnownBytes)
        {
            char* pBase = Base();
            for (const cRecordLayout::cRun& run : m_pLayout->m_vRuns)
            {
                void* pTarget = run.m_bFixed ? reinterpret_cast<void*>(run.m_nPlace) : pBase + run.m_nPlace;
                CopyMemberBytes(pTarget, pSource, run.m_nBytes);
                pSource += run.m_nBytes;
            }
        }
        else
        {
            size_t nPos = 0;
            for (int i = 0; i < nKnown; ++i)
            {
                const cMemberView member = MemberAt(static_cast<size_t>(i));
                if (nRead - nPos < member.m_nBytes)
                    break;
                if (member.m_nBytes)
                    std::memcpy(member.m_lpAddress, buffer.Data() + nPos, member.m_nBytes);
                nPos += member.m_nBytes;
            }
        }
        if (nRead != nWanted)
        {
            MarkRecordFileDamaged(fp);
            return false;
        }
        if (bWithCount)
        {
            int32_t nCount = 0;
            std::memcpy(&nCount, buffer.Data() + nKnownBytes, 4);
            nStrings = nCount;
            return true;
        }
    }
    // More members stored than this version registers: no writer of this version wrote the file (a
    // count changed by damage, or a later version's record), so where its members end cannot be
    // told. The file is damaged; its loader refuses it as any other damaged file.
    WriteReport("cRecord::Read : %d members stored, %d known at version %d", nStored, nRegistered,
                g_nReadVersion);
    MarkRecordFileDamaged(fp);
    return false;
}

void cRecord::ReadStrings(FILE* fp, int nStored)
{
    const int nRegistered = static_cast<int>(StringTotal());
    if (nStored > nRegistered)
    {
        // More strings stored than registered: damage, as more members are.
        WriteReport("cRecord::Read : %d strings stored, %d known at version %d", nStored, nRegistered,
                    g_nReadVersion);
        MarkRecordFileDamaged(fp);
        return;
    }
    for (int i = 0; i < nStored; ++i)
        if (!ReadOneString(fp, StringAt(static_cast<size_t>(i))))
        {
            MarkRecordFileDamaged(fp);
            return;
        }
}

void cRecord::Write(FILE* fp)
{
    Register(g_nCurrentVersion);
    if (!fp)
        return;
    const size_t nMembers = MemberTotal(), nStrings = StringTotal();
    // The whole record is put together first and written in one piece.
    size_t nBytes = 8;
    if (m_pLayout)
        nBytes += m_pLayout->m_nMemberBytes;
    else
        for (size_t i = 0; i < nMembers; ++i)
            nBytes += MemberAt(i).m_nBytes;
    // The lengths up to the first zero byte, as the reader will see them; measured once.
    constexpr size_t kKeptLengths = 8;
    size_t anText[kKeptLengths];
    for (size_t i = 0; i < nStrings; ++i)
    {
        const size_t nText = std::strlen(StringAt(i)->c_str());
        if (i < kKeptLengths)
            anText[i] = nText;
        nBytes += 4 + (nText > 0 ? nText + 1 : 0);
    }
    cRecordBuffer buffer(nBytes);
    unsigned char* p = buffer.Data();
    const int32_t nMemberCount = static_cast<int32_t>(nMembers);
    std::memcpy(p, &nMemberCount, 4);
    p += 4;
    if (m_pLayout)
    {
        const char* pBase = Base();
        for (const cRecordLayout::cRun& run : m_pLayout->m_vRuns)
        {
            const void* pSource =
                run.m_bFixed ? reinterpret_cast<const void*>(run.m_nPlace) : pBase + run.m_nPlace;
            CopyMemberBytes(p, pSource, run.m_nBytes);
            p += run.m_nBytes;
        }
    }
    else
        for (size_t i = 0; i < nMembers; ++i)
        {
            const cMemberView member = MemberAt(i);
            if (member.m_nBytes)
                std::memcpy(p, member.m_lpAddress, member.m_nBytes);
            p += member.m_nBytes;
        }
    const int32_t nStringCount = static_cast<int32_t>(nStrings);
    std::memcpy(p, &nStringCount, 4);
    p += 4;
    for (size_t i = 0; i < nStrings; ++i)
    {
        // Up to the first zero byte, as the reader will see it; written whole whatever its length.
        const std::string& str = *StringAt(i);
        const size_t nText = i < kKeptLengths ? anText[i] : std::strlen(str.c_str());
        const int32_t nLength = static_cast<int32_t>(nText + 1);
        std::memcpy(p, &nLength, 4);
        p += 4;
        if (nText > 0)
        {
            std::memcpy(p, str.c_str(), nText + 1);
            p += nText + 1;
        }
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
    if (m_pLayout)
    {
        char* pBase = Base();
        for (const cRecordLayout::cRun& run : m_pLayout->m_vRuns)
            std::memset(run.m_bFixed ? reinterpret_cast<void*>(run.m_nPlace) : pBase + run.m_nPlace, 0,
                        run.m_nBytes);
    }
    else
        for (size_t i = 0; i < MemberTotal(); ++i)
        {
            const cMemberView member = MemberAt(i);
            if (member.m_nBytes)
                std::memset(member.m_lpAddress, 0, member.m_nBytes);
        }
    for (size_t i = 0; i < StringTotal(); ++i)
        StringAt(i)->clear();
}

void cRecord::Copy(const cRecord& src)
{
    if (&src == this)
        return;
    Register(g_nCurrentVersion);
    src.Register(g_nCurrentVersion);
    const size_t nMembers = std::min(MemberTotal(), src.MemberTotal());
    for (size_t i = 0; i < nMembers; ++i)
    {
        const cMemberView target = MemberAt(i), source = src.MemberAt(i);
        const size_t nTarget =
            target.m_nCount > 0 ? static_cast<size_t>(target.m_nCount) * target.m_cSize : 0;
        const size_t nSource =
            source.m_nCount > 0 ? static_cast<size_t>(source.m_nCount) * source.m_cSize : 0;
        const size_t nBytes = std::min(nTarget, nSource);
        if (nBytes)
            std::memmove(target.m_lpAddress, source.m_lpAddress, nBytes);
    }
    const size_t nStrings = std::min(StringTotal(), src.StringTotal());
    for (size_t i = 0; i < nStrings; ++i)
        *StringAt(i) = *src.StringAt(i);
}

int cRecord::Compare(cRecord& a, cRecord& b)
{
    a.Register(g_nCurrentVersion);
    b.Register(g_nCurrentVersion);
    a.OnVersion(g_nCurrentVersion);
    b.OnVersion(g_nCurrentVersion);
    if (a.MemberTotal() != b.MemberTotal() || a.StringTotal() != b.StringTotal())
        return 0;

    for (size_t i = 0; i < a.MemberTotal(); ++i)
    {
        const cMemberView ma = a.MemberAt(i);
        const cMemberView mb = b.MemberAt(i);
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

    for (size_t i = 0; i < a.StringTotal(); ++i)
    {
        if (lstrcmpA(a.StringAt(i)->c_str(), b.StringAt(i)->c_str()) != 0)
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
    for (size_t i = 0; i < StringTotal(); ++i)
        std::erase(*StringAt(i), '\r');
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
    AttachStreamBuffer(fp);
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
    AttachStreamBuffer(fp);
    WriteInt32(fp, g_nCurrentVersion);
    if (std::ferror(fp))
    {
        CloseBufferedFile(fp);
        return nullptr;
    }
    return fp;
}

long long RecordFileLength(FILE* fp)
{
    if (!fp)
        return -1;
    // The file's own length where the stream has a file under it: the seek to the end below would
    // throw away the stream's buffer, and the seek back read it all again.
    const long long nLength = _filelengthi64(_fileno(fp));
    if (nLength >= 0)
        return nLength;
    const long nPos = std::ftell(fp);
    if (nPos < 0 || std::fseek(fp, 0, SEEK_END) != 0)
        return -1;
    const long nEnd = std::ftell(fp);
    std::fseek(fp, nPos, SEEK_SET);
    return nEnd;
}

void CloseRecordFile(FILE* fp)
{
    if (fp)
        CloseBufferedFile(fp);
}

FILE* BeginSaveFile(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return nullptr;
    const std::string strTemp = TemporaryPathFor(pszPath);
    // What an interrupted save left goes first, so that a save that cannot even start leaves no
    // part of an older one behind.
    win_remove(strTemp.c_str());
    FILE* fp = win_fopen(strTemp.c_str(), "wb");
    if (fp)
        AttachStreamBuffer(fp);
    return fp;
}

namespace
{
int FinishSave(FILE* fp, const char* pszPath, bool bCommit)
{
    if (!fp)
        return 0;
    const std::string strTemp = TemporaryPathFor(pszPath ? pszPath : "");
    // Every byte reaches the disk under the temporary name before the name of the file is moved
    // onto it: the file's own name holds the whole old file until the one rename gives it the whole
    // new one, whenever the program or the machine stops (a rename that the disk has not kept yet
    // leaves the old file).
    bool bWritten = bCommit && std::fflush(fp) == 0 && !std::ferror(fp) && _commit(_fileno(fp)) == 0;
    if (CloseBufferedFile(fp) != 0)
        bWritten = false;
    if (!pszPath || !*pszPath)
        return 0;
    if (bWritten && MoveFileExA(strTemp.c_str(), pszPath, MOVEFILE_REPLACE_EXISTING))
        return 1;
    win_remove(strTemp.c_str());
    return 0;
}
} // namespace

int EndSaveFile(FILE* fp, const char* pszPath)
{
    return FinishSave(fp, pszPath, true);
}

void CancelSaveFile(FILE* fp, const char* pszPath)
{
    FinishSave(fp, pszPath, false);
}

FILE* BeginSaveRecordFile(const char* pszPath)
{
    FILE* fp = BeginSaveFile(pszPath);
    if (!fp)
        return nullptr;
    WriteInt32(fp, g_nCurrentVersion);
    if (std::ferror(fp))
    {
        CancelSaveFile(fp, pszPath);
        return nullptr;
    }
    return fp;
}

int EndSaveRecordFile(FILE* fp, const char* pszPath)
{
    return EndSaveFile(fp, pszPath);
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
