// The world map record and "data\WorldMap.dat": defaults, the file byte for byte, old versions,
// resizing, the event operations and damaged or hostile files.
#include "project/world_map.h"

#include "testsupport/byte_builder.h"
#include "testsupport/log_capture.h"
#include "record_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A world-map file image written from the file layout, independently of the record classes.
struct cMapImage
{
    // With its defaults the image equals the file that a newly made map saves. A test changes
    // single fields to get a damaged or unusual file, so that one difference decides the result.
    int nVersion = 779;
    // The number of integers stored for the map itself, from the width to the background bitmap
    // flag. A higher value makes Bytes() add zeros, so that the strings still start where the
    // count says.
    int nMembers = 8;
    int nWidth = 20, nHeight = 15, nPitch = 32, nShift = 5;
    int nStartX = 9, nStartY = 7;
    int nChips = 10;
    int nCells = -1;                         // -1: pitch × height
    std::vector<std::pair<int, int>> cells;  // index, chip
    std::vector<std::pair<int, int>> events; // x, y, each with one world page
    int nPageInts = 14;
    std::vector<std::pair<int, int>> pageValues; // index, value: set on the page of every placed event

    // Nothing marks where a section starts, so the order must match the one cWorldMap::Read uses:
    // version, the map's own integers and strings, chip kinds, cells, placed events, templates.
    // Each list begins with its count.
    std::string Bytes() const
    {
        cBytes b;
        b.I32(nVersion).I32(nMembers).I32(nWidth).I32(nHeight).I32(nPitch).I32(nShift);
        b.I32(nStartX).I32(nStartY).I32(16).I32(0);
        for (int i = 8; i < nMembers; ++i)
            b.I32(0);
        b.I32(2).Str("ワールド").Str("");
        b.I32(nChips);
        // A chip kind is three integers and two strings. The second integer is the no-pass flag,
        // set for the first five kinds, the third is the graphic number, and the second string is
        // the name.
        for (int i = 0; i < nChips; ++i)
            b.I32(3).I32(0).I32(i < 5 ? 1 : 0).I32(i).I32(2).Str("").Str(i < 5 ? "通行不可" : "通行可");
        // The defaults give 32 × 15 = 480. A height of -15 gives a count of -480, which is stored
        // with no values after it.
        const int nCount = nCells >= 0 ? nCells : nPitch * nHeight;
        // A hostile count is stored as it is, with no more values than a real map could have.
        std::vector<int> values(static_cast<size_t>(std::clamp(nCount, 0, 256 * 150)), 0);
        // at() throws when a case names a cell beyond the list, so a mistake in a test shows at
        // once. Cell 19 + (14 << 6) = 915 needs the 960 cells of pitch 64.
        for (auto [nIndex, nChip] : cells)
            values.at(static_cast<size_t>(nIndex)) = nChip;
        // The count and the number of values can differ: for 0x7fffffff that number is stored,
        // followed by 256 × 150 = 38400 values.
        b.I32(nCount);
        for (int n : values)
            b.I32(n);
        b.I32(static_cast<int>(events.size()));
        // Placed events get no name and world number 1, unless pageValues sets index 2 to
        // something else.
        for (auto [x, y] : events)
            Event(b, x, y, "", 1, pageValues);
        b.I32(1);
        // The one template takes no pageValues, so a changed page value is found in the placed
        // events alone. A changed nPageInts reaches the template's page too.
        Event(b, 0, 0, "デフォルト", 0);
        return b;
    }

    // An event with one page; a page of 14 integers has m_nVarVar 1 as the default page has.
    void Event(cBytes& b, int x, int y, const std::string& strName, int nWorldNo,
               const std::vector<std::pair<int, int>>& values = {}) const
    {
        // The position, the name and the page count come before the page, which has its own
        // integer count and two strings.
        b.I32(2).I32(x).I32(y).I32(1).Str(strName).I32(1);
        b.I32(nPageInts);
        for (int i = 0; i < nPageInts; ++i)
        {
            int n = i == 2 ? nWorldNo : (i == 12 ? 1 : 0);
            // The given values are applied after the defaults and so replace them; if an index is
            // listed twice, the later value wins.
            for (auto [nIndex, nValue] : values)
                if (nIndex == i)
                    n = nValue;
            b.I32(n);
        }
        b.I32(2).Str("").Str("");
    }
};

