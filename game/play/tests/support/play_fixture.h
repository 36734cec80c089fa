// A running stage made in code, for the tests of stage play and the flows: a stage record with its
// size, hit level (and so N) and gravity and a few placed blocks (in the block map as the stage
// set-up puts them), the play scene with both scroll
// axes set as the stage set-up sets them, player 1 and stage characters in the global lists, filed
// in their faction lists. Extend this fixture rather than writing another.
#pragma once

#include "game/play/block_map.h"
#include "game/play/game_scene.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"

#include <gtest/gtest.h>

namespace playtest
{

// The stage the fixture makes.
struct cStageSpec
{
    int m_nWidth = 40; // blocks
    int m_nHeight = 20;
    int m_nHitLevel = 2; // N = 2
    double m_dGravity = 0.4;
    // Automatic scrolling, tenths of a dot per frame; 0 follows the player.
    int m_nAutoSpeedX = 0;
    int m_nAutoSpeedY = 0;
};

// A character's placement: its cell (stage columns and rows, without the map margin), its block
// box and graphic, and the fields a search or a motion looks at.
struct cCharaSpec
{
    int m_nColumn = 0;
    int m_nRow = 0;
    int m_nBoxW = 24;
    int m_nBoxH = 30;
    int m_nFlight = 0;
    int m_nFaction = 1;
    int m_nControl = 1;
    int m_bFacesRight = 0;
};

class cPlaySceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the stage again with other settings (the scene and the lists are emptied).
    void MakeStage(const cStageSpec& spec);
    // Both axes as the stage set-up derives them from the stage; the view at the given position.
    void SetUpScrollAxes(double dViewX, double dViewY);

    // Player 1 (control 0) standing in the cell, filed in its faction list.
    cPlayerChara& AddPlayer(const cCharaSpec& spec);
    // A stage character in the cell, appended to g_StageCharas and its faction list.
    cStageChara& AddStageChara(const cCharaSpec& spec);
    // Places any character on a cell the way the set-ups do: the box's offsets centred across the
    // cell and its feet at the cell's bottom, half a dot to the right.
    void PlaceOnCell(cChara& chara, const cCharaSpec& spec);

    // A block entry of the type (0 passes, 1 stops, 2 kills the hero) with a graphic, and the
    // disabled faction (-1 none).
    static cEdBlock MakeBlock(int nType, int nIneffectFaction = -1);
    // The block put into the running map at a stage cell (the stage record is left as it is); the
    // cell it now is.
    BlockCell& PutBlock(int nColumn, int nRow, const cEdBlock& block);
    BlockCell& PutBlock(int nColumn, int nRow, int nType)
    {
        return PutBlock(nColumn, nRow, MakeBlock(nType));
    }
    // The running map's cell at a stage cell.
    BlockCell& CellAt(int nColumn, int nRow);
    // Every cell of the running map emptied.
    void ClearBlocks();

    // The map coordinate of a stage column's or row's first dot.
    static double MapX(int nColumn) { return (nColumn + 10) * 32.0; }
    static double MapY(int nRow) { return (nRow + 10) * 32.0; }

    cGameScene& Scene() { return *m_pScene; }

    cGameScene* m_pScene = nullptr;
    cStageSpec m_Spec;
    int m_nNextId = 1;
};

// A hit box's offsets and size, and the check of one against them.
struct cBox
{
    int m_nOfsX, m_nOfsY, m_nW, m_nH;
};

inline void ExpectBox(const cHitBox& box, const cBox& want, const char* pszWhat)
{
    EXPECT_EQ(box.m_nOfsX, want.m_nOfsX) << pszWhat;
    EXPECT_EQ(box.m_nOfsY, want.m_nOfsY) << pszWhat;
    EXPECT_EQ(box.m_nW, want.m_nW) << pszWhat;
    EXPECT_EQ(box.m_nH, want.m_nH) << pszWhat;
}

} // namespace playtest
