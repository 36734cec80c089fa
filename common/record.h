// cRecord: the base of every saved record, and the record file framing.
//
// A record describes its saved members once, in RegisterMembers (version); one generic reader and one
// generic writer move exactly those members between memory and a file. The reader registers what the
// file's version had, reads it and registers again for the current version, so every older file
// stays readable.
//
// File layout (little-endian): a record file starts with the 32-bit version word. A record is a
// 32-bit count of numeric members, their raw bytes in registration order, a 32-bit count of strings
// and each string as a 32-bit length including its terminating zero (1 = empty, nothing follows)
// and that many bytes. A list is a 32-bit count and its elements. A class's Read and Write
// overrides append their extras after the base record.
//
// How a derived class is written:
//
//     class cEdThing : public cRecord
//     {
//     public:
//         cEdThing() { Register(g_nCurrentVersion); SetDefault(); }
//         cEdThing(const cEdThing& src) : cRecord(src), m_nValue(src.m_nValue), m_strName(src.m_strName)
//         {
//             Register(g_nCurrentVersion);
//         }
//         cEdThing& operator=(const cEdThing& src) = default;   // member-wise, see below
//
//         void RegisterMembers(int nVersion) override
//         {
//             ClearMembers();
//             AddInt(&m_nValue);
//             if (nVersion < 130)
//                 AddInt(&g_nDiscard);          // a field that version 130 dropped
//             AddString(&m_strName);
//         }
//         void SetDefault() { Clear(); m_nValue = 1; }
//
//         int m_nValue;
//         std::string m_strName;
//     };
//
// What a class registers depends on the file version alone, and every member it registers is the
// object's own (or one of the discards below). So a class's registration for a version is made once,
// the first time an object of the class is registered for it, and kept as the members' places in the
// object; every object of the class then shares it. Register (nVersion) gives the object that
// shared registration (or keeps it, when it has it already), without building any list of its own.
// Constructors register this way (as above), so an object costs no allocation for its lists. A
// class that registered anything else would keep lists of its own in every object, as a direct
// call does.
//
// A direct call of RegisterMembers builds the object's own lists, for code that inspects the
// registration of one version (GetMemberCount); the next operation that walks the members registers
// again for the version it needs. The own lists hold addresses of the record's own members, so they
// are never copied from another object: cRecord's copy constructor gives the copy only the source's
// shared registration (places, not addresses; its class is checked before use) and its assignment
// leaves the target's registration as it is. Every operation that walks the members
// (Read, Write, Load, Save, Clear, Copy, Compare, StripCR) registers first, so a defaulted copy
// constructor or assignment in a derived class cannot leave an address that points into the
// source.
//
// Damaged files: the reader never writes outside the registered members, never allocates more than
// the rest of the file could hold, and always returns. On damage (a count or a length cut off by the
// end of the file, a negative count or length, a length or list count larger than what remains) it
// stops: the rest of the file is skipped, every later read from the same file gets nothing, and
// IsRecordFileDamaged reports it. Members not yet read keep their values. A stored member or string
// count above the registered one is damage too (with a line in the report): no writer of the file's
// version stored it, and where the extra members end cannot be told, so the file is given up rather
// than its loader closing the program over it. A string without a zero byte keeps all its bytes.
#pragma once

#include "common/checked_vector.h"

#include <wincrt.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// The version word of the record file opened for reading last; every Read tests it.
extern int g_nReadVersion;
// The version this build writes (779); statically set so that records built before main register
// for it.
extern int g_nCurrentVersion;
// When set (the game), Read removes every carriage return from the strings it reads.
extern bool g_bStripCR;

// Registered by old-version registrations in the place of fields the current version dropped, so
// that the reader consumes their bytes. Never registered for the current version, so never written.
extern std::string g_strDiscard;
extern int g_nDiscard;
extern short g_shDiscard;

// Set once at start-up, before any record file is opened.
void SetRecordVersion(int nVersion, bool bStripCR);

class cRecord;

struct cRecordMember
{
    cRecord* m_lpOwner;
    void* m_lpAddress;
    int m_nCount;
    unsigned char m_cSize; // 1, 2, 4 or 8
};

