// Ranking tables: where a value ranks and what an insertion leaves, and ranking files of every shape
// a file can take (old ones, short ones, long ones), each read into five tables of 20 rows.
#include "game/records/rank_table.h"

#include "testsupport/byte_builder.h"
#include "project/tests/record_test_files.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{

// The values of the used rows, top first.
std::vector<int> Values(const cRankTable& table)
{
    std::vector<int> vn;
    for (const cRankEntry& entry : table.m_vEntry)
        if (entry.m_nUsed)
            vn.push_back(entry.m_nValue);
    return vn;
}

// Fills the rows directly instead of through Insert, so the tests of Insert do not rest on Insert
// itself. The values must already be in ranking order and no more than the table has rows. The
// names e0, e1 and so on differ from the "new" that is inserted later.
cRankTable TableOf(int nDescending, const std::vector<int>& values)
{
    cRankTable table;
    table.m_nDescending = nDescending;
    for (size_t i = 0; i < values.size(); ++i)
    {
        table.m_vEntry[i].m_nUsed = 1;
        table.m_vEntry[i].m_nValue = values[i];
        table.m_vEntry[i].m_strName = "e" + std::to_string(i);
    }
    return table;
}

std::vector<int> Repeat(int nValue, int nCount)
{
    return std::vector<int>(static_cast<size_t>(nCount), nValue);
}

// One insertion: m_nPos is the row FindPos must give for m_nValue, or -1 when the value does not
// rank, in which case m_vnAfter equals m_vnBefore.
struct cInsertCase
{
    const char* m_pszName;
    int m_nDescending;
    std::vector<int> m_vnBefore;
    int m_nValue;
    int m_nPos;
    std::vector<int> m_vnAfter;
};

TEST(RankTable, FindPosAndInsert)
{
    // Twenty equal values fill the table. Another 100 would rank below them all and finds no row,
    // while 101 takes row 0 and pushes one 100 out, leaving 19.
    std::vector<int> full = Repeat(100, 20);
    std::vector<int> fullAfter = Repeat(100, 19);
    fullAfter.insert(fullAfter.begin(), 101);
    const cInsertCase cases[] = {
        {"an empty table takes the first row", 1, {}, 5, 0, {5}},
        {"higher first", 1, {9, 5, 1}, 6, 1, {9, 6, 5, 1}},
        {"lower first: 900 above 1000", 0, {1000}, 900, 0, {900, 1000}},
        {"an equal value ranks below", 0, {900, 1000}, 900, 1, {900, 900, 1000}},
        {"an equal value ranks below, higher first", 1, {9, 5}, 5, 2, {9, 5, 5}},
        {"the first empty row after the used ones", 1, {9, 5}, 1, 2, {9, 5, 1}},
        {"a full table and a value below all", 1, full, 100, -1, full},
        {"a full table, lower first, a value above all", 0, full, 101, -1, full},
        {"a full table drops its last row", 1, full, 101, 0, fullAfter},
        {"negative values", 1, {-1, -5}, -3, 1, {-1, -3, -5}},
    };
    for (const cInsertCase& c : cases)
    {
        cRankTable table = TableOf(c.m_nDescending, c.m_vnBefore);
        // Asked before the insertion, which changes the table: once 6 stands in 9, 6, 5, 1,
        // another 6 would rank at row 2 instead of 1.
        EXPECT_EQ(table.FindPos(c.m_nValue), c.m_nPos) << c.m_pszName;
        table.Insert("new", c.m_nValue);
        EXPECT_EQ(Values(table), c.m_vnAfter) << c.m_pszName;
        EXPECT_EQ(table.m_vEntry.size(), 20u) << c.m_pszName;
        // For -1 there is no row to look at, and the cast to size_t would turn it into a huge
        // index.
        if (c.m_nPos >= 0)
        {
            EXPECT_EQ(table.m_vEntry[static_cast<size_t>(c.m_nPos)].m_strName, "new") << c.m_pszName;
            EXPECT_EQ(table.m_vEntry[static_cast<size_t>(c.m_nPos)].m_nUsed, 1) << c.m_pszName;
        }
    }

    cRankTable table;
    table.Insert(nullptr, 3);
    EXPECT_EQ(table.m_vEntry[0].m_strName, "") << "no name gives an empty one";
}

