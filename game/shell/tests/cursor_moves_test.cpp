// The game's menu moves on the cursor's current state (grid and scrolled list) and the cursor sound
// played on the null host's mixer.
#include "game/shell/cursor_moves.h"

#include "game/draw/sound.h"
#include "game/draw/tests/support/draw_fixture.h"
#include "game/shell/input.h"
#include "testsupport/sound_images.h"

#include <testsound.h>

#include <cstring>
#include <tuple>

namespace
{

// Single direction bits, OR-ed in the tables below for diagonals and opposite keys.
const WORD L = INPUT_LEFT, R = INPUT_RIGHT, U = INPUT_UP, D = INPUT_DOWN;

using cState = std::tuple<int, int, int, int>; // x, y, pixel x, pixel y

// Fills cCursorState by position, so the tuple's order must match the order of its fields; all
// four are ints and a swap would still compile.
cCursor CursorAt(const cState& s)
{
    cCursor cursor;
    cursor.Current() = cCursorState{std::get<0>(s), std::get<1>(s), std::get<2>(s), std::get<3>(s)};
    return cursor;
}

// As a tuple, the whole state is compared in one check and a failure prints all four numbers.
cState StateOf(const cCursor& cursor)
{
    const cCursorState& s = cursor.Current();
    return cState{s.m_nX, s.m_nY, s.m_nPixelX, s.m_nPixelY};
}

// The expected picture place is origin plus step times cell: column 3, row 0 gives 100 + 3 * 30 =
// 190 and 50. It is set even when no key is down. A count of -1 for either axis leaves the whole
// state alone, the pixels 7 and 8 included. The cell (5, 9) in a 3 by 3 grid must come back as (0,
// 0), which tells a reset from a remainder, since 5 % 3 would be 2.
TEST(CursorMoves, GridMovesWrapAroundItsEdges)
{
    struct cCase
    {
        const char* pszName;
        cState start;
        WORD wDirection;
        int nColumns, nRows;
        cState end;
    } cases[] = {
        // Origin (100, 50), steps (30, 20).
        {"DownFromTheLastRowWraps", {0, 2, 0, 0}, D, 1, 3, {0, 0, 100, 50}},
        {"UpFromTheFirstRowWraps", {0, 0, 0, 0}, U, 1, 3, {0, 2, 100, 90}},
        {"SidewaysInOneColumnStays", {0, 1, 0, 0}, L, 1, 3, {0, 1, 100, 70}},
        {"RightInOneColumnStays", {0, 1, 0, 0}, R, 1, 3, {0, 1, 100, 70}},
        {"LeftWinsOverRight", {1, 1, 0, 0}, L | R, 3, 3, {0, 1, 100, 70}},
        {"UpWinsOverDown", {1, 1, 0, 0}, U | D, 3, 3, {1, 0, 130, 50}},
        {"Diagonal", {2, 2, 0, 0}, R | D, 3, 3, {0, 0, 100, 50}},
        {"LeftFromTheFirstColumnWraps", {0, 0, 0, 0}, L, 4, 2, {3, 0, 190, 50}},
        {"NoDirectionStillPlacesThePicture", {2, 1, 7, 7}, 0, 3, 3, {2, 1, 160, 70}},
        {"OutsideTheGridComesBackIn", {5, 9, 0, 0}, 0, 3, 3, {0, 0, 100, 50}},
        {"RowsMinusOneChangesNothing", {1, 1, 7, 8}, D, 3, -1, {1, 1, 7, 8}},
        {"ColumnsMinusOneChangesNothing", {1, 1, 7, 8}, R, -1, 3, {1, 1, 7, 8}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        cCursor cursor = CursorAt(c.start);
        Move(cursor, c.wDirection, 100, 50, 30, 20, c.nColumns, c.nRows);
        EXPECT_EQ(StateOf(cursor), c.end);
    }
}

// Up and down move the index by one; left and right, with paging on, move index and top by nPage -
// 1, here 9. The top is then held to 0 through nCount - nPage, or 0 for a short list: from index
// 12, top 9, a page right gives index 21 and top 18, cut to 25 - 10 = 15. The step comes before
// the page: 9, 0 becomes 10, 1 and then 19, 10.
TEST(CursorMoves, ListMovesScrollTurnPagesAndClamp)
{
    struct cCase
    {
        const char* pszName;
        int nIndex, nTop;
        WORD wDirection;
        int nPage, nCount, bPaging;
        int nEndIndex, nEndTop;
    } cases[] = {
        {"DownScrollsAtTheLastVisibleRow", 9, 0, D, 10, 25, 0, 10, 1},
        {"DownInsideThePage", 3, 0, D, 10, 25, 0, 4, 0},
        {"UpAtTheTopStays", 0, 0, U, 10, 25, 0, 0, 0},
        {"UpScrollsAtTheFirstVisibleRow", 5, 5, U, 10, 25, 0, 4, 4},
        {"UpWinsOverDown", 5, 0, U | D, 10, 25, 0, 4, 0},
        {"DownAtTheEndStays", 24, 15, D, 10, 25, 0, 24, 15},
        {"NoWrapAround", 24, 15, D, 10, 25, 1, 24, 15},
        {"PageRight", 3, 0, R, 10, 25, 1, 12, 9},
        {"PageRightClampsTheTop", 12, 9, R, 10, 25, 1, 21, 15},
        {"PageRightOnTheLastPageGoesToTheEnd", 21, 15, R, 10, 25, 1, 24, 15},
        {"PageLeft", 21, 15, L, 10, 25, 1, 12, 6},
        {"PageLeftClampsBoth", 5, 3, L, 10, 25, 1, 0, 0},
        {"PageLeftOnTheFirstPageGoesToTheStart", 6, 0, L, 10, 25, 1, 0, 0},
        {"WithoutPagingSidewaysDoesNothing", 6, 0, R, 10, 25, 0, 6, 0},
        {"DownThenPageInOneStep", 9, 0, D | R, 10, 25, 1, 19, 10},
        {"ShortListKeepsTheTopAtZero", 2, 0, D, 10, 4, 0, 3, 0},
        {"ShortListPageRightClampsTheIndex", 0, 0, R, 10, 4, 1, 3, 0},
        {"ShortListPageLeft", 3, 0, L, 10, 4, 1, 0, 0},
        {"EmptyList", 0, 0, D, 10, 0, 1, 0, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Both layouts expect the same index and top from the same keys; bVertical only chooses
        // which coordinate holds the index.
        for (int bVertical : {1, 0})
        {
            // The other coordinate starts at 77, a value the list must leave untouched.
            cCursor cursor;
            (bVertical ? cursor.Current().m_nY : cursor.Current().m_nX) = c.nIndex;
            (bVertical ? cursor.Current().m_nX : cursor.Current().m_nY) = 77;
            int nTop = c.nTop;
            MoveList(cursor, c.wDirection, bVertical, &nTop, 40, 16, 300, c.nPage, c.nCount, c.bPaging);
            // The picture follows the row within the page, not the index: index 19 with top 10
            // stands at 40 + 16 * 9 = 184. Across the list it stays at 300.
            const int nAlong = 40 + 16 * (c.nEndIndex - c.nEndTop);
            const cState expected =
                bVertical ? cState{77, c.nEndIndex, 300, nAlong} : cState{c.nEndIndex, 77, nAlong, 300};
            EXPECT_EQ(StateOf(cursor), expected) << (bVertical ? "vertical" : "horizontal");
            EXPECT_EQ(nTop, c.nEndTop);
        }
    }
}

// Loads a two-entry sound table from one wave file. Entry 1 is the one played and has three
// buffers, so two starts in one call show up as two playing buffers; entry 0 has a single buffer
// and shows whether a wrong entry was started.
class CursorSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitDirectSound(m_Env.Window(), 22050, 16, 1));
        // 2000 samples at 22050 Hz last about 90 ms, and their constant level of 12000 has no
        // silent stretch that the mixer check could fall on.
        const std::string strWave = Riff(cBytes()
                                             .Chunk("fmt ", PcmFormatBody(1, 16, 22050))
                                             .Chunk("data", Samples16(std::vector<int16_t>(2000, 12000))));
        drawtest::WriteFile("cursor.wav", strWave);
        m_Slots.resize(2);
        std::strcpy(m_Slots[1].m_szPath, "cursor.wav");
        m_Slots[1].m_nBuffers = 3;
        m_Slots[1].m_nVolume = 0;
        std::strcpy(m_Slots[0].m_szPath, "cursor.wav");
        m_Slots[0].m_nBuffers = 1;
        m_Slots[0].m_nVolume = 0;
        m_Entries.resize(2);
        ASSERT_EQ(LoadSoundTable(m_Entries, m_Slots, 0), 1);
        ASSERT_EQ(m_Entries[1].m_nCount, 3);
    }
    // Runs before the members are destroyed, so DirectSound is released while the window of m_Env
    // still exists.
    void TearDown() override { ReleaseDirectSound(); }