// Relies on a new event already having one page. The position is not set here, because PlaceEvent
// gives the event its cell.
cWorldMapEvent WorldEvent(int nWorldNo, int nType = WMEVENT_WORLD)
{
    cWorldMapEvent event;
    event.m_cgPageList[0].m_nType = nType;
    event.m_cgPageList[0].m_nWorldNo = nWorldNo;
    return event;
}

class cWorldMapTest : public cRecordFileTest
{
protected:
    // The logs go to the test's own folder, which exists only from here on.
    void SetUp() override
    {
        cRecordFileTest::SetUp();
        m_Logs.emplace();
    }
    // Runs in the reverse order of SetUp: the log capture ends before the base class cleans up the
    // folder it writes to.
    void TearDown() override
    {
        m_Logs.reset();
        cRecordFileTest::TearDown();
    }

    // Optional so that the capture is not built together with the fixture, but by emplace() once
    // the base SetUp has run.
    std::optional<cLogCapture> m_Logs;
};
} // namespace

// These values must agree with cMapImage, since the next test compares a new map's file with that
// image byte for byte.
TEST_F(cWorldMapTest, NewMapHasItsDefaults)
{
    cWorldMap map;
    EXPECT_EQ(map.m_strName, "ワールド");
    EXPECT_EQ(map.m_nWidth, 20);
    EXPECT_EQ(map.m_nHeight, 15);
    EXPECT_EQ(map.m_nPitch, 32);
    EXPECT_EQ(map.m_nPitch_Shift, 5);
    // The list covers whole rows of the pitch, 32 × 15 = 480 cells, and not just the 20 × 15 = 300
    // cells of the map.
    EXPECT_EQ(map.m_cgCellList, cVector<int>(480, 0));
    EXPECT_EQ(map.m_nStartX, 9);
    EXPECT_EQ(map.m_nStartY, 7);
    EXPECT_EQ(map.m_nBackColor, 16);
    EXPECT_EQ(map.m_bUseBackBmp, 0);
    EXPECT_EQ(map.m_strBackBmp, "");
    ASSERT_EQ(map.m_cgChipList.size(), 10u);
    for (int i = 0; i < 10; ++i)
    {
        const cWorldMapChip& chip = map.m_cgChipList[static_cast<size_t>(i)];
        EXPECT_EQ(chip.m_nGraphic, i);
        EXPECT_EQ(chip.m_bNoPass, i < 5 ? 1 : 0);
        EXPECT_EQ(chip.m_strName, i < 5 ? "通行不可" : "通行可");
    }
    EXPECT_TRUE(map.m_cgEventList.empty());
    ASSERT_EQ(map.m_cgTemplateList.size(), 1u);
    EXPECT_EQ(map.m_cgTemplateList[0].m_strName, "デフォルト");
    ASSERT_EQ(map.m_cgTemplateList[0].m_cgPageList.size(), 1u);
    EXPECT_EQ(map.m_cgTemplateList[0].m_cgPageList[0].m_nVarVar, 1);

    // Cell (x, y) is entry x + (y << shift).
    map.SetCell(19, 14, 7);
    map.SetCell(3, 2, 4);
    // 19 + (14 << 5) = 19 + 448 = 467, and 3 + (2 << 5) = 3 + 64 = 67.
    EXPECT_EQ(map.m_cgCellList[467], 7);
    EXPECT_EQ(map.m_cgCellList[67], 4);
    EXPECT_EQ(map.GetCell(19, 14), 7);
    EXPECT_EQ(map.GetCell(20, 14), 0); // a spare column, not part of the map
}

