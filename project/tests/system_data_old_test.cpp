/*
 * Checks how system data from older file versions is brought up to date on loading. A test fills a
 * record, writes it as a chosen version, reads it into a new record and compares the result. Two
 * things happen on the way: members the version does not know are left out of the file, and after
 * the read the steps for that version fill in settings and insert list entries. Inserted entries
 * move the later ones, so expected positions are those after all the inserts. Versions just below
 * and at a bound show where a step stops applying.
 */
#include "project/system_data.h"

#include "testsupport/log_capture.h"
#include "project/record_lists.h"
#include "record_test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Adds a log capture to the file helpers of the base fixture, so that tests can ask whether
// loading requested the program to close.
class SystemDataOldTest : public cRecordFileTest
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the capture lives entirely within the
        // base fixture's own setup.
        cRecordFileTest::SetUp();
        m_pLogs = std::make_unique<cLogCapture>();
    }

    void TearDown() override
    {
        m_pLogs.reset();
        cRecordFileTest::TearDown();
    }

    // The system data as a writer of the version stored it, read back.
    static cSystemData ReadAs(cSystemData& sys, int nVersion)
    {
        SaveAs(sys, "sys.dat", nVersion);
        cSystemData read;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(read.Load("sys.dat"), 1);
        return read;
    }

    // Reduces the key table to its key names in order, so one comparison checks inserts, positions
    // and length together.
    static cVector<std::string> Keys(const cSystemData& sys)
    {
        cVector<std::string> keys;
        for (const cIniEntry& entry : sys.m_vIni)
            keys.push_back(entry.m_strKey);
        return keys;
    }

    std::unique_ptr<cLogCapture> m_pLogs;
};

// Each setting that a file of the version before its bound lacks gets the value that keeps the old
// behaviour; a file of the bound itself keeps what it stores.
TEST_F(SystemDataOldTest, SettingsMissingFromOldFilesGetTheirOldBehaviour)
{
    const struct
    {
        // The first version whose files hold the member. A file of nBound - 1 gets nOldValue
        // instead, so a new row needs the version that began to store the setting, not the last
        // one without it.
        int nBound;
        // A pointer to member lets a single loop set and check a different setting in each row.
        int cSystemData::*pMember;
        int nOldValue;
    } cases[] = {
        {113, &cSystemData::m_nTestFlowAlways, 0},
        {157, &cSystemData::m_nTitlePicture, 0},
        {167, &cSystemData::m_nStoryHighScore, 1},
        {167, &cSystemData::m_nStoryTotalScore, 1},
        {167, &cSystemData::m_nChallengeHighScore, 1},
        {167, &cSystemData::m_nChallengeTotalScore, 1},
        {170, &cSystemData::m_nEvenSpacing, 0},
        {184, &cSystemData::m_nReplayKey, 1},
        {185, &cSystemData::m_nClear1Up, 1},
        {187, &cSystemData::m_nBmpFormat, 0},
        {188, &cSystemData::m_nStoryResetOnReturn, 1},
        {188, &cSystemData::m_nChallengeResetOnDeath, 1},
        {188, &cSystemData::m_nFreeResetOnDeath, 1},
        {191, &cSystemData::m_nStoryMapAfterDeath, 0},
        {191, &cSystemData::m_nStoryLivesOnMap, 0},
        {192, &cSystemData::m_nTestResetOnDeath, 1},
        {205, &cSystemData::m_nFont, 60},
        {214, &cSystemData::m_nCompat212, 1},
        {224, &cSystemData::m_nStoryRetryInPause, 0},
        {224, &cSystemData::m_nChallengeRetryInPause, 0},
        {261, &cSystemData::m_nCompat260, 1},
        {272, &cSystemData::m_nDeathEffectByCmd, 0},
        {287, &cSystemData::m_nInvincibleEffect, 0},
        {515, &cSystemData::m_nInvincibleEffectSpeed, 16},
        {525, &cSystemData::m_nCompat523, 1},
        {555, &cSystemData::m_nCompat554, 1},
        {669, &cSystemData::m_nCompat668, 1},
        {670, &cSystemData::m_nD3DDepth, 0},
        {670, &cSystemData::m_nDDDepth, 2},
        {677, &cSystemData::m_nCompat676, 1},
        {695, &cSystemData::m_nCompat694, 1},
        {696, &cSystemData::m_nReserved696, 1},
        {697, &cSystemData::m_nCompat696, 1},
        {721, &cSystemData::m_nCompat720, 1},
        {728, &cSystemData::m_nCompat722, 1},
        {733, &cSystemData::m_nCompat732, 1},
        {744, &cSystemData::m_nCompat734, 1},
        {749, &cSystemData::m_nCompat747, 1},
        {752, &cSystemData::m_nCompat751, 1},
        {757, &cSystemData::m_nStoryMapInPause, 0},
        {763, &cSystemData::m_nCompat759Damage, 1},
        {763, &cSystemData::m_nCompat759Shot, 1},
        {768, &cSystemData::m_nCompat759Move, 1},
        {773, &cSystemData::m_nCompat772, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nBound);
        cSystemData sys;
        // 7 is none of the old values in the table, so reading back 7 proves that the value came
        // from the file.
        sys.*c.pMember = 7;
        // For the first row, version 112 must give 0 and version 113 must give the stored 7.
        for (int nVersion : {c.nBound - 1, c.nBound})
        {
            SaveAs(sys, "sys.dat", nVersion);
            // A value the file does not hold would survive the read if no step set it.
            cSystemData read;
            // 99 is neither 7 nor an old value in the table, so it shows up if the member was
            // neither read nor set by a step.
            read.*c.pMember = 99;
            ASSERT_EQ(read.Load("sys.dat"), 1);
            EXPECT_EQ(read.*c.pMember, nVersion < c.nBound ? c.nOldValue : 7) << "version " << nVersion;
        }
    }
}

