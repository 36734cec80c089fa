// The rankings: their file names, their files (written whole, read back, refused), the number and
// time texts, and the ranking and result windows as pixels on the null host.
#include "game/shell/rankings.h"

#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/files/tests/support/game_project.h"
#include "game/shell/game_main.h"
#include "game/shell/ini_settings.h"
#include "game/shell/startup.h"

#include "testsupport/byte_builder.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using drawtest::PixelAt;

// ---- file names ----

TEST(RankPath, ModesVariationFoldersAndLength)
{
    struct cCase
    {
        int m_nMode;
        const char* m_pszStem;
        int m_bVariation, m_nVar, m_nValue;
        const char* m_pszPath; // "" when there is no file
    };
    const std::string strLongName(240, 'n');
    const std::string strFits = "data\\vexa\\" + strLongName;          // 16 + 240 + 3 = 259 bytes
    const std::string strTooLong = "data\\vexa\\" + strLongName + "x"; // 260
    const std::string strFitsPath = "user_data\\story\\" + strLongName + "rkg";
    // 16 + 236 + 3 bytes without the suffix, 7 more with "_c005_2".
    const std::string strSuffixTooLong = "data\\" + std::string(235, 'n') + ".";
    const std::string strSuffixPath = "user_data\\story\\" + std::string(235, 'n') + ".rkg";
    const cCase cases[] = {
        {0, "data\\vexa\\w01.", 0, 5, 2, "user_data\\story\\w01.rkg"},
        {0, "data\\vexa\\w01.", 1, 5, 2, "user_data\\story\\w01_c005_2.rkg"},
        {0, "data\\vexa\\w01.", 1, 123, -4, "user_data\\story\\w01_c123_-4.rkg"},
        {1, "data\\vexa\\w01.", 1, 5, 2, "user_data\\challenge\\w01.rkg"},
        {2, "data\\vexa\\w01.", 1, 5, 2, "user_data\\free\\w01.rkg"},
        {2, "w01.", 0, 0, 0, "user_data\\free\\w01.rkg"},
        {2, "", 0, 0, 0, "user_data\\free\\rkg"},
        {2, nullptr, 0, 0, 0, "user_data\\free\\rkg"},
        // The second byte of "表" is 0x5C: no folder ends there.
        {2, "data\\vexa\\表.", 0, 0, 0,
         "user_data\\free\\表."
         "rkg"},
        {2, "表\\a表.", 0, 0, 0,
         "user_data\\free\\a表."
         "rkg"},
        // "亜" ends in 0x9F, a byte that can also start a double-byte character.
        {2, "data\\亜\\w01.", 0, 0, 0, "user_data\\free\\w01.rkg"},
        {0, "data\\", 0, 0, 0, "user_data\\story\\rkg"},
        {3, "data\\vexa\\w01.", 0, 0, 0, ""},
        {-1, "data\\vexa\\w01.", 0, 0, 0, ""},
        {4, "data\\vexa\\w01.", 0, 0, 0, ""},
        {0, strFits.c_str(), 0, 0, 0, strFitsPath.c_str()},
        {0, strTooLong.c_str(), 0, 0, 0, ""},
        {0, strSuffixTooLong.c_str(), 0, 5, 2, strSuffixPath.c_str()},
        {0, strSuffixTooLong.c_str(), 1, 5, 2, ""},
    };
    for (const cCase& c : cases)
    {
        char szPath[MAX_PATH];
        std::memset(szPath, 'x', sizeof szPath);
        const int nResult =
            MakeRankPath(szPath, c.m_nMode, c.m_pszStem, c.m_bVariation, c.m_nVar, c.m_nValue);
        const std::string strStem = c.m_pszStem ? c.m_pszStem : "(null)";
        EXPECT_EQ(nResult, c.m_pszPath[0] != '\0' ? 1 : 0) << c.m_nMode << " " << strStem;
        EXPECT_STREQ(szPath, c.m_pszPath) << c.m_nMode << " " << strStem;
    }
}

// ---- number texts ----