// The first half checks the writer against an image made without the record classes; the second
// checks that the reader undoes the writer. A round trip alone would miss an error that both sides
// share.
TEST_F(cWorldMapTest, WritesTheFileLayoutAndReadsItBackEqual)
{
    cWorldMap map;
    ASSERT_EQ(map.Save("WorldMap.dat"), 1);
    EXPECT_EQ(ReadBytes("WorldMap.dat"), cMapImage().Bytes());

    map.SetCell(5, 5, 3);
    map.PlaceEvent(WorldEvent(4), 6, 7);
    map.m_strBackBmp = "bmp\\back\\Map.bmp";
    map.m_bUseBackBmp = 1;
    ASSERT_EQ(map.Save("WorldMap.dat"), 1);
    cWorldMap read;
    // A new map already has the default template. With the list emptied, the comparison below can
    // succeed only if the template came from the file.
    read.m_cgTemplateList.clear();
    ASSERT_EQ(read.LoadFile("WorldMap.dat"), 1);
    EXPECT_EQ(read, map);
}

TEST_F(cWorldMapTest, ReadsPagesOfOlderVersions)
{
    // Pages of version 208 hold 10 integers, those of 209 to 757 eleven; the rest keep their defaults.
    for (int nVersion : {208, 209, 757})
    {
        SCOPED_TRACE(nVersion);
        cWorldMap map;
        // The page gets values that differ from the defaults, so that a member the old layout
        // lacks can be told from one that was stored.
        cWorldMapEvent event = WorldEvent(12);
        event.m_cgPageList[0].m_nCondScore = 500;
        event.m_cgPageList[0].m_bVariation = 1;
        event.m_cgPageList[0].m_nVarVar = 9;
        event.m_cgPageList[0].m_nVarValue = 77;
        event.m_cgPageList[0].m_strStage = "data\\vexa\\W1.vexa_779";
        map.PlaceEvent(event, 2, 3);
        SaveAs(map, "WorldMap.dat", nVersion);

        cWorldMap read;
        ASSERT_EQ(read.LoadFile("WorldMap.dat"), 1);
        ASSERT_EQ(read.m_cgEventList.size(), 1u);
        const cWorldMapEventData& page = read.m_cgEventList[0].m_cgPageList.at(0);
        EXPECT_EQ(page.m_nWorldNo, 12);
        EXPECT_EQ(page.m_strStage, "data\\vexa\\W1.vexa_779");
        // The score is the integer that version 209 has and version 208 lacks. The three members
        // checked after m_nCondScore are in neither layout, so the 1, 9 and 77 set above come back
        // as the defaults 0, 1 and 0.
        EXPECT_EQ(page.m_nCondScore, nVersion > 208 ? 500 : 0);
        EXPECT_EQ(page.m_bVariation, 0);
        EXPECT_EQ(page.m_nVarVar, 1);
        EXPECT_EQ(page.m_nVarValue, 0);

        // Written again it is a file of the current version, as a map made with these values today.
        ASSERT_EQ(read.Save("WorldMap.dat"), 1);
        cWorldMap expected;
        cWorldMapEvent today = WorldEvent(12);
        // The expected map has just what survived the old layout, so the three lost members stay
        // at their defaults here as well.
        today.m_cgPageList[0].m_nCondScore = nVersion > 208 ? 500 : 0;
        today.m_cgPageList[0].m_strStage = "data\\vexa\\W1.vexa_779";
        expected.PlaceEvent(today, 2, 3);
        ASSERT_EQ(expected.Save("expected.dat"), 1);
        const std::string strBytes = ReadBytes("WorldMap.dat");
        // The first word of the file is its version, which must have moved on from the old number
        // to the current one.
        EXPECT_EQ(WordAt(strBytes, 0), 779);
        EXPECT_EQ(strBytes, ReadBytes("expected.dat"));
    }
}

