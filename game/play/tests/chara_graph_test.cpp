// Which cell a character shows: the graphic kinds' sheets and cells as a table,
// the fall-back to the missing-graphic sheet, the stretching pair, the row
// shifts and tint, the overlay choice and its key operations, and the search by
// number.
#include "game/play/chara_graph.h"

#include "game/files/globals.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"
#include "game/shell/ini_settings.h"

#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace
{

// Fixture for tests that compare addresses of global surface descriptors. The sizes set here are
// made up, since a sheet counts as usable or not by its width and height. Everything the tests put
// into the global lists, database and settings shown in TearDown is undone there, so one test's
// characters cannot turn up in the next.
class cCharaGraphTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_pLogs = std::make_unique<cLogCapture>();
        // A zeroed entry has width and height 0, which is how an unloaded sheet looks. Number 31
        // in the table below relies on this.
        for (DDSURFACEDATA& sd : g_Surfaces)
            sd = DDSURFACEDATA{};
        // Character sheet 0 holds seven rows, sheet 1 all fifteen, sheet 2 was not
        // there to load.
        SetSize(SLOT_CHARA_FIRST, 256, 224);
        SetSize(SLOT_CHARA_FIRST + 1, 256, 224);
        // Each character sheet takes two slots, left-facing then right-facing. With cells of 32
        // pixels, 480 gives 15 rows, while the 224 of sheet 0 gives only 7.
        SetSize(SLOT_CHARA_FIRST + 2, 256, 480);
        SetSize(SLOT_CHARA_FIRST + 3, 256, 480);
        // Room for two special bitmaps of four surfaces each, in the order left, right, stretched
        // left, stretched right. Number 1 uses 0 to 3 and number 2 uses 4 to 7.
        g_CharaBmpSurfaces.assign(8, DDSURFACEDATA{});
        // The list is indexed by the graphic number itself, so three entries are needed for
        // numbers 1 and 2, although their surfaces start at index 0.
        g_Database.m_vBmpCharaExc.resize(3);
        g_Database.m_vBmpCharaExc[2].m_nGiant = 1;
        g_Database.m_vBmpCharaExc[2].m_nGiantSize = 2;
        m_nOldStretch = g_IniSettings.m_nDD_VideoStretch;
        m_nOldBpp = g_DDConfig.m_nBpp;
        // The stretching choice depends on the colour depth, so it is fixed here; a test that
        // needs 8 bits sets it itself.
        g_DDConfig.m_nBpp = 16;
    }
    void TearDown() override
    {
        g_IniSettings.m_nDD_VideoStretch = m_nOldStretch;
        g_DDConfig.m_nBpp = m_nOldBpp;
        g_CharaBmpSurfaces.clear();
        g_PlayerCharas.clear();
        g_StageCharas.clear();
        g_Database = cDatabase();
        for (DDSURFACEDATA& sd : g_Surfaces)
            sd = DDSURFACEDATA{};
        // Released before the base class is torn down, in reverse order of SetUp. Left to the
        // member's destructor, the capture would outlive the base teardown.
        m_pLogs.reset();
        cTempFolderTest::TearDown();
    }
    static void SetSize(int nSlot, int w, int h)
    {
        g_Surfaces[nSlot].m_nWidth = w;
        g_Surfaces[nSlot].m_nHeight = h;
    }

    std::unique_ptr<cLogCapture> m_pLogs;
    int m_nOldStretch = 0;
    int m_nOldBpp = 0;
};

DDSURFACEDATA* Slot(int n)
{
    return &g_Surfaces[n];
}
// The pointer is valid only while the list keeps its storage, so call this after SetUp has filled
// the list and before it is cleared.
DDSURFACEDATA* Special(int n)
{
    return &g_CharaBmpSurfaces[n];
}