TEST(RankTexts, FormatNumberTimeAndDigits)
{
    struct cNumber
    {
        int m_nValue, m_nWidth, m_bZero, m_bPlus;
        const char* m_pszText;
    };
    const cNumber numbers[] = {
        {7, 3, 0, 0, "  7"},
        {7, 3, 1, 0, "007"},
        {-7, 0, 0, 1, "-7"},
        {0, 0, 0, 1, "+0"},
        {0, 3, 0, 0, "  0"},
        {5, 1, 1, 1, "+5"},
        {123, 2, 0, 0, "123"},
        {-45, 4, 1, 0, "-0045"},
        {-45, 4, 0, 0, "-  45"},
        {100, 5, 0, 0, "  100"},
        {INT_MIN, 0, 0, 1, "-2147483648"},
        {INT_MAX, 12, 1, 0, "002147483647"},
    };
    for (const cNumber& c : numbers)
    {
        std::string strText = "old";
        FormatNumber(strText, c.m_nValue, c.m_nWidth, c.m_bZero, c.m_bPlus);
        EXPECT_EQ(strText, c.m_pszText) << c.m_nValue << " " << c.m_nWidth << " " << c.m_bZero << c.m_bPlus;
    }

    const std::pair<int, const char*> times[] = {
        {12345, "02:03.45"},  {0, "00:00.00"},       {5, "00:00.05"},         {6000, "01:00.00"},
        {599999, "99:59.99"}, {600000, "100:00.00"}, {-12345, "-02:-03.-45"},
    };
    for (const auto& [nTime, pszText] : times)
    {
        std::string strText;
        FormatTime(strText, nTime);
        EXPECT_EQ(strText, pszText) << nTime;
    }

    const std::pair<int, int> digits[] = {{0, 1},     {9, 1},        {10, 2},       {-10, 2},
                                          {99999, 5}, {INT_MAX, 10}, {INT_MIN, 10}, {-1, 1}};
    for (const auto& [nValue, nDigits] : digits)
        EXPECT_EQ(CountDigits(nValue), nDigits) << nValue;

    EXPECT_EQ(CountValue({1, 2, 1, 3, 1}, 1), 3);
    EXPECT_EQ(CountValue({1, 2}, 7), 0);
    EXPECT_EQ(CountValue({}, 0), 0);
}

// ---- files ----

class RankFileTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        SetGameStartState(false);
        for (const char* pszFolder :
             {"user_data", "user_data/story", "user_data/challenge", "user_data/free"})
            MakeFolder(pszFolder);
    }
    void TearDown() override
    {
        SetGameStartState(false);
        cTempFolderTest::TearDown();
    }

    static cRankTableList Filled()
    {
        cRankTableList set;
        set.m_vTable[0].Insert("aaa", 300);
        set.m_vTable[2].Insert("表示", 12345);
        set.m_vTable[4].Insert("", -1);
        return set;
    }
};

TEST_F(RankFileTest, SavedRankingReadsBackInEveryMode)
{
    for (int nMode = 0; nMode < 3; ++nMode)
    {
        cRankTableList set = Filled();
        set.m_vTable[1].Insert("m", nMode);
        ASSERT_EQ(SaveRanking(set, nMode, "data\\vexa\\w01.", 1, 5, 2), 1) << nMode;
        cRankTableList read;
        EXPECT_EQ(LoadRanking(read, nMode, "data\\vexa\\w01.", 1, 5, 2), 1) << nMode;
        EXPECT_EQ(read, set) << nMode;
    }
    EXPECT_TRUE(Exists("user_data/story/w01_c005_2.rkg"));
    EXPECT_TRUE(Exists("user_data/challenge/w01.rkg"));
    EXPECT_TRUE(Exists("user_data/free/w01.rkg"));

    // The variation makes a place of its own in story mode.
    cRankTableList other = Filled();
    EXPECT_EQ(LoadRanking(other, 0, "data\\vexa\\w01.", 0, 5, 2), 0);
    EXPECT_EQ(other, cRankTableList());

    cRankTableList reset;
    ASSERT_EQ(SaveRanking(reset, 2, "w02.", 0, 0, 0), 1);
    EXPECT_EQ(ReadBytes("user_data/free/w02.rkg").size(), 2096u);
}

