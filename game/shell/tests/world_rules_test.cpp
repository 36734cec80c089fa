// The world map's rules apart from its screen: the progress record's choice of the current stage
// (stem, series flag, record key with the variation's suffix), the best scores by record key and
// their total over the worlds still placed, and which page of an event applies.
#include "game/files/globals.h"
#include "game/shell/world_map_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

TEST(SetStageTest, CutsThePathToItsStemAndKeysTheVariation)
{
    struct cCase
    {
        const char* m_pszPath;
        int m_bVariation, m_nVar, m_nValue;
        const char* m_pszStem;
        const char* m_pszKey;
        int m_bSeries;
    };
    const cCase cases[] = {
        // The first stage of a series: "-1" becomes "." and the rest goes.
        {"data\\vexa\\w01-1.vexa", 0, 0, 0, "data\\vexa\\w01.", "data\\vexa\\w01.", 1},
        {"data\\vexa\\w01-1.vexa_779", 0, 0, 0, "data\\vexa\\w01.", "data\\vexa\\w01.", 1},
        // The "-1" nearest the end counts.
        {"data\\vexa\\a-1b-1.vexa", 0, 0, 0, "data\\vexa\\a-1b.", "data\\vexa\\a-1b.", 1},
        {"data\\vexa\\c01-12.vexa", 0, 0, 0, "data\\vexa\\c01.", "data\\vexa\\c01.", 1},
        // No series: cut after the last '.'.
        {"data\\vexa\\stage.vexa_779", 0, 0, 0, "data\\vexa\\stage.", "data\\vexa\\stage.", 0},
        {"data\\vexa\\w01-2.vexa", 0, 0, 0, "data\\vexa\\w01-2.", "data\\vexa\\w01-2.", 0},
        {"noextension", 0, 0, 0, "", "", 0},
        {"", 0, 0, 0, "", "", 0},
        // A variation keys the world apart; the stem stays.
        {"data\\vexa\\w01-1.vexa", 1, 5, 2, "data\\vexa\\w01.", "data\\vexa\\w01_c005_2.", 1},
        {"data\\vexa\\w01-1.vexa", 1, 999, -7, "data\\vexa\\w01.", "data\\vexa\\w01_c999_-7.", 1},
        // The variation's numbers without the flag change nothing in the key.
        {"data\\vexa\\w01-1.vexa", 0, 5, 2, "data\\vexa\\w01.", "data\\vexa\\w01.", 1},
        {"noextension", 1, 5, 2, "", "_c005_2", 0},
    };
    for (const cCase& c : cases)
    {
        cSaveRecord record;
        record.m_nStageSelect = 1 - c.m_bSeries;
        record.SetStage(c.m_pszPath, c.m_bVariation, c.m_nVar, c.m_nValue);
        EXPECT_EQ(c.m_pszStem, record.m_strStagePath) << c.m_pszPath;
        EXPECT_EQ(c.m_pszKey, record.m_strStageName) << c.m_pszPath;
        EXPECT_EQ(c.m_bSeries, record.m_nStageSelect) << c.m_pszPath;
        EXPECT_EQ(c.m_bVariation, record.m_nEntryFlag);
        EXPECT_EQ(c.m_nVar, record.m_nEntryVar);
        EXPECT_EQ(c.m_nValue, record.m_nEntryValue);
    }
}

cStageScore Score(const char* pszStem, const char* pszKey, int bVariation, int nVar, int nValue, int nBest)
{
    cStageScore score;
    score.m_strStagePath = pszStem;
    score.m_strStageName = pszKey;
    score.m_nEntryFlag = bVariation;
    score.m_nEntryVar = nVar;
    score.m_nEntryValue = nValue;
    score.m_nBestScore = nBest;
    return score;
}

cWorldMapEvent World(const char* pszStage, int nWorld, int bVariation = 0, int nVar = 0, int nValue = 0)
{
    cWorldMapEvent event;
    cWorldMapEventData& page = event.m_cgPageList.At(0);
    page.m_nType = WMEVENT_WORLD;
    page.m_nWorldNo = nWorld;
    page.m_strStage = pszStage;
    page.m_bVariation = bVariation;
    page.m_nVarVar = nVar;
    page.m_nVarValue = nValue;
    return event;
}