    // Which buffers of entry 1 play, and the buffer the next play takes.
    std::vector<bool> Playing()
    {
        std::vector<bool> playing;
        for (int i = 0; i < m_Entries[1].m_nCount; ++i)
        {
            DWORD dwStatus = 0;
            m_Entries[1].m_lplpBuffers[i]->GetStatus(&dwStatus);
            playing.push_back((dwStatus & DSBSTATUS_PLAYING) != 0);
        }
        return playing;
    }
    // Stopping alone is not enough: without m_nNext back at 0, a case would start at the buffer
    // after the last one used, and the expected lists, which begin at buffer 0, would not match.
    void StopAll()
    {
        for (int i = 0; i < m_Entries[1].m_nCount; ++i)
            m_Entries[1].m_lplpBuffers[i]->Stop();
        m_Entries[1].m_nNext = 0;
    }

    drawtest::cDrawEnvironment m_Env;
    cVector<cSoundSlot> m_Slots;
    cVector<cSoundEntry> m_Entries;
};

// An axis counts only if nAxes admits it: 2 admits up and down, 3 both axes, 0 none. Up with left
// therefore starts buffers 0 and 1 under 3, but only buffer 0 under 2.
TEST_F(CursorSoundTest, EachMovedAxisStartsTheEntryOnce)
{
    struct cCase
    {
        const char* pszName;
        WORD wDirection;
        int nAxes;
        std::vector<bool> playing;
    } cases[] = {
        {"Vertical", D, 2, {true, false, false}},
        {"HorizontalOnAVerticalMenu", L, 2, {false, false, false}},
        {"HorizontalOnAGrid", R, 3, {true, false, false}},
        {"DiagonalOnAGridStartsTwice", U | L, 3, {true, true, false}},
        {"DiagonalOnAVerticalMenu", U | L, 2, {true, false, false}},
        {"NoDirection", 0, 3, {false, false, false}},
        {"NoAxes", U | R, 0, {false, false, false}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        StopAll();
        PlayCursorSound(c.wDirection, c.nAxes, 1);
        EXPECT_EQ(Playing(), c.playing);
        DWORD dwStatus = 0;
        m_Entries[0].m_lplpBuffers[0]->GetStatus(&dwStatus);
        EXPECT_FALSE(dwStatus & DSBSTATUS_PLAYING) << "only the entry asked for";
        // The looping flag is read only where a start was expected, and buffer 0 is the first to
        // start after StopAll.
        if (c.playing[0])
        {
            DWORD dwFlags = 0;
            m_Entries[1].m_lplpBuffers[0]->GetStatus(&dwFlags);
            EXPECT_FALSE(dwFlags & DSBSTATUS_LOOPING) << "once, not looping";
        }
    }
    // Heard on the mixer.
    StopAll();
    PlayCursorSound(D, 2, 1);
    std::vector<SHORT> samples(256);
    ASSERT_TRUE(PlatformTest_PullSound(samples.data(), 128));
    bool bHeard = false;
    for (SHORT s : samples)
        bHeard = bHeard || s != 0;
    EXPECT_TRUE(bHeard);
}

// PlayCursorSound finds its table through g_lpSoundEntries, so the test swaps that pointer: first
// null, then a table with no entries, for which index 1 is out of range.
TEST_F(CursorSoundTest, WithoutASoundTableTheCursorIsSilent)
{
    cVector<cSoundEntry>* lpOld = g_lpSoundEntries;
    StopAll();
    g_lpSoundEntries = nullptr;
    PlayCursorSound(D, 3, 1);
    cVector<cSoundEntry> empty;
    g_lpSoundEntries = &empty;
    PlayCursorSound(D, 3, 1);
    // Put back before the local table goes out of scope, or the global would be left pointing at a
    // destroyed object.
    g_lpSoundEntries = lpOld;
    // Entry 1 of the fixture's table stays silent: neither call reached it.
    for (bool bPlaying : Playing())
        EXPECT_FALSE(bPlaying);
}

} // namespace
