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
// are never copied from another object: cRecord's copy constructor leaves the copy unregistered and
// its assignment leaves the target's registration as it is. Every operation that walks the members
// (Read, Write, Load, Save, Clear, Copy, Compare, StripCR) registers first, so a defaulted copy
// constructor or assignment in a derived class cannot leave an address that points into the
// source.
//
// Damaged files: the reader never writes outside the registered members, never allocates more than
// the rest of the file could hold, and always returns. On damage (a count or a length cut off by the
// end of the file, a negative count or length, a length or list count larger than what remains) it
// stops: the rest of the file is skipped, every later read from the same file gets nothing, and
// IsRecordFileDamaged reports it. Members not yet read keep their values. A stored member count above
// the registered one is reported as a bad index ("err V[%d] ( %d , %d )" and the closing request, as
// the checked access does) and each extra member's bytes (the size of the first member, as a writer
// with the same first member would have written them) are read and thrown away; extra strings are
// reported the same way and skipped. A string without a zero byte keeps all its bytes.
#pragma once

#include "common/checked_vector.h"

#include <cstdio>
#include <cstddef>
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
    };
    struct cString
    {
        std::ptrdiff_t m_nPlace;
        bool m_bFixed;
    };
    const std::type_info* m_pClass;
    int m_nVersion;
    std::vector<cMember> m_vMembers;
    std::vector<cString> m_vStrings;
};

class cRecord
{
public:
    cRecord() = default;
    cRecord(const cRecord&) {}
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
    void Register(int nVersion) const;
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
    };
    size_t MemberTotal() const { return m_pLayout ? m_pLayout->m_vMembers.size() : m_vMembers.size(); }
    size_t StringTotal() const { return m_pLayout ? m_pLayout->m_vStrings.size() : m_vStrings.size(); }
    cMemberView MemberAt(size_t i) const
    {
        if (!m_pLayout)
            return {m_vMembers[i].m_lpAddress, m_vMembers[i].m_nCount, m_vMembers[i].m_cSize};
        const cRecordLayout::cMember& member = m_pLayout->m_vMembers[i];
        return {member.m_bFixed ? reinterpret_cast<void*>(member.m_nPlace) : Base() + member.m_nPlace,
                member.m_nCount, member.m_cSize};
    }
    std::string* StringAt(size_t i) const
    {
        if (!m_pLayout)
            return m_vStrings[i].m_lpString;
        const cRecordLayout::cString& str = m_pLayout->m_vStrings[i];
        return str.m_bFixed ? reinterpret_cast<std::string*>(str.m_nPlace)
                            : reinterpret_cast<std::string*>(Base() + str.m_nPlace);
    }
    char* Base() const { return reinterpret_cast<char*>(const_cast<cRecord*>(this)); }
    // The own lists as a shared registration, when every member is the object's own or a discard.
    const cRecordLayout* ShareLayout(const std::type_info& cls, int nVersion) const;
    void AddMember(void* p, int nCount, int nSize);
    void ReadMembers(FILE* fp);
    void ReadStrings(FILE* fp);
    void StripRegisteredStrings();

    // Mutable: registering a record that is otherwise only read (the source of Copy, an element of a
    // list being written) changes nothing but these lists.
    mutable cVector<cRecordMember> m_vMembers;
    mutable cVector<cRecordString> m_vStrings;
    // The shared registration in use; null while the own lists are.
    mutable const cRecordLayout* m_pLayout = nullptr;
    // What Register built the own lists for (a class whose members could not be shared); a null
    // class when they came from a direct call.
    mutable int m_nListVersion = 0;
    mutable const std::type_info* m_pListClass = nullptr;
};

// Opens a record file for reading and reads its version word into g_nReadVersion. A null or empty
// path opens "err". Null when the file cannot be opened.
FILE* OpenRecordFile(const char* pszPath);
// Creates a record file and writes g_nCurrentVersion as its version word. Null on failure.
FILE* CreateRecordFile(const char* pszPath);
// Closes the file unless it is null.
void CloseRecordFile(FILE* fp);

// For savers that write more than one record: BeginSaveRecordFile creates a temporary file beside
// the target (with the version word); EndSaveRecordFile closes it and, when everything was written,
// renames it over the target. On failure the temporary file is removed and the target left as it
// was; the result is 1 on success, else 0.
FILE* BeginSaveRecordFile(const char* pszPath);
int EndSaveRecordFile(FILE* fp, const char* pszPath);

// True when reading the file ran into its end or into damage (see above); loaders use it to report
// a damaged file.
bool IsRecordFileDamaged(FILE* fp);
// Gives up on the rest of a file being read: every later read from it gets nothing.
void MarkRecordFileDamaged(FILE* fp);

// Reads a list count for elements of at least nMinElementBytes each. False (and the file marked
// damaged) when the count cannot be read, is negative or is more than the rest of the file holds.
bool ReadRecordCount(FILE* fp, int& nCount, int nMinElementBytes);
void WriteRecordCount(FILE* fp, int nCount);

// The smallest record on disk: its two counts.
constexpr int kMinRecordBytes = 8;

// Reads a list: its count, then each element built as T's default (registered for the current
// version, with its defaults) and read with its virtual Read. On damage the list keeps the elements
// read whole before it.
template <class T> void ReadRecordVector(cVector<T>& v, FILE* fp)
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

// Writes a list: its count, then each element with its virtual Write. Not const: writing registers
// each element, and a class's Write may bring its element up to date first.
template <class T> void WriteRecordVector(cVector<T>& v, FILE* fp)
{
    WriteRecordCount(fp, v.Count());
    for (T& element : v)
        element.Write(fp);
}
