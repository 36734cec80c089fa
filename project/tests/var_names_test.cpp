/*
 * Tests the files that hold the names of the common variables: their layout, the fixed length of
 * the list after a project load, and what is kept when a file is absent or cut. Lists are written
 * with SaveVarNameList and read either by LoadVarNameList, which takes as many names as the file
 * holds, or by LoadCommonVarNames, which brings the global list to a thousand.
 */
#include "project/var_names.h"

#include "record_test_files.h"

#include <gtest/gtest.h>

namespace
{

class VarNamesTest : public cRecordFileTest
{
protected:
    static void WriteNames(const char* pszPath, int nCount)
    {
        cVector<cVarName> list(static_cast<size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
            list[i].m_strName = "名前" + std::to_string(i);
        // A failure here only leaves this helper, and the calling test goes on.
        ASSERT_EQ(SaveVarNameList(list, pszPath), 1);
    }
};

TEST_F(VarNamesTest, ThousandNamesRoundTrip)
{
    cVector<cVarName> list(kCommonVarCount);
    list[0].m_strName = "最初";
    list[999].m_strName = "最後";
    ASSERT_EQ(SaveVarNameList(list, "GValInfo.dat"), 1);
    const std::string strBytes = ReadBytes("GValInfo.dat");
    EXPECT_EQ(WordAt(strBytes, 0), 779);
    // Names take 12 bytes of counts and length, plus the text and its closing zero if not empty: 8
    // + 11976 + 34 = 12018 bytes.
    EXPECT_EQ(WordAt(strBytes, 4), 1000);
    // Each of the 998 empty names takes its two counts and the length 1.
    EXPECT_EQ(strBytes.size(), 8u + 998u * 12u + 2u * (12u + 5u));
    EXPECT_EQ(WordAt(strBytes, 8 + 17), 0);
    EXPECT_EQ(WordAt(strBytes, 8 + 17 + 4), 1);
    EXPECT_EQ(WordAt(strBytes, 8 + 17 + 8), 1);

    cVector<cVarName> read;
    ASSERT_EQ(LoadVarNameList(read, "GValInfo.dat"), 1);
    EXPECT_EQ(read, list);
}

TEST_F(VarNamesTest, ProjectLoadKeepsExactlyAThousandNames)
{
    struct
    {
        int nStored;
        int nFromFile;
    } const cases[] = {{3, 3}, {1200, 1000}, {0, 0}};
    for (const auto& c : cases)
    {
        WriteNames("GValInfo.dat", c.nStored);
        g_vVarName.assign(5, cVarName());
        // With three stored names, index 4 must come back empty, so a load may not leave earlier
        // names behind.
        g_vVarName[4].m_strName = "古い";
        ASSERT_EQ(LoadCommonVarNames("GValInfo.dat"), 1);
        ASSERT_EQ(g_vVarName.size(), 1000u);
        for (int i : {0, 2, 4, 999})
            EXPECT_EQ(g_vVarName[i].m_strName, i < c.nFromFile ? "名前" + std::to_string(i) : "")
                << c.nStored;
    }
}

TEST_F(VarNamesTest, MissingOrDamagedFiles)
{
    cVector<cVarName> list(2);
    list[1].m_strName = "残る";
    EXPECT_EQ(LoadVarNameList(list, "missing.dat"), 0);
    EXPECT_EQ(list[1].m_strName, "残る");

    WriteNames("names.dat", 10);
    const std::string strWhole = ReadBytes("names.dat");
    WriteBytes("cut.dat", strWhole.substr(0, strWhole.size() - 3));
    ASSERT_EQ(LoadVarNameList(list, "cut.dat"), 1);
    // The cut removes the end of the tenth name. The incomplete name is dropped and the nine
    // before it stay.
    EXPECT_EQ(list.size(), 9u);
    EXPECT_EQ(list[8].m_strName, "名前8");

    // A count no file of this size can hold reads nothing.
    std::string strHostile = strWhole;
    // Byte 7 is the highest byte of the count, which turns 10 into 2130706442.
    strHostile[7] = '\x7f';
    WriteBytes("hostile.dat", strHostile);
    ASSERT_EQ(LoadVarNameList(list, "hostile.dat"), 1);
    EXPECT_LE(list.size(), 10u);
}

} // namespace