TEST_F(RankFileTest, ModesWithoutFilesAndNamesThatDoNotFit)
{
    const std::string strTooLong = std::string(241, 'n') + ".";
    const std::pair<int, std::string> cases[] = {{3, "w01."}, {7, "w01."}, {0, strTooLong}};
    for (const auto& [nMode, strStem] : cases)
    {
        cRankTableList set = Filled();
        EXPECT_EQ(SaveRanking(set, nMode, strStem.c_str(), 0, 0, 0), 0);
        EXPECT_EQ(LoadRanking(set, nMode, strStem.c_str(), 0, 0, 0), 0);
        EXPECT_EQ(set, cRankTableList()) << "the load leaves the reset set";
    }
    for (const char* pszFolder : {"user_data/story", "user_data/challenge", "user_data/free"})
        EXPECT_TRUE(std::filesystem::is_empty(Folder() / pszFolder)) << pszFolder;
}

TEST_F(RankFileTest, AFailedSaveKeepsTheOldFile)
{
    cRankTableList set = Filled();
    ASSERT_EQ(SaveRanking(set, 1, "w01.", 0, 0, 0), 1);
    const std::string strOld = ReadBytes("user_data/challenge/w01.rkg");
    // A folder in the place of the new file's temporary neighbour: the new file cannot be made.
    MakeFolder("user_data/challenge/w01.rkg.tmp");
    set.m_vTable[0].Insert("new", 999);
    EXPECT_EQ(SaveRanking(set, 1, "w01.", 0, 0, 0), 0);
    EXPECT_EQ(ReadBytes("user_data/challenge/w01.rkg"), strOld);
    // Nor into a folder that is not there.
    RemoveFolder(m_Root + "/user_data/free");
    EXPECT_EQ(SaveRanking(set, 2, "w01.", 0, 0, 0), 0);
}

TEST_F(RankFileTest, RefusedAndHostileFiles)
{
    cRankTableList saved = Filled();
    ASSERT_EQ(SaveRanking(saved, 2, "w01.", 0, 0, 0), 1);
    const std::string strWhole = ReadBytes("user_data/free/w01.rkg");

    // Damaged files read as the reset set.
    const std::string damaged[] = {
        "",
        strWhole.substr(0, 3),
        strWhole.substr(0, strWhole.size() - 1),
        std::string(cBytes().I32(779).I32(0).I32(0).I32(1000000)),
        std::string(cBytes().I32(779).I32(0).I32(0).I32(1).I32(1).I32(1).I32(0).I32(-1)),
    };
    for (size_t i = 0; i < std::size(damaged); ++i)
    {
        WriteBytes("user_data/free/w01.rkg", damaged[i]);
        cRankTableList set = Filled();
        EXPECT_EQ(LoadRanking(set, 2, "w01.", 0, 0, 0), 0) << "case " << i;
        EXPECT_EQ(set, cRankTableList()) << "case " << i;
    }

    // Whole files of odd shapes read as five or more tables of 20 rows, which the result entry and
    // the window use without leaving their lists.
    cBytes shortFile;
    shortFile.I32(779).I32(0).I32(0).I32(2);
    for (int t = 0; t < 2; ++t)
    {
        shortFile.I32(1).I32(1).I32(0).I32(3);
        for (int i = 0; i < 3; ++i)
            shortFile.I32(2).I32(1).I32(90 - i).I32(1).Str("abc");
    }
    WriteBytes("user_data/free/w01.rkg", shortFile);
    cRankTableList set;
    ASSERT_EQ(LoadRanking(set, 2, "w01.", 0, 0, 0), 1);
    ASSERT_EQ(set.m_vTable.size(), 5u);
    for (cRankTable& table : set.m_vTable)
    {
        EXPECT_EQ(table.m_vEntry.size(), 20u);
        table.Insert("new", 95);
        EXPECT_EQ(table.m_vEntry.size(), 20u);
    }
    EXPECT_EQ(set.m_vTable[1].m_vEntry[0].m_strName, "new");
    EXPECT_EQ(set.m_vTable[1].m_vEntry[3].m_nValue, 88);
    EXPECT_EQ(set.m_vTable[2].m_nDescending, 0) << "a new clear-time table ranks lower first";
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
}