struct cRecordString
{
    cRecord* m_lpOwner;
    std::string* m_lpString;
};

// A class's registration for one version, shared by its objects: each member's place as an offset
// from the object's record part, or a fixed address (the discards).
struct cRecordLayout
{
    struct cMember
    {
        std::ptrdiff_t m_nPlace;
        int m_nCount;
        unsigned char m_cSize;
        bool m_bFixed;
        // Count x size: the member's bytes in a file (0 for a count below 1).
        unsigned m_nBytes;
    };
    struct cString
    {
        std::ptrdiff_t m_nPlace;
        bool m_bFixed;
    };
    const std::type_info* m_pClass;
    int m_nVersion;
    // Members that follow each other in the object as they do in the file, taken together: a record
    // moves its numeric members in a few copies instead of one per member.
    struct cRun
    {
        std::ptrdiff_t m_nPlace;
        size_t m_nBytes;
        bool m_bFixed;
    };
    // The runs as copies of a fixed width: each run of n bytes is one piece when n is a width, else
    // two that overlap inside the run (both carry the same bytes there), or more for a long run. No
    // piece reaches outside its run, so the bytes between members are never written. Ordered by
    // width, widest first; the copy of a record is then a few loops without a branch on the length.
    struct cPiece
    {
        uint32_t m_nTarget; // from the object's record part
        uint32_t m_nSource; // from the first member's bytes in the file
    };
    static constexpr size_t kPieceWidths = 5; // 16, 8, 4, 2 and 1 bytes
    std::vector<cMember> m_vMembers;
    std::vector<cString> m_vStrings;
    std::vector<cRun> m_vRuns;
    std::vector<cPiece> m_vPieces;
    // The end of each width's pieces in m_vPieces; all zero when the runs are not copied as pieces
    // (a discard among them, or members sharing bytes, where the run written last must win).
    uint32_t m_anPieceEnds[kPieceWidths];
    bool m_bPieces;
    // The bytes of all numeric members together.
    size_t m_nMemberBytes;
    // m_vMembers.size() and m_vStrings.size(), kept as the counts a stored count is compared with.
    int m_nMembers;
    int m_nStrings;
};

class cRecord
{
public:
    cRecord() = default;
    // A copy takes the source's shared registration (member places, valid in any object of the same
    // class), never its own lists; the copy's class is checked by the next Register as always.
    cRecord(const cRecord& src) : m_pLayout(src.m_pLayout) {}
    cRecord& operator=(const cRecord&) { return *this; }
    virtual ~cRecord();

    // A hook called with the current version by Compare on both records; empty in every class.
    virtual void OnVersion(int nVersion);
    // Rebuilds both lists for a file version: ClearMembers, then the members in file order.
    virtual void RegisterMembers(int nVersion);
    virtual void Read(FILE* fp);
    virtual void Write(FILE* fp);

    // 1 when the file could be opened (whatever it held), 0 otherwise; the caller reports.
    int Load(const char* pszPath);
    // Writes the whole file aside and puts it in place of the old one only when every byte reached
    // the disk: 0 on any failure, with the old file untouched.
    int Save(const char* pszPath);
    // Loads the newest numbered file "<path with the extension>_NNN" (999 down to 000).
    int LoadLatest(const char* pszPath, const char* pszExtension);

    // Zeroes every registered member and empties every registered string.
    void Clear();
    // Copies the registered members and strings of a record of the same class.
    void Copy(const cRecord& src);
    // 1 when equal: the first element of each numeric member (arrays beyond it are not compared)
    // and every string.
    static int Compare(cRecord& a, cRecord& b);
    // Removes every carriage return from every registered string.
    void StripCR();