TEST_F(cWorldMapTest, SetSizeKeepsTheCellsBothGridsShare)
{
    struct cCase
    {
        int nWidth, nPitch;
    };
    // The pitch is the smallest power of two that holds the width. 32 still fits a pitch of 32,
    // while 33 needs 64; a width of 1 gives a pitch of 1.
    for (cCase c : {cCase{1, 1}, cCase{20, 32}, cCase{32, 32}, cCase{33, 64}, cCase{200, 256}})
    {
        cWorldMap map;
        ASSERT_EQ(map.SetSize(c.nWidth, 15), 1);
        EXPECT_EQ(map.m_nPitch, c.nPitch) << c.nWidth;
        EXPECT_EQ(map.m_cgCellList.size(), static_cast<size_t>(c.nPitch) * 15);
    }

    cWorldMap map;
    ASSERT_EQ(map.SetSize(30, 20), 1);
    // The pattern gives neighbouring cells different numbers, so a row or column shifted by one
    // would show.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            map.SetCell(x, y, (x + y) % 10);
    // The new size will be 20 × 15: (19, 14) is its last cell, (20, 3) lies one column outside and
    // (3, 15) one row outside.
    map.PlaceEvent(WorldEvent(1), 19, 14);
    map.PlaceEvent(WorldEvent(2), 20, 3);
    map.PlaceEvent(WorldEvent(3), 3, 15);
    map.m_nStartX = 25;
    map.m_nStartY = 18;

    // SetSize deals with the cells alone. The events and the start cell keep their old positions
    // until Validate() below, which drops the two outside events and pulls the start from (25, 18)
    // to (19, 14).
    ASSERT_EQ(map.SetSize(20, 15), 1);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(map.GetCell(x, y), (x + y) % 10) << x << "," << y;
    map.Validate();
    ASSERT_EQ(map.m_cgEventList.size(), 1u);
    EXPECT_EQ(map.m_cgEventList[0].m_nX, 19);
    EXPECT_EQ(map.m_nStartX, 19);
    EXPECT_EQ(map.m_nStartY, 14);

    // Growing keeps every cell where it was; the new ones hold chip 0.
    ASSERT_EQ(map.SetSize(40, 30), 1);
    // The pitch grows from 32 to 64 here, so the cells must move within the list for their
    // positions to stay the same: cell (0, 1) goes from entry 32 to entry 64.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(map.GetCell(x, y), x < 20 && y < 15 ? (x + y) % 10 : 0) << x << "," << y;

    // A zero size changes nothing.
    const cWorldMap before = map;
    EXPECT_EQ(map.SetSize(0, 15), 0);
    EXPECT_EQ(map.SetSize(20, 0), 0);
    EXPECT_EQ(map.SetSize(-3, 15), 0);
    EXPECT_EQ(map, before);
}

// A cell holds at most one event, a new event goes to the end of the list, and RemoveEvent finds
// its event by address.
TEST_F(cWorldMapTest, PlacingAnEventReplacesTheOneOnItsCell)
{
    cWorldMap map;
    map.PlaceEvent(WorldEvent(1), 4, 4);
    map.PlaceEvent(WorldEvent(2), 5, 4);
    map.PlaceEvent(WorldEvent(3), 4, 4);
    ASSERT_EQ(map.m_cgEventList.size(), 2u);
    // The event with number 1 left the front when number 3 took its cell, so number 2 moved up and
    // number 3 came last.
    EXPECT_EQ(map.m_cgEventList[0].m_cgPageList[0].m_nWorldNo, 2);
    EXPECT_EQ(map.m_cgEventList[1].m_cgPageList[0].m_nWorldNo, 3);
    EXPECT_EQ(map.FindEventAt(4, 4), &map.m_cgEventList[1]);
    EXPECT_EQ(map.IsEventAt(6, 4), 0);

    // Placing a copy of a placed event onto its own cell keeps one intact copy.
    map.PlaceEvent(map.m_cgEventList[1], 4, 4);
    ASSERT_EQ(map.m_cgEventList.size(), 2u);
    EXPECT_EQ(map.m_cgEventList[1].m_cgPageList[0].m_nWorldNo, 3);

    EXPECT_EQ(map.RemoveEvent(&map.m_cgEventList[0]), 1);
    // This event is not an element of the map's list, so there is nothing to remove, whatever its
    // values are.
    cWorldMapEvent outside;
    EXPECT_EQ(map.RemoveEvent(&outside), 0);
    // The event with number 3 is the one still placed. The first call removes it and returns 1;
    // the second finds the cell empty and returns 0.
    EXPECT_EQ(map.RemoveEventsAt(4, 4), 1);
    EXPECT_EQ(map.RemoveEventsAt(4, 4), 0);
    EXPECT_TRUE(map.m_cgEventList.empty());
}