// For kind 1 the sheet is number / 15 and the row number % 15: number 17 gives sheet 1, row 2, so
// y is 64. Type 1 adds frame and shift for the column: (3 + 2) * 32 = 160. Number 3 with frame 6
// and shift 2 reaches 256, just past the width, and falls back to slot 1. Type 2 ignores the frame
// and the character's facing; the shift picks both column and side.
TEST_F(cCharaGraphTest, SelectsTheSheetAndCellOfEveryGraphicKind)
{
    struct cCase
    {
        const char* m_pszWhat;
        int m_nType, m_nKind, m_nNumber, m_nShift, m_bRight, m_nFrame;
        DDSURFACEDATA* m_lpThis;
        DDSURFACEDATA* m_lpOther;
        DDSURFACEDATA* m_lpStretch;
        // Source position in pixels and cell size as a multiple of 32. Special sheets hold 16 /
        // multiple cells per row: shift 1 + frame 8 = 9 at multiple 2 is column 1, row 1, hence
        // 64, 64.
        int m_nX, m_nY, m_nMul;
    };
    const cCase cases[] = {
        {"block", 1, 0, 20, 0, 1, 3, Slot(2), Slot(2), Slot(3), 32, 160, 1},
        {"chara left", 1, 1, 17, 2, 0, 3, Slot(6), Slot(7), Slot(24), 160, 64, 1},
        {"chara right", 1, 1, 17, 2, 1, 3, Slot(7), Slot(6), Slot(25), 160, 64, 1},
        {"chara past the sheet's width", 1, 1, 3, 2, 0, 6, Slot(1), Slot(1), Slot(1), 0, 0, 1},
        {"chara below the sheet's rows", 1, 1, 8, 0, 0, 0, Slot(1), Slot(1), Slot(1), 0, 0, 1},
        {"chara sheet not loaded", 1, 1, 31, 0, 0, 0, Slot(1), Slot(1), Slot(1), 0, 0, 1},
        {"chara past the last sheet", 1, 1, 150, 0, 0, 0, Slot(1), Slot(1), Slot(1), 0, 0, 1},
        {"plain chara, first facing", 2, 1, 16, 3, 1, 5, Slot(6), Slot(7), Slot(24), 96, 32, 1},
        {"plain chara, mirrored by the shift", 2, 1, 16, 21, 0, 5, Slot(7), Slot(6), Slot(25), 32, 32, 1},
        {"item with its frame", 2, 2, 16, 0, 0, 1, Slot(40), Slot(40), Slot(41), 96, 32, 1},
        {"item on a character", 1, 2, 16, 0, 0, 1, Slot(40), Slot(40), Slot(41), 64, 32, 1},
        {"shot facing right", 1, 3, 31, 0, 1, 0, Slot(64), Slot(63), Slot(64), 64, 32, 1},
        {"shot, plain", 2, 3, 31, 0, 1, 0, Slot(63), Slot(64), Slot(63), 64, 32, 1},
        {"special", 1, 4, 1, 15, 0, 2, Special(0), Special(1), Special(2), 32, 32, 1},
        {"special right, large cells", 1, 4, 2, 1, 1, 8, Special(5), Special(4), Special(7), 64, 64, 2},
        {"special, plain", 2, 4, 2, 3, 1, 8, Special(4), Special(5), Special(6), 192, 0, 2},
    };
    for (const cCase& c : cases)
    {
        cStageChara chara;
        chara.m_bRight = c.m_bRight;
        cCharaGraph sel;
        cCharaGraph::Select(sel, c.m_nType, c.m_nKind, c.m_nNumber, c.m_nShift, &chara, c.m_nFrame);
        EXPECT_EQ(sel.m_lpSurface, c.m_lpThis) << c.m_pszWhat;
        // The same picture facing the other way. Kinds without a mirrored sheet, and the
        // missing-graphic sheet, give the same surface twice.
        EXPECT_EQ(sel.m_lpOtherSurface, c.m_lpOther) << c.m_pszWhat;
        EXPECT_EQ(sel.m_lpStretchPair[0], c.m_lpStretch) << c.m_pszWhat;
        EXPECT_EQ(sel.m_nSrcX, c.m_nX) << c.m_pszWhat;
        EXPECT_EQ(sel.m_nSrcY, c.m_nY) << c.m_pszWhat;
        EXPECT_EQ(sel.m_nCellMul, c.m_nMul) << c.m_pszWhat;
        EXPECT_EQ(sel.m_bSpecial, c.m_nKind == 4 ? 1 : 0) << c.m_pszWhat;
    }

    // An unknown kind leaves the surfaces null instead of falling back to the missing-graphic
    // sheet, so a caller has to expect null here. The null character also shows that this path
    // does not need one.
    cCharaGraph none;
    cCharaGraph::Select(none, 1, 5, 1, 0, nullptr, 0);
    EXPECT_EQ(none.m_lpSurface, nullptr);
    EXPECT_EQ(none.m_lpStretchPair[0], nullptr);
}