// ---- windows ----

// The front end's drawing set-up: the DirectDraw layer at 8 bits over the game's surface table, the
// box surface of the fonts in colour 5, the three fonts, and "bmp\Accessory.bmp" with its row mark in
// colour 7 (with one transparent pixel) and colour 0, the transparent colour, around it.
class RankWindowTest : public filestest::cGameFilesTest
{
protected:
    static constexpr DWORD kBox = 5;
    static constexpr DWORD kFrame = 240;
    static constexpr DWORD kMark = 7;
    static constexpr DWORD kEmpty = 3;

    void SetUp() override
    {
        filestest::cGameFilesTest::SetUp();
        m_pEnv = std::make_unique<drawtest::cDrawEnvironment>();
        PlatformTest_SetDesktopRefreshRate(60);
        for (int i = 0; i < 256; ++i)
            g_PalBuf[i] =
                PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
        ASSERT_EQ(DDInit(0, m_pEnv->Window(), 640, 480, 8, 1, 0, 1, 60, 1, g_Surfaces, g_GraphicTable,
                         GRAPHIC_SLOT_COUNT),
                  1);
        g_DDConfig.m_dwColorKey = 0;
        ASSERT_TRUE(DDCreateSurface(&g_Surfaces[45], 640, 480, 0, 0));
        DDFillSurface(&g_Surfaces[45], kBox);
        ASSERT_TRUE(DDCreateSurface(&g_Surfaces[49], 64, 64, 1, 0));
        DDFillSurface(&g_Surfaces[49], 0);
        DDFillRect(&g_Surfaces[49], 16, 48, 16, 16, kMark);
        DDFillRect(&g_Surfaces[49], 20, 52, 1, 1, 0);
        ASSERT_TRUE(CreateFonts(g_Fonts, g_FontDescs, GAME_FONT_COUNT));
        ASSERT_TRUE(DDCreateSurface(&m_Dst, 640, 480, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&m_Ref, 640, 480, 0, 0));
        DDFillSurface(&m_Dst, kEmpty);
        DDFillSurface(&m_Ref, kEmpty);
        g_GameMain.m_nGameMode = 2;
        g_IniSettings.m_nEnglish = 0;
        g_bTestPlay = 0;
    }
    void TearDown() override
    {
        g_GameMain.m_nGameMode = 0;
        g_IniSettings.m_nEnglish = 0;
        g_bTestPlay = 0;
        g_Progress.Reset();
        g_LoadedStage.m_vnRanking.assign(5, 1);
        for (cFont& font : g_Fonts)
            font.Release();
        DDReleaseSurface(&m_Dst);
        DDReleaseSurface(&m_Ref);
        DDReleaseSurface(&g_Surfaces[45]);
        DDReleaseSurface(&g_Surfaces[49]);
        m_pEnv.reset();
        filestest::cGameFilesTest::TearDown();
    }

    // The mark as the game copies it, onto the reference.
    void RefMark(int x, int y) { DDBlt(&m_Ref, x, y, 16, 16, &g_Surfaces[49], 16, 48, 1); }

    // The 8-bit picture of a surface, read under one lock.
    static std::vector<BYTE> Picture(DDSURFACEDATA* lpSD)
    {
        std::vector<BYTE> v(640 * 480, 0xFF);
        cSurfaceLock lock;
        LONG nPitch = 0;
        const BYTE* p = static_cast<const BYTE*>(lock.Lock(lpSD, &nPitch));
        if (!p)
        {
            ADD_FAILURE() << "no lock";
            return v;
        }
        for (int y = 0; y < 480; ++y)
            std::memcpy(&v[static_cast<size_t>(y) * 640], p + static_cast<ptrdiff_t>(y) * nPitch, 640);
        return v;
    }