TEST_F(cWorldMapTest, NextFreeWorldNumberSkipsTheNumbersInUse)
{
    cWorldMap map;
    map.PlaceEvent(WorldEvent(1), 1, 1);
    map.PlaceEvent(WorldEvent(2), 2, 1);
    map.PlaceEvent(WorldEvent(4), 3, 1);
    map.PlaceEvent(WorldEvent(3, WMEVENT_ROAD), 4, 1);      // a road's number counts for nothing
    map.m_cgTemplateList[0].m_cgPageList[0].m_nWorldNo = 3; // nor does a template's
    // Numbers 1, 2 and 4 are taken by placed worlds, so 3 is the lowest free one. Leaving out the
    // first event frees its number 1 again.
    EXPECT_EQ(map.NextFreeWorldNumber(nullptr), 3);
    EXPECT_EQ(map.NextFreeWorldNumber(&map.m_cgEventList[0]), 1);

    cWorldMapEvent event = WorldEvent(0);
    // The second page is a wall, which must keep its number 0 while the world page gets 3.
    event.m_cgPageList.push_back(WorldEvent(0, WMEVENT_WALL).m_cgPageList[0]);
    map.AssignWorldNumbers(event, nullptr);
    EXPECT_EQ(event.m_cgPageList[0].m_nWorldNo, 3);
    EXPECT_EQ(event.m_cgPageList[1].m_nWorldNo, 0);

    cWorldMap full;
    // Pushed straight into the list, since positions do not matter here. With 1 to 999 all taken,
    // the result is 0, meaning that no number is free.
    for (int n = 1; n <= 999; ++n)
        full.m_cgEventList.push_back(WorldEvent(n));
    EXPECT_EQ(full.NextFreeWorldNumber(nullptr), 0);
}