TEST(WorldScoreTest, BestScoresAreFoundByTheirExactKeyAndTotalledOverPlacedWorlds)
{
    cSaveRecord record;
    record.m_vStageScore.push_back(Score("data\\vexa\\w01.", "data\\vexa\\w01.", 0, 0, 0, 100));
    record.m_vStageScore.push_back(Score("data\\vexa\\w01.", "data\\vexa\\w01_c005_2.", 1, 5, 2, 250));
    record.m_vStageScore.push_back(Score("data\\vexa\\w02.", "data\\vexa\\w02.", 0, 0, 0, 40));
    // A world the map no longer places.
    record.m_vStageScore.push_back(Score("data\\vexa\\gone.", "data\\vexa\\gone.", 0, 0, 0, 7000));
    // An older copy of a key: the first entry counts.
    record.m_vStageScore.push_back(Score("data\\vexa\\w02.", "data\\vexa\\w02.", 0, 0, 0, 999));

    const struct
    {
        const char* m_pszKey;
        int m_nScore;
    } keys[] = {
        {"data\\vexa\\w01.", 100},
        {"data\\vexa\\w01_c005_2.", 250},
        {"data\\vexa\\w02.", 40},
        {"data\\vexa\\W01.", 0}, // the key's case counts
        {"data\\vexa\\w01", 0},
        {"", 0},
        // A key from the current folder is the same key; one from another folder is not.
        {".\\data\\vexa\\w01.", 100},
        {"..\\data\\vexa\\w01.", 0},
    };
    for (const auto& k : keys)
        EXPECT_EQ(k.m_nScore, record.FindWorldScore(k.m_pszKey)) << k.m_pszKey;

    cWorldMap map;
    map.PlaceEvent(World("data\\vexa\\w01-1.vexa", 1), 1, 1);
    map.PlaceEvent(World("data\\vexa\\w01-1.vexa", 2, 1, 5, 2), 2, 1);
    map.PlaceEvent(World("data\\vexa\\w02-1.vexa", 3), 3, 1);
    record.m_nBestTotal = 12345;
    record.RecalcTotalScore(map);
    EXPECT_EQ(100 + 250 + 40 + 999, record.m_nBestTotal);

    // The variation placed with another value: that world's scores no longer count.
    map.m_cgEventList.At(1).m_cgPageList.At(0).m_nVarValue = 3;
    record.RecalcTotalScore(map);
    EXPECT_EQ(100 + 40 + 999, record.m_nBestTotal);

    // Scores that a file may hold beyond the int's range are held at its limit.
    record.m_vStageScore.At(0).m_nBestScore = INT_MAX;
    record.RecalcTotalScore(map);
    EXPECT_EQ(INT_MAX, record.m_nBestTotal);
    record.m_vStageScore.clear();
    record.RecalcTotalScore(map);
    EXPECT_EQ(0, record.m_nBestTotal);
}