    bool SameAsReference()
    {
        const std::vector<BYTE> drawn = Picture(&m_Dst), ref = Picture(&m_Ref);
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i] != ref[i])
            {
                ADD_FAILURE() << "first difference at " << i % 640 << ", " << i / 640;
                return false;
            }
        return true;
    }

    // The picture in cells of 16: '.' the box, 'M' a cell with the mark, '#' a cell with text, ' '
    // outside the box; the frame counts as box.
    std::vector<std::string> Cells(int x, int y, int nColumns, int nRows)
    {
        const std::vector<BYTE> drawn = Picture(&m_Dst);
        std::vector<std::string> rows;
        for (int r = 0; r < nRows; ++r)
        {
            std::string strRow;
            for (int c = 0; c < nColumns; ++c)
            {
                bool bBox = false, bMark = false, bText = false;
                for (int j = 0; j < 16; ++j)
                    for (int i = 0; i < 16; ++i)
                    {
                        const DWORD d = drawn[static_cast<size_t>(y + 16 * r + j) * 640 + x + 16 * c + i];
                        bBox |= d == kBox || d == kFrame;
                        bMark |= d == kMark;
                        bText |= d != kBox && d != kFrame && d != kMark && d != kEmpty;
                    }
                strRow.push_back(bMark ? 'M' : bText ? '#' : bBox ? '.' : ' ');
            }
            rows.push_back(strRow);
        }
        return rows;
    }

    std::unique_ptr<drawtest::cDrawEnvironment> m_pEnv;
    DDSURFACEDATA m_Dst{};
    DDSURFACEDATA m_Ref{};
};

cRankTable ScoreTable()
{
    cRankTable table;
    table.m_nDescending = 1;
    table.Insert("abc", 12345);
    table.Insert("ＡＢ", 900);
    table.Insert("z", 7);
    // An empty row between used ones is skipped.
    table.m_vEntry[3].m_nUsed = 0;
    table.m_vEntry[4] = table.m_vEntry[2];
    table.m_vEntry[4].m_nValue = -5;
    return table;
}

TEST_F(RankWindowTest, RankingTableGoldenPicture)
{
    g_SystemData.m_vRanking.At(2).m_bbCriteria.assign({1, 0, 0, 0, 1});
    const int x = 32, y = 16;
    DrawRanking(ScoreTable(), &m_Dst, x, y, 0, 1);
    // Columns: 1 the row number, 4 the name, the values' last digit in 8 + 5 (five digits in row 0).
    const std::vector<std::string> expected = {
        "#####....###....", // "ランキング    スコア"
        ".#..###..#####..", // 1 abc 12345
        "M#..##.....###..", // 2 ＡＢ 900, the marked row
        ".#..#........#..", // 3 z 7
        "................", // row 4 is empty
        ".#..#.......##..", // 5 z -5
        "................",
    };
    EXPECT_EQ(Cells(x, y, 16, 7), expected);
    // The lower rows are empty but for the switching hint at y + 336.
    const std::vector<std::string> lower = Cells(x, y + 16 * 7, 17, 15);
    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(lower[static_cast<size_t>(r)].find('#'), std::string::npos) << "row " << r + 7;
    EXPECT_EQ(lower[14], "..#############..") << "the hint, 13 characters centred on x + 136";
}