// Files whose values decide cell access. A refused file leaves the map as it was; an accepted one
// gives a map whose every cell names a chip kind. Neither ends the program.
TEST_F(cWorldMapTest, DamagedAndHostileFilesNeverReachOutsideTheCells)
{
    struct cCase
    {
        const char* pszName;
        // A plain function pointer is enough, as the lambdas capture nothing; each changes a fresh
        // default image.
        void (*pfnMake)(cMapImage&);
        bool bAccepted;
        size_t nCut = 0; // bytes cut off the end
    };
    // The refused cases come first. The file that lies about pitch and shift is accepted because
    // its 480 cells match width 20, which needs pitch 32, and 32 × 15 = 480; its nCells is set by
    // hand, since pitch × height would give 15.
    const cCase cases[] = {
        {"zero width", [](cMapImage& m) { m.nWidth = 0; }, false},
        {"negative height", [](cMapImage& m) { m.nHeight = -15; }, false},
        {"width beyond the settings", [](cMapImage& m) { m.nWidth = 100000; }, false},
        {"width below the settings", [](cMapImage& m) { m.nWidth = 10; }, false},
        {"height beyond the settings", [](cMapImage& m) { m.nHeight = 151; }, false},
        {"cell count short by one", [](cMapImage& m) { m.nCells = 479; }, false},
        {"no cells", [](cMapImage& m) { m.nCells = 0; }, false},
        {"cell count beyond the file", [](cMapImage& m) { m.nCells = 0x7fffffff; }, false},
        {"no chip kinds", [](cMapImage& m) { m.nChips = 0; }, false},
        {"map with a ninth member", [](cMapImage& m) { m.nMembers = 9; }, false},
        {"page with a fifteenth member",
         [](cMapImage& m)
         {
             // The integer count changes for each page in the image. The placed event makes sure
             // that such a page already appears in the event list, before the templates.
             m.nPageInts = 15;
             m.events = {{1, 1}};
         },
         false},
        {"cut off in the cells", [](cMapImage&) {}, false, 1000},
        {"cut off in the templates", [](cMapImage&) {}, false, 10},
        {"pitch and shift that lie", [](cMapImage& m) { m.nPitch = 1, m.nShift = 31, m.nCells = 480; }, true},
        {"cells stored with a wider pitch",
         [](cMapImage& m)
         {
             // The count follows from the pitch: 64 × 15 = 960 cells. The row offset therefore
             // uses shift 6 as well, which puts cell (19, 14) at 915.
             m.nPitch = 64, m.nShift = 6;
             m.cells = {{19 + (14 << 6), 7}};
         },
         true},
        {"chip numbers out of range",
         [](cMapImage& m) {
             // Ten kinds make 0 to 9 the valid numbers: 10 is the first one too high and 9 the
             // last that must stay.
             m.cells = {{0, -1}, {1, 10}, {2, 1000000}, {3, 9}};
         },
         true},
        {"start cell outside", [](cMapImage& m) { m.nStartX = -5, m.nStartY = 500; }, true},
        {"events outside",
         [](cMapImage& m) {
             // Column 25 lies within the pitch of 32 but beyond the width of 20, so it counts as
             // outside. Only (19, 14) is on the map.
             m.events = {{-1, 3}, {25, 3}, {3, 15}, {19, 14}};
         },
         true},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        cMapImage image;
        c.pfnMake(image);
        std::string strBytes = image.Bytes();
        strBytes.resize(strBytes.size() - c.nCut);
        WriteBytes("WorldMap.dat", strBytes);

        cWorldMap map;
        // The name differs from the one in the image, so a refused load that had copied even the
        // name would fail the comparison below.
        map.m_strName = "before";
        const cWorldMap before = map;
        EXPECT_EQ(map.LoadFile("WorldMap.dat"), c.bAccepted ? 1 : 0);
        // Damage must be reported through the result and the log, without asking the program to
        // close.
        EXPECT_EQ(cLogCapture::CloseRequests(), 0);
        if (!c.bAccepted)
        {
            EXPECT_EQ(map, before);
            continue;
        }
        // These relations are what the cell arithmetic x + (y << shift) rests on: with them, no
        // position on the map leads past the end of the list.
        EXPECT_EQ(map.m_nPitch, 1 << map.m_nPitch_Shift);
        EXPECT_GE(map.m_nPitch, map.m_nWidth);
        ASSERT_EQ(map.m_cgCellList.size(), static_cast<size_t>(map.m_nPitch) * map.m_nHeight);
        // Runs over the whole list, spare columns included. As unsigned, a negative chip number
        // becomes huge and fails the same comparison.
        for (int nChip : map.m_cgCellList)
            ASSERT_LT(static_cast<unsigned>(nChip), map.m_cgChipList.size());
        EXPECT_GE(map.m_nStartX, 0);
        EXPECT_LT(map.m_nStartX, map.m_nWidth);
        EXPECT_GE(map.m_nStartY, 0);
        EXPECT_LT(map.m_nStartY, map.m_nHeight);
        for (const cWorldMapEvent& event : map.m_cgEventList)
        {
            EXPECT_GE(event.m_nX, 0);
            EXPECT_LT(event.m_nX, map.m_nWidth);
            EXPECT_GE(event.m_nY, 0);
            EXPECT_LT(event.m_nY, map.m_nHeight);
        }
    }
}