// The first of the pair matches the character's facing, the second is its mirror. Facing right
// with number 16, that is 25 and 24 from the stretched copies, or 7 and 6 from the plain sheets.
TEST_F(cCharaGraphTest, StretchedCopiesComeFromThePlainSurfacesOnlyWithDirectDrawVideoStretching)
{
    cStageChara chara;
    chara.m_bRight = 1;
    struct cCase
    {
        int m_nStretch, m_nBpp;
        DDSURFACEDATA* m_lpThis;
        DDSURFACEDATA* m_lpOther;
    } cases[] = {
        {0, 16, Slot(25), Slot(24)}, {1, 16, Slot(7), Slot(6)}, {1, 8, Slot(25), Slot(24)}, // never at 8 bits
    };
    for (const cCase& c : cases)
    {
        g_IniSettings.m_nDD_VideoStretch = c.m_nStretch;
        g_DDConfig.m_nBpp = c.m_nBpp;
        cCharaGraph sel;
        cCharaGraph::Select(sel, 1, 1, 16, 0, &chara, 0);
        EXPECT_EQ(sel.m_lpStretchPair[0], c.m_lpThis) << c.m_nStretch << " " << c.m_nBpp;
        EXPECT_EQ(sel.m_lpStretchPair[1], c.m_lpOther) << c.m_nStretch << " " << c.m_nBpp;
    }
}

// The multiple divides 16 to give the cells per row, so it has to stay within 1 to 16: 0 would
// divide by zero, and 40 would make the row length 0 and fail one step later.
TEST_F(cCharaGraphTest, SpecialBitmapsOfADamagedListNeverDivideByZero)
{
    cEdBmpCharaExc entry;
    entry.m_nGiant = 0;
    entry.m_nGiantSize = 0;
    EXPECT_EQ(SpecialCellMultiple(entry), 1);
    entry.m_nGiant = 1;
    for (int m : {0, -3})
    {
        entry.m_nGiantSize = m;
        EXPECT_EQ(SpecialCellMultiple(entry), 1) << m;
    }
    entry.m_nGiantSize = 40;
    EXPECT_EQ(SpecialCellMultiple(entry), 16);

    g_Database.m_vBmpCharaExc[1].m_nGiant = 1;
    g_Database.m_vBmpCharaExc[1].m_nGiantSize = 0;
    cCharaGraph sel;
    // With the multiple raised from 0 to 1 a row has 16 cells, so shift 17 lands on column 1, row
    // 1. Type 2 works without a character.
    cCharaGraph::Select(sel, 2, 4, 1, 17, nullptr, 0);
    EXPECT_EQ(sel.m_nSrcX, 32);
    EXPECT_EQ(sel.m_nSrcY, 32);

    // Without any loaded special bitmap the missing-graphic sheet stands in.
    g_CharaBmpSurfaces.clear();
    cCharaGraph::Select(sel, 1, 4, 1, 0, nullptr, 0);
    EXPECT_EQ(sel.m_lpSurface, Slot(1));
}