TEST_F(SystemDataOldTest, NewestFilesRunNoStep)
{
    cSystemData sys;
    // Both switches differ from the 1 that files older than their bounds are given, so a step that
    // ran by mistake on a 778 or 779 file would break the equality.
    sys.m_nCompat772 = 0;
    sys.m_nCompat759Move = 0;
    sys.m_vstrTerm.At(22) = "地図";
    EXPECT_EQ(ReadAs(sys, 778), sys);
    EXPECT_EQ(ReadAs(sys, 779), sys);
    // 772 lies just below the bound 773, so the stored 0 is replaced by 1.
    EXPECT_EQ(ReadAs(sys, 772).m_nCompat772, 1);
}

TEST_F(SystemDataOldTest, StockFlagsGainTheirNewPropertiesInPlace)
{
    // Version 205 lacks only the property inserted at 9 by version 210.
    cSystemData sys;
    sys.m_bbStock.clear();
    // Every flag gets its own number, so the comparison shows where each stored entry ended up and
    // not only how many there are.
    for (int i = 0; i < 24; ++i)
        sys.m_bbStock.push_back(static_cast<unsigned char>(100 + i));
    cVector<unsigned char> expected;
    for (int i = 0; i < 9; ++i)
        expected.push_back(static_cast<unsigned char>(100 + i));
    // The new property takes index 9 with the value 0, and the stored 109 moves from index 9 to
    // 10.
    expected.push_back(0);
    for (int i = 9; i < 24; ++i)
        expected.push_back(static_cast<unsigned char>(100 + i));
    EXPECT_EQ(ReadAs(sys, 205).m_bbStock, expected);

    // Version 100 holds 22: 16 arrives at 168 (kept, 1), 14 at 201 and 9 at 210 (not kept, 0).
    sys.m_bbStock.resize(22);
    // Later inserts push earlier ones along: the 1 put in at 16 moves to 17 when 14 is filled and
    // to 18 when 9 is filled, while the 0 put in at 14 ends at 15. The 22 stored flags and three
    // inserts make 25.
    const cVector<unsigned char> v100 = {100, 101, 102, 103, 104, 105, 106, 107, 108, 0,   109, 110, 111,
                                         112, 113, 0,   114, 115, 1,   116, 117, 118, 119, 120, 121};
    EXPECT_EQ(ReadAs(sys, 100).m_bbStock, v100);
}