TEST_F(RankWindowTest, RankingTableMatchesItsTextsAtTheirPlaces)
{
    cFont& font = g_Fonts[1];
    g_SystemData.m_nEvenSpacing = 1;
    font.m_bCentre = 1;
    const int x = 100, y = 40;
    struct cCase
    {
        int m_nKind;
        int m_bEnglish;
        int m_nMarked;
    };
    for (const cCase& c : {cCase{0, 0, -1}, cCase{2, 1, 0}, cCase{4, 0, 19}})
    {
        SCOPED_TRACE(c.m_nKind);
        g_IniSettings.m_nEnglish = c.m_bEnglish;
        // One kind switched on: no hint.
        g_SystemData.m_vRanking.At(2).m_bbCriteria.assign({0, 0, 0, 0, 1});
        cRankTable table = ScoreTable();
        table.m_vEntry[0].m_nValue = 1234567;
        DDFillSurface(&m_Dst, kEmpty);
        DDFillSurface(&m_Ref, kEmpty);
        DrawRanking(table, &m_Dst, x, y, c.m_nKind, c.m_nMarked);
        EXPECT_EQ(font.m_bCentre, 1) << "the centring flag is put back";

        font.DrawBox(&m_Ref, x + 1, y + 1, 270, 350);
        const char* pszLabel = g_SystemData.m_vstrTerm[static_cast<size_t>(5 + c.m_nKind)].c_str();
        font.m_bCentre = c.m_bEnglish ? 0 : 1;
        font.DrawTextF(&m_Ref, x, y, c.m_bEnglish ? "Ranking     %s" : "ランキング    %s", pszLabel);
        const int anRows[] = {0, 1, 2, 4};
        for (int r : anRows)
        {
            const cRankEntry& entry = table.m_vEntry[static_cast<size_t>(r)];
            const int nRowY = y + 16 * (r + 1);
            font.m_bCentre = 1;
            font.DrawTextF(&m_Ref, x + 16, nRowY, "%d", r + 1);
            font.m_bCentre = 0;
            font.DrawText(&m_Ref, x + 64, nRowY, entry.m_strName.c_str());
            font.m_bCentre = 1;
            if (c.m_nKind == 2)
            {
                std::string strTime;
                FormatTime(strTime, entry.m_nValue);
                font.DrawText(&m_Ref, x + 144, nRowY, strTime.c_str());
            }
            else
            {
                // Seven digits in row 0: every value's last digit at x + 16 * 15.
                const std::string strValue = std::to_string(entry.m_nValue);
                font.DrawText(&m_Ref, x + 16 * (15 - (static_cast<int>(strValue.size()) - 1)), nRowY,
                              strValue.c_str());
            }
        }
        if (c.m_nMarked >= 0)
            RefMark(x, y + 16 * (c.m_nMarked + 1));
        EXPECT_TRUE(SameAsReference());
    }

    // Two kinds switched on: the hint, centred on x + 136.
    g_SystemData.m_vRanking.At(2).m_bbCriteria.assign({0, 1, 0, 0, 1});
    g_IniSettings.m_nEnglish = 0;
    cRankTable empty;
    DDFillSurface(&m_Dst, kEmpty);
    DDFillSurface(&m_Ref, kEmpty);
    DrawRanking(empty, &m_Dst, x, y, 1, -1);
    font.DrawBox(&m_Ref, x + 1, y + 1, 270, 350);
    font.DrawTextF(&m_Ref, x, y, "ランキング    %s", "残り時間");
    font.DrawText(&m_Ref, x + 136 - 8 * 13, y + 336, "Vキーでジャンルの切り替え");
    EXPECT_TRUE(SameAsReference());
}

TEST_F(RankWindowTest, RankTableDrawsTheKindsTableAndNothingForOtherKinds)
{
    cRankTableList set;
    set.m_vTable[3].Insert("hp", 42);
    DrawRankTable(set, &m_Dst, 0, 0, 3, -1);
    DrawRanking(set.m_vTable[3], &m_Ref, 0, 0, 3, -1);
    EXPECT_TRUE(SameAsReference());

    DDFillSurface(&m_Dst, kEmpty);
    DDFillSurface(&m_Ref, kEmpty);
    for (int nKind : {-1, 5, 99})
        DrawRankTable(set, &m_Dst, 0, 0, nKind, 0);
    EXPECT_TRUE(SameAsReference()) << "nothing drawn";
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
}