    // The registration in use: the object's own lists after a direct RegisterMembers, else the
    // shared one of the current version.
    int GetMemberCount() const;
    int GetStringCount() const;

protected:
    // Gives the object its class's registration for the version, unless it has it already.
    void Register(int nVersion) const
    {
        // Every read, write and copy asks; nearly always the object has its registration already.
        if (m_pLayout && m_pLayout->m_nVersion == nVersion && m_pLayout->m_pClass == &typeid(*this))
            return;
        RegisterAgain(nVersion);
    }
    // Register (nVersion) for a constructor of T, the class whose objects it builds most (every cell
    // and flow a stage file reads): the registration that T's constructor gave last is taken, when it
    // is the one for this object and version, without looking it up. Registrations are kept for the
    // program's life, so the one kept here stays valid.
    template <class T> void RegisterLikeLast(int nVersion) const
    {
        static std::atomic<const cRecordLayout*> s_pLast{nullptr};
        const cRecordLayout* pLast = s_pLast.load(std::memory_order_acquire);
        if (pLast && pLast->m_nVersion == nVersion && pLast->m_pClass == &typeid(*this) && !m_spOwnLists)
        {
            m_pLayout = pLast;
            return;
        }
        Register(nVersion);
        if (m_pLayout)
            s_pLast.store(m_pLayout, std::memory_order_release);
    }
    void ClearMembers();
    void AddByte(void* p, int nCount = 1);
    void AddShort(void* p, int nCount = 1);
    void AddInt(void* p, int nCount = 1);
    void AddDouble(void* p, int nCount = 1);
    void AddString(std::string* p);

private:
    struct cMemberView
    {
        void* m_lpAddress;
        int m_nCount;
        unsigned char m_cSize;
        size_t m_nBytes;
    };
    // The lists a record builds for itself: after a direct RegisterMembers, or for a class whose
    // registration could not be shared. Kept apart, so that the many records that share their class's
    // registration carry one pointer for them and nothing else.
    struct cOwnLists
    {
        cVector<cRecordMember> m_vMembers;
        cVector<cRecordString> m_vStrings;
        // What Register built them for; a null class when they came from a direct call.
        int m_nVersion = 0;
        const std::type_info* m_pClass = nullptr;
    };

    size_t MemberTotal() const
    {
        return m_pLayout ? m_pLayout->m_vMembers.size() : m_spOwnLists ? m_spOwnLists->m_vMembers.size() : 0;
    }
    size_t StringTotal() const
    {
        return m_pLayout ? m_pLayout->m_vStrings.size() : m_spOwnLists ? m_spOwnLists->m_vStrings.size() : 0;
    }
    cMemberView MemberAt(size_t i) const
    {
        if (!m_pLayout)
        {
            const cRecordMember& member = m_spOwnLists->m_vMembers[i];
            return {member.m_lpAddress, member.m_nCount, member.m_cSize,
                    member.m_nCount > 0 ? static_cast<size_t>(member.m_nCount) * member.m_cSize : 0};
        }
        const cRecordLayout::cMember& member = m_pLayout->m_vMembers[i];
        return {member.m_bFixed ? reinterpret_cast<void*>(member.m_nPlace) : Base() + member.m_nPlace,
                member.m_nCount, member.m_cSize, member.m_nBytes};
    }
    std::string* StringAt(size_t i) const
    {
        if (!m_pLayout)
            return m_spOwnLists->m_vStrings[i].m_lpString;
        const cRecordLayout::cString& str = m_pLayout->m_vStrings[i];
        return str.m_bFixed ? reinterpret_cast<std::string*>(str.m_nPlace)
                            : reinterpret_cast<std::string*>(Base() + str.m_nPlace);
    }
    char* Base() const { return reinterpret_cast<char*>(const_cast<cRecord*>(this)); }
    // The own lists as a shared registration, when every member is the object's own or a discard.
    const cRecordLayout* ShareLayout(const std::type_info& cls, int nVersion) const;
    void AddMember(void* p, int nCount, int nSize);
    // Reads the whole record from the stream's buffer when the buffer holds its members and string
    // count and the stored member count is the registered one: false (nothing read) otherwise.
    bool ReadInPlace(FILE* fp);
    // Reads the members of a record whose bytes are read aside first (another member count, or
    // bytes that the stream's buffer does not hold) and, when no surplus members lie between, the
    // string count after them in the same piece: true (and nStrings set) when it did.
    bool ReadMembersAside(FILE* fp, int& nStrings);
    void ReadStrings(FILE* fp, int nStored);
    void StripRegisteredStrings();