TEST_F(SystemDataOldTest, TermsOfAVersion150FileEndWithTheInsertedTexts)
{
    cSystemData sys;
    sys.m_vstrTerm.clear();
    // Numbered texts make each stored term traceable to its new position.
    for (int i = 0; i < 20; ++i)
        sys.m_vstrTerm.push_back("T" + std::to_string(i));
    const cSystemData read = ReadAs(sys, 150);

    // Twenty stored terms and nine inserted ones: two from index 8, three from 14, three from 22
    // and an empty one at 28. T8 therefore lands at 10, T12 at 17 and T17 at 25.
    ASSERT_EQ(read.m_vstrTerm.size(), 29u);
    const std::vector<std::string> expected = {"T0",
                                               "T1",
                                               "T2",
                                               "T3",
                                               "T4",
                                               "T5",
                                               "T6",
                                               "T7",
                                               "残りHP",
                                               "残りSP",
                                               "T8",
                                               "T9",
                                               "T10",
                                               "T11",
                                               "オートセーブＯＮ",
                                               "オートセーブＯＦＦ",
                                               "保存先が不明です！一度は「セーブ」して下さい！",
                                               "T12",
                                               "T13",
                                               "T14",
                                               "T15",
                                               "T16",
                                               "マップへ戻る",
                                               "リトライ",
                                               "マップへ戻る",
                                               "T17",
                                               "T18",
                                               "T19",
                                               ""};
    EXPECT_EQ(std::vector<std::string>(read.m_vstrTerm.begin(), read.m_vstrTerm.end()), expected);
}

TEST_F(SystemDataOldTest, ListsOfAVersion150FileTakeTheirLaterShape)
{
    cSystemData sys;
    sys.m_nBmpFormat = 1; // not in the file: bitmaps of such a project are 8-bit
    // Three entries, as a menu without the auto-save command. The new command goes in at index 1,
    // which moves the two later entries on and leaves their flags and texts alone.
    sys.m_vMapMenu = {cCmd(1, "セーブ"), cCmd(0, "もどる"), cCmd(1, "タイトルへ")};
    sys.m_vStatus.resize(4);
    // The threshold is stored only from version 587 on, so this 5 never reaches the file. The 33
    // expected below has to come from a step.
    sys.m_vStatus.At(2).m_nBarThreshold = 5;
    const cSystemData read = ReadAs(sys, 150);

    ASSERT_EQ(read.m_vMapMenu.size(), 4u);
    EXPECT_EQ(read.m_vMapMenu.At(1), cCmd(1, "オートセーブ"));
    EXPECT_EQ(read.m_vMapMenu.At(2), cCmd(0, "もどる"));
    EXPECT_EQ(read.m_vMapMenu.At(3), cCmd(1, "タイトルへ"));

    // The ranking settings are not in the file; the record's own get criteria 3 and 4 cleared.
    ASSERT_EQ(read.m_vRanking.size(), 4u);
    EXPECT_EQ(read.m_vRanking.At(0).m_bbCriteria, (cVector<unsigned char>{1, 1, 1, 0, 0}));
    EXPECT_EQ(read.m_vRanking.At(3).m_bbCriteria, (cVector<unsigned char>{0, 0, 0, 0, 0}));

    EXPECT_EQ(read.m_vnInfiniteLives, (cVector<int>{0, 0, 0, 1}));
    EXPECT_EQ(read.m_bbBgmLoop, (cVector<unsigned char>{1, 1, 1, 1}));
    EXPECT_EQ(read.m_bbResetAfterDeath, cVector<unsigned char>(25, 0));

    // Status items: a fifth is added, HP and SP change colour at a third.
    ASSERT_EQ(read.m_vStatus.size(), 5u);
    EXPECT_EQ(read.m_vStatus.At(2).m_nBarThreshold, 33);
    EXPECT_EQ(read.m_vStatus.At(3).m_nThresholdUnit, 1);
    EXPECT_EQ(read.m_vStatus.At(4).m_strText, "");
    // Status items are records of their own with their own version rule: below 204 the number is
    // shown.
    EXPECT_EQ(read.m_vStatus.At(1).m_nShowNumber, 1);

    EXPECT_EQ(read.m_nBmpFormat, 0);
    // The transparent colour comes out as red 0, green 177, blue 0.
    EXPECT_EQ(read.m_cTransR, 0);
    EXPECT_EQ(read.m_cTransG, 177);
    EXPECT_EQ(read.m_cTransB, 0);
    // The value follows the bitmap format, which is 0 for this file. The 288 file in the last test
    // shows the same pairing of format 0 with 1.
    EXPECT_EQ(read.m_nColorAnime, 1);
    // Bringing an old file up to date is ordinary work and must not ask the program to close.
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
}