// The offsets add up on the character's own graphic offset, and each state counts once whatever
// its value: fly 3, block 1 and invincible 1 give -2 + 3 + 20 + 100 = 121, not three times the fly
// offset.
TEST_F(cCharaGraphTest, RowShiftsOfTheAnimationSetAndTheInvincibilityTint)
{
    g_Database.m_vAnimeSet.resize(2);
    cEdAnimeSet& set = g_Database.m_vAnimeSet[1];
    set.m_nInvincibleOffset = 100;
    set.m_nBlockOffset = 20;
    set.m_nFlyOffset = 3;
    cStageChara chara;
    chara.m_Entry.m_sAnimeSet = 1;
    chara.m_Entry.m_sGraphicOffset = -2;
    struct cCase
    {
        int m_nFly, m_nBlock, m_nInvincible, m_nShift;
    } cases[] = {
        {0, 0, 0, -2}, {1, 0, 0, 1}, {0, 1, 0, 18}, {0, 0, 2, 98}, {3, 1, 1, 121},
    };
    for (const cCase& c : cases)
    {
        chara.m_Entry.m_cFly = static_cast<signed char>(c.m_nFly);
        chara.m_Entry.m_cBlock = static_cast<signed char>(c.m_nBlock);
        chara.m_Entry.m_cInvincible = static_cast<signed char>(c.m_nInvincible);
        chara.m_Entry.m_cInvincibleEffect = 4;
        g_SystemData.m_nInvincibleEffect = 1;
        cCharaGraph sel;
        // Set beforehand so that the check below proves GraphicShift clears it, not merely that it
        // starts at 0.
        sel.m_bTint = 1;
        EXPECT_EQ(GraphicShift(chara, &sel), c.m_nShift) << c.m_nFly << c.m_nBlock << c.m_nInvincible;
        EXPECT_EQ(sel.m_bTint, 0) << "DirectDraw draws no tint";
    }
}

// A sequencer that shows nPicture for nTicks ticks and then reports -4.
cAnimSeq Sequence(int nPicture, int nTicks)
{
    AnimFrameList frames(2);
    frames[0].m_nPattern = nPicture;
    frames[0].m_nTicks = nTicks;
    frames[1].m_nPattern = -4;
    cVector<AnimFrameList> animations;
    animations.push_back(frames);
    cAnimSeq seq;
    seq.SetAnimations(animations);
    return seq;
}

// The long default duration keeps the end code out of reach, so tests that step only once see the
// choice of overlay and not its removal.
cOverlayAnim Overlay(int nPicture, int bPriority, int nCountdown, int nKey = 0, int bHold = 0,
                     int nTicks = 1000)
{
    cOverlayAnim o;
    o.m_Anime = Sequence(nPicture, nTicks);
    o.m_bPriority = bPriority;
    o.m_nCountdown = nCountdown;
    o.m_nKey = nKey;
    o.m_bHold = bHold;
    return o;
}

// Without priority entries the countdown is ignored and the first entry wins. Among priority
// entries the list order matters: from 0, -3, -4 the second replaces the first, being smaller, but
// once the best is below 0 only a value nearer to 0 replaces it, so -4 loses. From -2, -5, -1 the
// last wins the same way.
TEST_F(cCharaGraphTest, TheOverlayShownIsChosenByPriorityAndCountdown)
{
    struct cCase
    {
        const char* m_pszWhat;
        std::vector<cOverlayAnim> m_Overlays;
        int m_nShown;
    };
    // Countdowns are given as they stand after this frame's step (one less than
    // set).
    const cCase cases[] = {
        {"none: the own animation", {}, 7},
        {"without priority the first", {Overlay(1, 0, 6), Overlay(2, 0, 4)}, 1},
        {"a priority entry over one without", {Overlay(1, 0, 6), Overlay(2, 1, 9)}, 2},
        {"the smaller countdown of two priority entries",
         {Overlay(1, 1, 9), Overlay(2, 1, 5), Overlay(3, 1, 7)},
         2},
        {"a due entry then the latest due", {Overlay(1, 1, -2), Overlay(2, 1, -5), Overlay(3, 1, -1)}, 3},
        {"due entries: only those past the best",
         {Overlay(1, 1, 0), Overlay(2, 1, -3), Overlay(3, 1, -4)},
         2},
        {"held entries are left out", {Overlay(1, 1, 3, 0, 1), Overlay(2, 0, 9)}, 2},
        {"only held: the own animation", {Overlay(1, 1, 3, 0, 1)}, 7},
    };
    for (const cCase& c : cases)
    {
        cStageChara chara;
        chara.m_Anime = Sequence(7, 1000);
        for (const cOverlayAnim& o : c.m_Overlays)
        {
            // GetAnimFrame counts down before it chooses, so the copy starts one higher: 6 in the
            // table is stored as 7 and compared as 6. Held entries do not count down and keep
            // their value.
            chara.m_Overlays.push_back(o);
            if (!o.m_bHold)
                ++chara.m_Overlays.back().m_nCountdown;
        }
        EXPECT_EQ(GetAnimFrame(chara, 0), c.m_nShown) << c.m_pszWhat;
    }
}