TEST_F(RankWindowTest, ResultWindowRowsBoxAndMarks)
{
    cFont& font = g_Fonts[1];
    g_Progress.m_nScore = 12345;
    g_Progress.m_nResultTotal[0] = 3000;
    g_Progress.m_nResultTotal[1] = 6123;
    g_Progress.m_nResultTotal[2] = 77;
    g_Progress.m_nResultTotal[3] = 5;
    // The stage ranks by score, clear time and HP; the mode shows every kind but SP.
    g_LoadedStage.m_vnRanking.assign({1, 0, 1, 1, 1});
    g_SystemData.m_vRanking.At(2).m_bbCriteria.assign({1, 1, 1, 1, 0});
    // The score did not rank; time left ranked but is not shown; clear time and HP ranked.
    const int anPositions[5] = {-1, 3, 0, 2, 4};
    const int x = 336, y = 224;
    ShowResult(&m_Dst, x, y, anPositions);

    // Labels of 3, 5 and 4 characters: L = 5; values of 5 digits, a time of 8 and 2: V = 8.
    font.DrawBox(&m_Ref, x, y, 16 * (8 + 5 + 3), 16 * 3);
    font.DrawText(&m_Ref, x + 16, y, "スコア");
    font.DrawText(&m_Ref, x + 16 + 16 * 5 + 16, y, "12345");
    font.DrawText(&m_Ref, x + 16, y + 16, "クリア時間");
    font.DrawText(&m_Ref, x + 16 + 16 * 6, y + 16, "01:01.23");
    font.DrawText(&m_Ref, x + 16, y + 32, "残りHP");
    font.DrawText(&m_Ref, x + 32 + 16 * 5, y + 32, "77");
    // Each mark on its own kind's row.
    RefMark(x, y + 16);
    RefMark(x, y + 32);
    EXPECT_TRUE(SameAsReference());
    const std::vector<std::string> expected = {
        ".###...#####....",
        "M#####.########.",
        "M####..##.......",
    };
    EXPECT_EQ(Cells(x, y, 16, 3), expected);
    EXPECT_EQ(PixelAt(&m_Dst, x + 16 * 16 + 2, y + 8), kEmpty) << "256 wide";
    EXPECT_EQ(PixelAt(&m_Dst, x + 8, y + 16 * 3 + 2), kEmpty) << "three rows high";
}

TEST_F(RankWindowTest, ResultWindowKindsInTestPlayAndNone)
{
    const int anNone[5] = {-1, -1, -1, -1, -1};
    // The stage ranks by nothing the mode shows: nothing at all.
    g_LoadedStage.m_vnRanking.assign({0, 1, 0, 0, 0});
    g_SystemData.m_vRanking.At(2).m_bbCriteria.assign({1, 0, 1, 1, 1});
    ShowResult(&m_Dst, 10, 10, anNone);
    EXPECT_TRUE(SameAsReference());

    // In test play every kind of the stage shows, whatever the mode says.
    g_bTestPlay = 1;
    g_Progress.m_nResultTotal[0] = 9;
    ShowResult(&m_Dst, 10, 10, anNone);
    g_Fonts[1].DrawBox(&m_Ref, 10, 10, 16 * (1 + 4 + 3), 16);
    g_Fonts[1].DrawText(&m_Ref, 26, 10, "残り時間");
    g_Fonts[1].DrawText(&m_Ref, 10 + 32 + 16 * 4, 10, "9");
    EXPECT_TRUE(SameAsReference());

    // A stage with fewer switches than kinds: the missing ones are off.
    g_bTestPlay = 0;
    g_LoadedStage.m_vnRanking.assign({0, 1});
    g_SystemData.m_vRanking.At(2).m_bbCriteria.assign({1, 1});
    const int anAll[5] = {0, 0, 0, 0, 0};
    // The same window as in test play, now with its one row marked.
    DDFillSurface(&m_Dst, kEmpty);
    ShowResult(&m_Dst, 10, 10, anAll);
    RefMark(10, 10);
    EXPECT_TRUE(SameAsReference());
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
}

} // namespace
