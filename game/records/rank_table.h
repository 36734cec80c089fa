// The ranking of one place (a world or a stage): five tables, one per ranking kind (score, time left,
// clear time, HP left, SP left), each of 20 named results.
//
// Layout: the list's record (no members, no strings), a 32-bit table count, then each table: its
// record (the order flag), a 32-bit entry count and each entry's record (used flag, value; name).
// Files before 181 are brought to five tables, and tables 3 and 4 rank higher values first. Whatever a
// file holds, a read list has at least five tables (the missing kinds new and ranked as in a new
// list; tables beyond five are kept from 181 on) and every table exactly 20 entries.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

#include <string>

class cRankEntry : public cRecord
{
public:
    int m_nUsed; // 0: an empty row
    std::string m_strName;
    int m_nValue;

    cRankEntry();
    cRankEntry(const cRankEntry& src);
    cRankEntry& operator=(const cRankEntry& src);
    bool operator==(const cRankEntry& other) const;

    void RegisterMembers(int nVersion) override;
};

class cRankTable : public cRecord
{
public:
    static constexpr int kEntryCount = 20;

    int m_nDescending; // 1: higher values rank first; 0: lower values first
    cVector<cRankEntry> m_vEntry;

    cRankTable();
    cRankTable(const cRankTable& src);
    cRankTable& operator=(const cRankTable& src);
    bool operator==(const cRankTable& other) const;

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;

    // Order flag 0 and exactly 20 entries, the added ones cleared.
    void Reset();
    // The row a value would take (below the equal values already there), or -1.
    int FindPos(int nValue) const;
    // Enters a result where it ranks; the table keeps its length, so a value that does not rank
    // leaves it unchanged.
    void Insert(const char* pszName, int nValue);
};

class cRankTableList : public cRecord
{
public:
    static constexpr int kTableCount = 5;

    cVector<cRankTable> m_vTable;

    cRankTableList();
    cRankTableList(const cRankTableList& src);
    cRankTableList& operator=(const cRankTableList& src);
    bool operator==(const cRankTableList& other) const { return m_vTable == other.m_vTable; }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;

    // Five tables of 20 empty entries; the clear-time table ranks lower values first.
    void Reset();
};