// The test above checks that accepted maps keep the rules; this one checks the values themselves
// after a repair.
TEST_F(cWorldMapTest, RepairedValuesKeepWhatTheFileMeant)
{
    cMapImage wide;
    wide.nPitch = 64, wide.nShift = 6;
    // In the file these cells are entries 915 and 131. After the load they are entries 467 and 67
    // of a list with pitch 32, still at (19, 14) and (3, 2).
    wide.cells = {{19 + (14 << 6), 7}, {3 + (2 << 6), 4}};
    WriteBytes("WorldMap.dat", wide.Bytes());
    cWorldMap map;
    ASSERT_EQ(map.LoadFile("WorldMap.dat"), 1);
    EXPECT_EQ(map.m_nPitch, 32);
    EXPECT_EQ(map.GetCell(19, 14), 7);
    EXPECT_EQ(map.GetCell(3, 2), 4);

    cMapImage chips;
    chips.cells = {{0, -1}, {1, 10}, {3, 9}};
    chips.nStartX = -5, chips.nStartY = 500;
    chips.events = {{-1, 3}, {19, 14}};
    WriteBytes("WorldMap.dat", chips.Bytes());
    // Loaded into the same map, so the second file must replace the cells and events of the first.
    ASSERT_EQ(map.LoadFile("WorldMap.dat"), 1);
    EXPECT_EQ(map.GetCell(0, 0), 0);
    EXPECT_EQ(map.GetCell(1, 0), 0);
    EXPECT_EQ(map.GetCell(3, 0), 9);
    // The start is moved to the nearest cell of the map: -5 becomes 0, and 500 becomes 14, the
    // last row.
    EXPECT_EQ(map.m_nStartX, 0);
    EXPECT_EQ(map.m_nStartY, 14);
    ASSERT_EQ(map.m_cgEventList.size(), 1u);
    EXPECT_EQ(map.m_cgEventList[0].m_nX, 19);
}

TEST_F(cWorldMapTest, PageNumbersOutsideTheirRangesNameNothing)
{
    // A page's world number, cleared-world condition and variable condition pick entries of the
    // progress record: outside their ranges (only damage gives them) they become none; in their
    // ranges they stay.
    struct cCase
    {
        int nWorldNo, nCondWorld, nCondVar;
        int nKeptWorldNo, nKeptCondWorld, nKeptCondVar;
    };
    // In order: the highest valid numbers, each limit passed by one, negative numbers, and a mix
    // in which the valid 12 stays although the other two are reset. World numbers end at 999,
    // variable numbers at 1000.
    const cCase cases[] = {
        {999, 999, 1000, 999, 999, 1000},
        {1000, 1000, 1001, 0, 0, 0},
        {-1, -7, -1, 0, 0, 0},
        {0x7fffffff, 12, 0x40000000, 0, 12, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.nWorldNo);
        cMapImage image;
        image.events = {{1, 1}};
        // Index 2 is the world number, 6 the cleared-world condition and 7 the variable condition
        // among the page's integers.
        image.pageValues = {{2, c.nWorldNo}, {6, c.nCondWorld}, {7, c.nCondVar}};
        WriteBytes("WorldMap.dat", image.Bytes());
        cWorldMap map;
        ASSERT_EQ(map.LoadFile("WorldMap.dat"), 1);
        ASSERT_EQ(map.m_cgEventList.size(), 1u);
        const cWorldMapEventData& page = map.m_cgEventList[0].m_cgPageList.At(0);
        EXPECT_EQ(page.m_nWorldNo, c.nKeptWorldNo);
        EXPECT_EQ(page.m_nCondWorld, c.nKeptCondWorld);
        EXPECT_EQ(page.m_nCondVar, c.nKeptCondVar);
    }
}