// A ranking file: the version word, the list's record, then the tables as given.
class cRankFile
{
public:
    // The list's own record has no members and no strings, so it is just two zero counts after the
    // version.
    explicit cRankFile(int nVersion) { m_Bytes.I32(nVersion).I32(0).I32(0); }
    // Writes the count alone. The tables are appended separately and nothing compares the two,
    // which lets the damaged cases announce more tables than they hold.
    cRankFile& Tables(int nCount)
    {
        m_Bytes.I32(nCount);
        return *this;
    }
    // A table of nEntries rows, row i used with value nFirst + i and name "n<i>".
    cRankFile& Table(int nDescending, int nEntries, int nFirst = 0)
    {
        // One member, the order flag, no strings, then the row count. Each row has two members,
        // used and value, and one string, its name.
        m_Bytes.I32(1).I32(nDescending).I32(0).I32(nEntries);
        for (int i = 0; i < nEntries; ++i)
            m_Bytes.I32(2).I32(1).I32(nFirst + i).I32(1).Str("n" + std::to_string(i));
        return *this;
    }
    // Takes bytes that Table cannot form, such as a name whose stored length has no characters
    // behind it.
    cRankFile& Raw(const std::string& strBytes)
    {
        m_Bytes.Text(strBytes);
        return *this;
    }
    const std::string& Get() const { return m_Bytes; }

private:
    cBytes m_Bytes;
};

class RankFileTest : public cRecordFileTest
{
protected:
    // Reads the bytes as a ranking file into a list that held something else before.
    cRankTableList Read(const std::string& strBytes, bool* lpbDamaged = nullptr)
    {
        WriteBytes("r.rkg", strBytes);
        cRankTableList list;
        // If Read left the old contents in place, this row would show up in the values of table 0.
        list.m_vTable[0].Insert("old", 77);
        FILE* fp = OpenRecordFile("r.rkg");
        EXPECT_NE(fp, nullptr);
        if (!fp)
            return list;
        list.Read(fp);
        // Must be asked while the file is still open, as the answer is looked up by fp.
        if (lpbDamaged)
            *lpbDamaged = IsRecordFileDamaged(fp);
        CloseRecordFile(fp);
        return list;
    }

    static std::vector<int> Flags(const cRankTableList& list)
    {
        std::vector<int> vn;
        for (const cRankTable& table : list.m_vTable)
            vn.push_back(table.m_nDescending);
        return vn;
    }

    static void ExpectTwentyEach(const cRankTableList& list, const char* pszCase)
    {
        for (size_t i = 0; i < list.m_vTable.size(); ++i)
            EXPECT_EQ(list.m_vTable[i].m_vEntry.size(), 20u) << pszCase << ", table " << i;
    }
};

TEST_F(RankFileTest, ResetListBytesAndRoundTrip)
{
    cRankTableList list;
    // Gives Reset something to remove; the bytes below must show no used row.
    list.m_vTable[0].Insert("aaa", 5);
    list.Reset();
    ASSERT_EQ(list.Save("reset.rkg"), 1);
    const std::string strBytes = ReadBytes("reset.rkg");
    // 16 bytes of head, then five tables of 16 + 20 x 20 = 416 bytes: 16 + 5 x 416 = 2096. A row
    // is five words, because an empty name is stored as its length 1 with no characters after it.
    EXPECT_EQ(strBytes.size(), 2096u);
    cBytes expected;
    expected.I32(779).I32(0).I32(0).I32(5);
    // The order flags of a new list: the third table ranks lower values first, the others higher
    // first.
    for (int nFlag : {1, 1, 0, 1, 1})
    {
        expected.I32(1).I32(nFlag).I32(0).I32(20);
        for (int i = 0; i < 20; ++i)
            expected.I32(2).I32(0).I32(0).I32(1).I32(1);
    }
    EXPECT_EQ(strBytes, expected.Get());

    list.m_vTable[2].Insert("名前", 12345);
    list.m_vTable[4].Insert("", -3);
    ASSERT_EQ(list.Save("named.rkg"), 1);
    // The first name takes 4 bytes and so adds 5. The empty name in table 4 adds nothing, since
    // its row has the same size as an unused one.
    EXPECT_EQ(ReadBytes("named.rkg").size(), 2096u + 5) << "a name of n bytes adds n + 1";
    cRankTableList read;
    ASSERT_EQ(read.Load("named.rkg"), 1);
    EXPECT_EQ(read, list);
}

TEST_F(RankFileTest, Version180FileWithThreeTablesGainsTwoOrderedHigherFirst)
{
    // Starts as the opposite of the expected result, so a flag that was never written fails the
    // test.
    bool bDamaged = true;
    // All three stored flags are 0, unlike the 1, 1, 0 of a new list, so flags replaced by
    // defaults would be noticed. Table 0 holds the values 1 to 20.
    const cRankTableList read =
        Read(cRankFile(180).Tables(3).Table(0, 20, 1).Table(0, 20).Table(0, 20).Get(), &bDamaged);
    EXPECT_FALSE(bDamaged);
    ASSERT_EQ(read.m_vTable.size(), 5u);
    EXPECT_EQ(Flags(read), std::vector<int>({0, 0, 0, 1, 1}))
        << "stored flags stay; tables 3 and 4 higher first";
    EXPECT_EQ(Values(read.m_vTable[0]).front(), 1);
    EXPECT_EQ(read.m_vTable[0].m_vEntry[19].m_strName, "n19");
    EXPECT_TRUE(Values(read.m_vTable[3]).empty());
    EXPECT_TRUE(Values(read.m_vTable[4]).empty());
    ExpectTwentyEach(read, "180");
}