TEST(ActivePageTest, TheFirstPageWhoseConditionsHoldApplies)
{
    struct cCase
    {
        const char* m_pszWhat;
        int m_nCondWorld, m_nCondVar, m_nCondValue, m_nCondCmp, m_nCondScore;
        int m_nVarValue; // common variable 7
        int m_nTotal;
        bool m_bActive;
    };
    const cCase cases[] = {
        {"no condition", 0, 0, 0, 0, 0, 0, 0, true},
        {"appearance world cleared", 3, 0, 0, 0, 0, 0, 0, true},
        {"appearance world not cleared", 4, 0, 0, 0, 0, 0, 0, false},
        {"= holds", 0, 7, 5, WMCMP_EQUAL, 0, 5, 0, true},
        {"= fails", 0, 7, 5, WMCMP_EQUAL, 0, 6, 0, false},
        {"!= holds", 0, 7, 5, WMCMP_NOT_EQUAL, 0, 6, 0, true},
        {"!= fails", 0, 7, 5, WMCMP_NOT_EQUAL, 0, 5, 0, false},
        {">= holds on equal", 0, 7, 5, WMCMP_AT_LEAST, 0, 5, 0, true},
        {">= fails", 0, 7, 5, WMCMP_AT_LEAST, 0, 4, 0, false},
        {"<= holds on equal", 0, 7, 5, WMCMP_AT_MOST, 0, 5, 0, true},
        {"<= fails", 0, 7, 5, WMCMP_AT_MOST, 0, 6, 0, false},
        {"> fails on equal", 0, 7, 5, WMCMP_ABOVE, 0, 5, 0, false},
        {"> holds", 0, 7, 5, WMCMP_ABOVE, 0, 6, 0, true},
        {"< fails on equal", 0, 7, 5, WMCMP_BELOW, 0, 5, 0, false},
        {"< holds", 0, 7, 5, WMCMP_BELOW, 0, 4, 0, true},
        {"multiple", 0, 7, 3, WMCMP_MULTIPLE, 0, -9, 0, true},
        {"not a multiple", 0, 7, 3, WMCMP_MULTIPLE, 0, 10, 0, false},
        {"multiple of 0 always", 0, 7, 0, WMCMP_MULTIPLE, 0, 10, 0, true},
        {"multiple, the smallest int", 0, 7, 2, WMCMP_MULTIPLE, 0, INT_MIN, 0, true},
        {"multiple, the smallest int by -3", 0, 7, -3, WMCMP_MULTIPLE, 0, INT_MIN, 0, false},
        {"not multiple holds", 0, 7, 3, WMCMP_NOT_MULTIPLE, 0, 10, 0, true},
        {"not multiple fails", 0, 7, 3, WMCMP_NOT_MULTIPLE, 0, -9, 0, false},
        {"not multiple of 0 never", 0, 7, 0, WMCMP_NOT_MULTIPLE, 0, 10, 0, false},
        {"not multiple, the smallest int", 0, 7, 3, WMCMP_NOT_MULTIPLE, 0, INT_MIN, 0, true},
        {"unknown comparison", 0, 7, 5, 8, 0, 5, 0, false},
        {"negative comparison", 0, 7, 5, -1, 0, 5, 0, false},
        {"variable 0 means none", 0, 0, 5, WMCMP_EQUAL, 0, 6, 0, true},
        {"total reaches the threshold", 0, 0, 0, 0, 500, 0, 500, true},
        {"total below the threshold", 0, 0, 0, 0, 500, 0, 499, false},
        {"all three hold", 3, 7, 5, WMCMP_EQUAL, 500, 5, 600, true},
        {"one of three fails", 3, 7, 5, WMCMP_EQUAL, 500, 5, 400, false},
    };
    for (const cCase& c : cases)
    {
        cSaveRecord progress;
        progress.m_vnStageFlag.At(3) = 1;
        progress.m_vnCommonVar.At(7) = c.m_nVarValue;
        progress.m_nBestTotal = c.m_nTotal;
        cWorldMapEvent event;
        event.m_cgPageList.resize(2);
        cWorldMapEventData& page = event.m_cgPageList.At(0);
        page.m_nCondWorld = c.m_nCondWorld;
        page.m_nCondVar = c.m_nCondVar;
        page.m_nCondValue = c.m_nCondValue;
        page.m_nCondCmp = c.m_nCondCmp;
        page.m_nCondScore = c.m_nCondScore;
        // A second page that never applies: the first decides alone.
        event.m_cgPageList.At(1).m_nCondWorld = 900;
        const cWorldMapEventData* pActive = ActivePage(&event, progress);
        EXPECT_EQ(c.m_bActive ? &page : nullptr, pActive) << c.m_pszWhat;
    }
}

TEST(ActivePageTest, LaterPagesStandInAndClearedAndPassableFollowTheWorldFlags)
{
    cSaveRecord& progress = g_Progress;
    const cSaveRecord saved = progress;
    progress.Reset();
    cWorldMapEvent event;
    event.m_cgPageList.resize(3);
    event.m_cgPageList.At(0).m_nCondWorld = 2;
    event.m_cgPageList.At(1).m_nWorldNo = 2;
    event.m_cgPageList.At(2).m_nWorldNo = 0;
    EXPECT_EQ(&event.m_cgPageList.At(1), ActivePage(&event));
    EXPECT_EQ(nullptr, ActivePage(nullptr));
    event.m_cgPageList.clear();
    EXPECT_EQ(nullptr, ActivePage(&event));

    cWorldMapEventData page;
    page.m_nWorldNo = 2;
    EXPECT_FALSE(IsCleared(&page));
    EXPECT_FALSE(IsPassable(&page));
    page.m_bPassUncleared = 1;
    EXPECT_TRUE(IsPassable(&page));
    page.m_bPassUncleared = 0;
    progress.m_vnStageFlag.At(2) = 1;
    EXPECT_TRUE(IsCleared(&page));
    EXPECT_TRUE(IsPassable(&page));
    // World 0 counts as cleared from the start of a game.
    page.m_nWorldNo = 0;
    EXPECT_TRUE(IsCleared(&page));
    EXPECT_FALSE(IsCleared(nullptr));
    EXPECT_FALSE(IsPassable(nullptr));
    progress = saved;
}

} // namespace