    cOwnLists& OwnLists() const;
    void RegisterAgain(int nVersion) const;

    // Mutable: registering a record that is otherwise only read (the source of Copy, an element of a
    // list being written) changes nothing but these. The shared registration in use; null while the
    // own lists are.
    mutable const cRecordLayout* m_pLayout = nullptr;
    mutable std::unique_ptr<cOwnLists> m_spOwnLists;
};

// Opens a record file for reading and reads its version word into g_nReadVersion. A null or empty
// path opens "err". Null when the file cannot be opened. A record file has a large buffer of its
// own: close it with CloseRecordFile (EndSaveRecordFile for BeginSaveRecordFile), never fclose.
FILE* OpenRecordFile(const char* pszPath);
// Creates a record file and writes g_nCurrentVersion as its version word. Null on failure.
FILE* CreateRecordFile(const char* pszPath);
// Closes the file unless it is null.
void CloseRecordFile(FILE* fp);
// The length in bytes of an open file, wherever it is being read; -1 when it cannot tell.
long long RecordFileLength(FILE* fp);

// For savers that write more than one record: BeginSaveRecordFile creates a temporary file beside
// the target (with the version word); EndSaveRecordFile closes it and, when everything was written,
// renames it over the target. On failure the temporary file is removed and the target left as it
// was; the result is 1 on success, else 0.
FILE* BeginSaveRecordFile(const char* pszPath);
int EndSaveRecordFile(FILE* fp, const char* pszPath);

// True when reading the file ran into its end or into damage (see above); loaders use it to report
// a damaged file. Inline: the readers ask it before and after nearly every piece they read.
inline bool IsRecordFileDamaged(FILE* fp)
{
    return fp && win_stream_ended(fp);
}
// Gives up on the rest of a file being read: every later read from it gets nothing.
void MarkRecordFileDamaged(FILE* fp);

// Reads a list count for elements of at least nMinElementBytes each. False (and the file marked
// damaged) when the count cannot be read, is negative or is more than the rest of the file holds.
bool ReadRecordCount(FILE* fp, int& nCount, int nMinElementBytes);
void WriteRecordCount(FILE* fp, int nCount);

// The smallest record on disk: its two counts.
constexpr int kMinRecordBytes = 8;

// The list of ReadRecordVector below when its count is not a zero in the stream's buffer. Apart, and
// never inlined, so that the empty list (most lists of a file) costs only the test.
template <class T, class TAllocator>
[[gnu::noinline]] void ReadRecordElements(cVector<T, TAllocator>& v, FILE* fp)
{
    v.clear();
    int nCount = 0;
    if (!ReadRecordCount(fp, nCount, kMinRecordBytes))
        return;
    // The count is at most what the rest of the file can hold, so reserving it whole is safe.
    v.reserve(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        v.emplace_back();
        v.back().Read(fp);
        if (IsRecordFileDamaged(fp))
        {
            v.pop_back();
            return;
        }
    }
}

// Reads a list: its count, then each element built as T's default (registered for the current
// version, with its defaults) and read with its virtual Read. On damage the list keeps the elements
// read whole before it.
template <class T, class TAllocator> inline void ReadRecordVector(cVector<T, TAllocator>& v, FILE* fp)
{
    // Most lists of a file are empty: their count is taken from the stream's buffer.
    if (fp != nullptr && !win_stream_ended(fp))
        if (const unsigned char* p = win_stream_peek(fp, 4))
        {
            uint32_t nCount = 0;
            std::memcpy(&nCount, p, 4);
            if (nCount == 0)
            {
                v.clear();
                win_stream_skip(fp, 4);
                return;
            }
        }
    ReadRecordElements(v, fp);
}

// Writes a list: its count, then each element with its virtual Write. Not const: writing registers
// each element, and a class's Write may bring its element up to date first.
template <class T, class TAllocator> void WriteRecordVector(cVector<T, TAllocator>& v, FILE* fp)
{
    WriteRecordCount(fp, v.Count());
    for (T& element : v)
        element.Write(fp);
}