TEST_F(cCharaGraphTest, OverlaysStepUnlessFrozenAndLeaveOnTheirEndCode)
{
    cStageChara chara;
    chara.m_Anime = Sequence(7, 1000);
    chara.m_Overlays.push_back(Overlay(1, 1, 5, 0, 0, 2));
    // With a duration of one tick, a single step would end this entry. That it is still there at
    // the end shows that holding stops its animation too.
    chara.m_Overlays.push_back(Overlay(2, 0, 5, 0, 1, 1));

    EXPECT_EQ(GetAnimFrame(chara, 1), 1);
    EXPECT_EQ(chara.m_Overlays.front().m_nCountdown, 5) << "frozen: nothing advances";
    EXPECT_EQ(GetAnimFrame(chara, 0), 1);
    EXPECT_EQ(chara.m_Overlays.front().m_nCountdown, 4);
    EXPECT_EQ(chara.m_Overlays.back().m_Anime.GetTicks(), 0) << "a held entry does not step";
    // The second tick ends the first entry's frame: -4, and it is gone in the
    // same step.
    EXPECT_EQ(GetAnimFrame(chara, 0), 7);
    // Only the held entry is left and it is not shown, which is why the call above fell back to
    // the character's own picture 7.
    ASSERT_EQ(chara.m_Overlays.Count(), 1);
    EXPECT_EQ(chara.m_Overlays.front().m_bHold, 1);
}

// EndQueuedByKey removes an entry when countdown + extra - 1 is below 0 and holds it otherwise: 0
// + 1 - 1 = 0 is just enough to stay. For the INT_MIN entry that sum does not fit in an int.
TEST_F(cCharaGraphTest, QueuedOverlaysOfAFlowKeyAreRemovedEndedAndReleased)
{
    cStageChara chara;
    chara.m_Overlays.push_back(Overlay(1, 0, 0, 5));
    chara.m_Overlays.back().m_nExtra = 0; // 0 + 0 - 1 < 0: removed
    chara.m_Overlays.push_back(Overlay(2, 0, 0, 5));
    chara.m_Overlays.back().m_nExtra = 1; // kept, held
    chara.m_Overlays.push_back(Overlay(3, 0, INT_MIN, 5));
    chara.m_Overlays.back().m_nExtra = INT_MIN; // far below: removed, no wrap-around
    chara.m_Overlays.push_back(Overlay(4, 0, -1, 6));

    chara.EndQueuedByKey(5);
    ASSERT_EQ(chara.m_Overlays.Count(), 2);
    EXPECT_EQ(chara.m_Overlays.front().m_nKey, 5);
    EXPECT_EQ(chara.m_Overlays.front().m_bHold, 1);
    EXPECT_EQ(chara.m_Overlays.back().m_bHold, 0) << "another key is left alone";

    // Releasing only clears the hold and keeps the entry, while RemoveQueuedByKey drops its
    // entries without looking at the countdown.
    chara.ReleaseQueuedByKey(5);
    EXPECT_EQ(chara.m_Overlays.front().m_bHold, 0);
    chara.RemoveQueuedByKey(6);
    ASSERT_EQ(chara.m_Overlays.Count(), 1);
    EXPECT_EQ(chara.m_Overlays.front().m_nKey, 5);
}

TEST_F(cCharaGraphTest, FindCharaByIdPrefersPlayersThenTheListOrder)
{
    g_PlayerCharas.resize(2);
    g_PlayerCharas[0].m_nId = 4;
    g_PlayerCharas[1].m_nId = 9;
    // Number 9 is also a player's, so the search has to stop before this list. Number 2 occurs
    // twice, and the entry at index 1 wins over the one at index 2.
    for (int nId : {9, 2, 2})
    {
        g_StageCharas.emplace_back();
        g_StageCharas.back().m_nId = nId;
    }
    EXPECT_EQ(FindCharaById(9), &g_PlayerCharas[1]);
    EXPECT_EQ(FindCharaById(2), &g_StageCharas.At(1));
    EXPECT_EQ(FindCharaById(3), nullptr);
}

} // namespace