TEST_F(SystemDataOldTest, KeyTableOfAVersion285File)
{
    cSystemData sys;
    // Nine keys without Direct3D in front, so vertical sync sits at index 2 here and not at 3 as
    // in today's table.
    const char* const stored[] = {"WindowMode", "Bpp", "VSync", "K3", "K4", "K5", "K6", "K7", "K8"};
    sys.m_vIni.clear();
    for (const char* pszKey : stored)
    {
        cIniEntry entry;
        // The same default of 5 everywhere tells stored values from those set by a step.
        entry.SetInt(pszKey, 5);
        sys.m_vIni.push_back(entry);
    }
    sys.m_vIni.At(8).m_strTextDefault = "text";
    const cSystemData read = ReadAs(sys, 285);

    // Direct3D goes in at the front and three cache and stretch keys after VSync, which moves K3
    // from index 3 to 7 and K4 to 8. The table ends at ten entries with English at 9, so K5 to K8
    // are no longer among the keys.
    EXPECT_EQ(Keys(read), (cVector<std::string>{"Direct3D", "WindowMode", "Bpp", "VSync", "D3D_FontCache",
                                                "DD_FontCache", "DD_VideoStretch", "K3", "K4", "English"}));
    EXPECT_EQ(read.m_vIni.At(0).m_nIntDefault, 1);
    EXPECT_EQ(read.m_vIni.At(3).m_nIntDefault, 2); // vertical sync brought to 2
    // The window keys are only moved: Bpp keeps its stored 5, while VSync next to it is
    // overwritten.
    EXPECT_EQ(read.m_vIni.At(2).m_nIntDefault, 5);
    EXPECT_EQ(read.m_vIni.At(5).m_nIntDefault, 1);
    EXPECT_EQ(read.m_vIni.At(9).m_nIntDefault, 0);
    EXPECT_EQ(read.m_vIni.At(9).m_nKind, cIniEntry::KIND_INT);

    // From 286 on the stored table is taken as it is, up to the later inserts.
    cSystemData current;
    // 5 is a value that the step for older tables would turn into 2, so finding it again shows
    // that the step ends with version 285.
    current.m_vIni.At(INIKEY_VSYNC).m_nIntDefault = 5;
    EXPECT_EQ(ReadAs(current, 286).m_vIni.At(INIKEY_VSYNC).m_nIntDefault, 5);
    // A 671 file's entry 9 becomes "English" and keeps its text default.
    current.m_vIni.At(9).SetText("Other", "keep");
    // Entry 9 is renamed where it stands and not inserted, so the table keeps its length and the
    // rest of the entry survives.
    const cSystemData v671 = ReadAs(current, 671);
    EXPECT_EQ(v671.m_vIni.At(9).m_strKey, "English");
    EXPECT_EQ(v671.m_vIni.At(9).m_strTextDefault, "keep");
    EXPECT_EQ(Keys(v671), Keys(cSystemData()));
}

TEST_F(SystemDataOldTest, SettingsThatDependOnTheVersionOrOnOtherSettings)
{
    cSystemData sys;
    // These three versions have no single bound with one old value: a 616 file gives 1, while 620
    // and 636 give 0.
    EXPECT_EQ(ReadAs(sys, 616).m_nCompat616, 1);
    EXPECT_EQ(ReadAs(sys, 620).m_nCompat616, 0);
    EXPECT_EQ(ReadAs(sys, 636).m_nCompat616, 0);

    sys.m_nColorAnime = 7;
    sys.m_nBmpFormat = 1;
    // A 288 file holds the bitmap format but not the colour animation, which is derived from it:
    // format 1 gives 0 and format 0 gives 1. The format must be known before this step runs.
    EXPECT_EQ(ReadAs(sys, 288).m_nColorAnime, 0);
    sys.m_nBmpFormat = 0;
    EXPECT_EQ(ReadAs(sys, 288).m_nColorAnime, 1);
    // From 289 on the setting is in the file, so 7 comes back although the bitmap format is still
    // 0.
    EXPECT_EQ(ReadAs(sys, 289).m_nColorAnime, 7);
}

} // namespace
