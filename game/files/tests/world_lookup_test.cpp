// The world map's two lookups: the placed event on a cell and whether a stage is placed on the map as
// a world's stage, with its name rule and its condition.
#include "game/files/world_lookup.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

cWorldMapEventData Page(const char* pszStage, int nType = 0, int bVariation = 0, int nVar = 0, int nValue = 0)
{
    cWorldMapEventData page;
    page.m_nType = nType;
    page.m_strStage = pszStage;
    page.m_bVariation = bVariation;
    page.m_nVarVar = nVar;
    page.m_nVarValue = nValue;
    return page;
}

void Place(cWorldMap& map, int x, int y, const char* pszName, std::initializer_list<cWorldMapEventData> pages)
{
    cWorldMapEvent event;
    event.m_strName = pszName;
    event.m_cgPageList.assign(pages.begin(), pages.end());
    event.m_nX = x;
    event.m_nY = y;
    map.m_cgEventList.push_back(event);
}

TEST(WorldLookup, FindsTheFirstEventOnTheCell)
{
    cWorldMap map;
    map.m_cgEventList.clear();
    const int anCell[2] = {3, 4};
    EXPECT_EQ(FindWorldEventAt(map, anCell), nullptr) << "no placed events";
    Place(map, 4, 3, "swapped", {});
    Place(map, 3, 4, "first", {});
    Place(map, 3, 4, "second", {});
    cWorldMapEvent* pFound = FindWorldEventAt(map, anCell);
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(pFound->m_strName, "first");
    const int anOther[2] = {4, 3};
    EXPECT_EQ(FindWorldEventAt(map, anOther)->m_strName, "swapped");
    const int anEmpty[2] = {0, 0};
    EXPECT_EQ(FindWorldEventAt(map, anEmpty), nullptr);
    EXPECT_EQ(FindWorldEventAt(map, nullptr), nullptr);

    // Events beyond the map's sides are gone after its validation, so nothing is found there.
    map.m_nWidth = 20;
    map.m_nHeight = 15;
    Place(map, 20, 1, "outside", {});
    map.Validate();
    const int anOutside[2] = {20, 1};
    EXPECT_EQ(FindWorldEventAt(map, anOutside), nullptr);
}

TEST(WorldLookup, MatchStageEntryByNameAndCondition)
{
    cWorldMap map;
    map.m_cgEventList.clear();
    EXPECT_EQ(map.MatchStageEntry("data\\vexa\\c01.", 0, 0, 0), 0) << "no placed events";

    Place(map, 1, 1, "a",
          {Page("data\\vexa\\other.vexa_779"), Page("data\\vexa\\c01-1.vexa_779"),
           Page("data\\vexa\\x-1.vexa_779", 1)});
    Place(map, 2, 1, "b",
          {Page("data\\vexa\\Stage1"), Page("data\\vexa\\v-1.vexa_779", 0, 1, 7, 3), Page("")});
    struct cCase
    {
        const char* m_pszName;
        int m_bConditioned, m_nValue1, m_nValue2;
        int m_nExpected;
    };
    const cCase cases[] = {
        {"data\\vexa\\c01.", 0, 0, 0, 1},
        {"data\\vexa\\c01-1.", 0, 0, 0, 0},
        {"data\\vexa\\c01", 0, 0, 0, 0},
        {"DATA\\VEXA\\C01.", 0, 0, 0, 0},    // case counts
        {"data\\vexa\\Stage1.", 0, 0, 0, 1}, // no extension and no "-1": a dot appended
        {"data\\vexa\\x.", 0, 0, 0, 0},      // a page of another type never matches
        {"data\\vexa\\v.", 0, 0, 0, 0},      // conditioned page, unconditioned question
        {"data\\vexa\\v.", 5, 7, 3, 1},
        {"data\\vexa\\v.", 5, 7, 4, 0},
        {"data\\vexa\\v.", 5, 8, 3, 0},
        {"data\\vexa\\c01.", 5, 0, 0, 0}, // unconditioned page, conditioned question
        {".", 0, 0, 0, 1},                // the empty path
        {"", 0, 0, 0, 0},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(map.MatchStageEntry(c.m_pszName, c.m_bConditioned, c.m_nValue1, c.m_nValue2), c.m_nExpected)
            << c.m_pszName << " " << c.m_bConditioned;
    EXPECT_EQ(map.MatchStageEntry(nullptr, 0, 0, 0), 0);

    // The last "-1" counts, and the text after it goes.
    cWorldMap series;
    series.m_cgEventList.clear();
    Place(series, 0, 0, "s", {Page("data\\a-1\\b-1x-2.vexa_779")});
    EXPECT_EQ(series.MatchStageEntry("data\\a-1\\b.", 0, 0, 0), 1);

    // A long stage path is compared whole, with nothing cut or overrun.
    const std::string strLong = "data\\vexa\\" + std::string(600, 'q');
    Place(series, 0, 0, "long", {Page((strLong + "-1.vexa_779").c_str())});
    EXPECT_EQ(series.MatchStageEntry((strLong + ".").c_str(), 0, 0, 0), 1);
}

} // namespace