struct cShapeCase
{
    const char* m_pszName;
    std::string m_strBytes;
    // One flag per table, so the length also fixes how many tables the read must give.
    std::vector<int> m_vnFlags;
    std::vector<size_t> m_vnUsed; // used rows per table
};

TEST_F(RankFileTest, EveryFileShapeReadsAsAtLeastFiveTablesOfTwenty)
{
    // Stored tables keep their flags and missing ones get those of a new list: one table with flag
    // 0 reads as 0, 1, 0, 1, 1. Before version 181 tables 3 and 4 become higher first even when
    // the file has them: the file of version 100 stores 1, 1, 0, 0, 0 and reads as 1, 1, 0, 1, 1.
    // From 181 on, tables past the fifth stay. Rows are brought to 20 in each case, so 30 are cut
    // and 3 are filled up.
    const cShapeCase cases[] = {
        {"no tables", cRankFile(779).Tables(0).Get(), {1, 1, 0, 1, 1}, {0, 0, 0, 0, 0}},
        {"two short tables",
         cRankFile(779).Tables(2).Table(0, 3).Table(0, 0).Get(),
         {0, 0, 0, 1, 1},
         {3, 0, 0, 0, 0}},
        {"long tables are cut to 20 rows",
         cRankFile(779).Tables(5).Table(1, 25).Table(1, 21).Table(0, 20).Table(1, 1).Table(1, 0).Get(),
         {1, 1, 0, 1, 1},
         {20, 20, 20, 1, 0}},
        {"seven tables are kept from 181 on",
         cRankFile(181)
             .Tables(7)
             .Table(1, 1)
             .Table(1, 1)
             .Table(0, 1)
             .Table(1, 1)
             .Table(1, 1)
             .Table(0, 2)
             .Table(1, 30)
             .Get(),
         {1, 1, 0, 1, 1, 0, 1},
         {1, 1, 1, 1, 1, 2, 20}},
        {"seven tables are cut to five before 181",
         cRankFile(100)
             .Tables(7)
             .Table(1, 1)
             .Table(1, 1)
             .Table(0, 1)
             .Table(0, 1)
             .Table(0, 1)
             .Table(0, 2)
             .Table(0, 2)
             .Get(),
         {1, 1, 0, 1, 1},
         {1, 1, 1, 1, 1}},
        {"one old table: the missing kinds ranked as in a new list",
         cRankFile(150).Tables(1).Table(0, 2).Get(),
         {0, 1, 0, 1, 1},
         {2, 0, 0, 0, 0}},
    };
    for (const cShapeCase& c : cases)
    {
        bool bDamaged = true;
        const cRankTableList read = Read(c.m_strBytes, &bDamaged);
        EXPECT_FALSE(bDamaged) << c.m_pszName;
        EXPECT_EQ(Flags(read), c.m_vnFlags) << c.m_pszName;
        ExpectTwentyEach(read, c.m_pszName);
        std::vector<size_t> vnUsed;
        for (const cRankTable& table : read.m_vTable)
            vnUsed.push_back(Values(table).size());
        EXPECT_EQ(vnUsed, c.m_vnUsed) << c.m_pszName;
    }
}

TEST_F(RankFileTest, DamagedFilesStopWithFiveTablesOfTwenty)
{
    // Announces five tables but holds three, each with all its rows, so the file ends exactly
    // where a fourth table would begin.
    const std::string strWhole = cRankFile(779).Tables(5).Table(1, 20).Table(1, 20).Table(0, 20).Get();
    const std::string cases[] = {
        // The count says five, the file ends after three.
        strWhole,
        // Cut inside an entry's name.
        strWhole.substr(0, strWhole.size() - 3),
        // A table count larger than the file could hold.
        cRankFile(779).Tables(0x7FFFFFFF).Table(1, 20).Get(),
        // A negative entry count.
        cRankFile(779).Tables(1).Raw(std::string(cBytes().I32(1).I32(1).I32(0).I32(-4))).Get(),
        // A name longer than the rest of the file.
        cRankFile(779)
            .Tables(1)
            .Raw(std::string(cBytes().I32(1).I32(1).I32(0).I32(1).I32(2).I32(1).I32(5).I32(1).I32(1000)))
            .Get(),
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // False here, the opposite of the earlier tests, because damage is what each case must
        // report.
        bool bDamaged = false;
        const cRankTableList read = Read(cases[i], &bDamaged);
        EXPECT_TRUE(bDamaged) << "case " << i;
        ASSERT_GE(read.m_vTable.size(), 5u) << "case " << i;
        ExpectTwentyEach(read, "damaged");
        // A copy of each table, as the list is const. The insertion shows that a table left by a
        // broken read still works and keeps its 20 rows.
        for (cRankTable table : read.m_vTable)
        {
            table.Insert("x", 1);
            EXPECT_EQ(table.m_vEntry.size(), 20u);
        }
    }
}

} // namespace
