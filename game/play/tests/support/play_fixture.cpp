/*
 * Builds a small stage directly in the global stage record, block map and character lists, so that
 * a test can step play without a stage file. SetUp hands a default spec to MakeStage, which fills
 * the record, makes the scene, derives the scroll axes and only then builds the block map, whose
 * pitches come from those axes. AddPlayer and AddStageChara place a local character through
 * PlaceOnCell, append a copy to the global list and file that copy with the scene. TearDown
 * empties the same globals for the next test.
 */
#include "game/play/tests/support/play_fixture.h"

#include "game/files/globals.h"

namespace playtest
{

namespace
{
// Counts the halvings until the value is zero: 59 gives 6, and 1 << 6 = 64 is the first power of
// two above it. Zero and negative values give 0.
int BitLength(int nValue)
{
    int nBits = 0;
    while (nValue > 0)
    {
        ++nBits;
        nValue >>= 1;
    }
    return nBits;
}

// A placed block in the game's layout of the stage: a plain list of entries, each with its cell.
void PlaceFixtureBlock(cStage& stage, int nColumn, int nRow, int nGraphic)
{
    cEdBlock block;
    block.m_sGraphic = static_cast<short>(nGraphic);
    block.m_cBlockType = 1;
    block.m_sX = static_cast<short>(nColumn);
    block.m_sY = static_cast<short>(nRow);
    stage.m_vBlock.push_back(block);
}
} // namespace

void cPlaySceneTest::SetUp()
{
    MakeStage(cStageSpec());
}

void cPlaySceneTest::TearDown()
{
    g_StageCharas.clear();
    g_PlayerCharas.clear();
    // The swap hands the map's old storage to the temporary, which gives it up at the end of the
    // statement.
    cVector<BlockCell>().swap(g_BlockMap);
    g_pGameScene = nullptr;
    delete m_pScene;
    m_pScene = nullptr;
    g_SystemData.m_nCompat212 = 0;
    g_SystemData.m_nCompat732 = 0;
    g_SystemData.m_nCompat747 = 0;
    g_LoadedStage.Reset();
}

void cPlaySceneTest::MakeStage(const cStageSpec& spec)
{
    g_StageCharas.clear();
    g_PlayerCharas.clear();
    g_pGameScene = nullptr;
    delete m_pScene;

    m_Spec = spec;
    cStage& stage = g_LoadedStage;
    stage.Reset();
    ASSERT_EQ(stage.SetSize(spec.m_nWidth, spec.m_nHeight, 0, 0), 1);
    stage.m_dGravity = spec.m_dGravity;
    stage.SetHitLevel(spec.m_nHitLevel);
    // A speed of either sign turns the automatic mode on; only 0 leaves it off.
    stage.m_nScrollModeX = spec.m_nAutoSpeedX != 0;
    stage.m_nScrollModeY = spec.m_nAutoSpeedY != 0;
    stage.m_nAutoScrollSpeedX = spec.m_nAutoSpeedX;
    stage.m_nAutoScrollSpeedY = spec.m_nAutoSpeedY;
    // A floor along the bottom row and a step of two blocks near the start.
    stage.m_vBlock.clear();
    // With the default 40 by 20 stage the floor fills row 19, and the step stands on row 18 at
    // columns 6 and 7.
    for (int x = 0; x < spec.m_nWidth; ++x)
        PlaceFixtureBlock(stage, x, spec.m_nHeight - 1, 1);
    PlaceFixtureBlock(stage, 6, spec.m_nHeight - 2, 2);
    PlaceFixtureBlock(stage, 7, spec.m_nHeight - 2, 2);

    m_pScene = new cGameScene;
    g_pGameScene = m_pScene;
    // The faction lists hold the players' addresses.
    g_PlayerCharas.reserve(4);
    m_nNextId = 1;
    SetUpScrollAxes(320.0, 320.0);
    // Must follow SetUpScrollAxes: the default stage passes a row count of 40 and a column shift
    // of 6, both set there.
    ASSERT_TRUE(BuildBlockMap(stage, m_pScene->m_ScrollY.m_nPitch, m_pScene->m_ScrollX.m_nPitchShift));
}

cEdBlock cPlaySceneTest::MakeBlock(int nType, int nIneffectFaction)
{
    cEdBlock block;
    block.m_sGraphic = 1;
    block.m_cBlockType = static_cast<signed char>(nType);
    block.m_cIneffectFaction = static_cast<signed char>(nIneffectFaction);
    return block;
}

BlockCell& cPlaySceneTest::PutBlock(int nColumn, int nRow, const cEdBlock& block)
{
    BlockCell& cell = CellAt(nColumn, nRow);
    cell = BlockCell(block);
    return cell;
}

BlockCell& cPlaySceneTest::CellAt(int nColumn, int nRow)
{
    // The map has a margin of ten cells on every side, so stage cell (0, 0) is map cell (10, 10).
    // The column and row are not checked here.
    return BlockCellOf(BlockCellIndexOfCell(nColumn + 10, nRow + 10));
}

void cPlaySceneTest::ClearBlocks()
{
    for (BlockCell& cell : g_BlockMap)
        cell = BlockCell();
}

void cPlaySceneTest::SetUpScrollAxes(double dViewX, double dViewY)
{
    const cStage& stage = g_LoadedStage;
    cScroll& sx = m_pScene->m_ScrollX;
    sx.m_nAxis = 0;
    sx.m_nScreen = 640;
    sx.m_nMargin = 10;
    sx.m_nMapExtent = stage.m_nWidthDots + 640;
    sx.m_nMapCells = stage.m_nWidth + 20;
    // Taken from the last column index, not from the count, so that an exact power of two is not
    // doubled: width 44 makes 64 columns, the last index 63 needs 6 bits, and the pitch stays 64.
    sx.m_nPitchShift = BitLength(stage.m_nWidth + 19);
    sx.m_nPitch = 1 << sx.m_nPitchShift;
    // 320 dots are the ten margin cells of 32. The far bound for a width of 40 is (40 + 10) * 32 =
    // 1600.
    sx.m_nDefMin = 320;
    sx.m_nDefMax = (stage.m_nWidth + 10) * 32;
    sx.SetSpeed(stage.m_nScrollModeX, stage.m_nAutoScrollSpeedX);
    sx.SetLimits(stage.m_nScrollLimit[cStage::LIMIT_LEFT], stage.m_nScrollLimit[cStage::LIMIT_RIGHT],
                 stage.m_nScrollLimitOn[cStage::LIMIT_LEFT], stage.m_nScrollLimitOn[cStage::LIMIT_RIGHT]);
    sx.m_dPos = dViewX;
    sx.Clamp();

    cScroll& sy = m_pScene->m_ScrollY;
    sy.m_nAxis = 1;
    sy.m_nScreen = 480;
    sy.m_nMargin = 10;
    sy.m_nMapExtent = stage.m_nHeightDots + 640;
    sy.m_nMapCells = stage.m_nHeight + 20;
    // Rows need no power of two: the pitch is the plain row count and the shift stays 0.
    sy.m_nPitch = stage.m_nHeight + 20;
    sy.m_nPitchShift = 0;
    sy.m_nDefMin = 320;
    sy.m_nDefMax = (stage.m_nHeight + 10) * 32;
    sy.SetSpeed(stage.m_nScrollModeY, stage.m_nAutoScrollSpeedY);
    sy.SetLimits(stage.m_nScrollLimit[cStage::LIMIT_TOP], stage.m_nScrollLimit[cStage::LIMIT_BOTTOM],
                 stage.m_nScrollLimitOn[cStage::LIMIT_TOP], stage.m_nScrollLimitOn[cStage::LIMIT_BOTTOM]);
    sy.m_dPos = dViewY;
    sy.Clamp();
}

void cPlaySceneTest::PlaceOnCell(cChara& chara, const cCharaSpec& spec)
{
    // The default box of 24 by 30 gets the offsets 4 and 2.
    const int nOfsX = (32 - spec.m_nBoxW) >> 1;
    const int nOfsY = 32 - spec.m_nBoxH;
    chara.InitObject(m_nNextId++, spec.m_nControl, 0, spec.m_nFaction, 1, nullptr, 0, nOfsX, nOfsY,
                     spec.m_nBoxW, spec.m_nBoxH, 32, 32, spec.m_bFacesRight, spec.m_nFlight, 0);
    chara.m_Entry.m_cFaction = static_cast<signed char>(spec.m_nFaction);
    chara.m_Entry.m_cFly = static_cast<signed char>(spec.m_nFlight);
    chara.m_dHomeX = MapX(spec.m_nColumn) + 16;
    chara.m_dHomeY = MapY(spec.m_nRow) + 16;
    // At column 3, row 5 the default box starts at x = 416 + 4 + 0.5 = 420.5 and y = 480 + 2 =
    // 482, so its bottom edge is at 512, where the next row begins.
    chara.m_dX = MapX(spec.m_nColumn) + nOfsX + 0.5;
    chara.m_dY = MapY(spec.m_nRow) + nOfsY;
    chara.m_bActive = 1;
    chara.ClampX(2);
    chara.ClampY(2);
    chara.UpdateCharaScreenRect();
}

cPlayerChara& cPlaySceneTest::AddPlayer(const cCharaSpec& spec)
{
    cCharaSpec player = spec;
    // The control is 0 whatever the spec says.
    player.m_nControl = 0;
    cPlayerChara built;
    PlaceOnCell(built, player);
    built.m_pInput = &g_Inputs.At(0);
    built.m_bJumpArmed = 1;
    // The acceleration is per sub-step: 2.0 when the stage has two sub-steps a frame. The stage
    // must therefore be made before the player.
    built.m_dWalkAccel = 4.0 / g_LoadedStage.m_dSubSteps;
    // Up to the four places reserved in MakeStage, a push moves no earlier player, and the
    // addresses already filed stay good.
    g_PlayerCharas.push_back(built);
    cPlayerChara& placed = g_PlayerCharas.back();
    m_pScene->FileChara(placed, true);
    return placed;
}

cStageChara& cPlaySceneTest::AddStageChara(const cCharaSpec& spec)
{
    cStageChara built;
    PlaceOnCell(built, spec);
    g_StageCharas.push_back(built);
    cStageChara& placed = g_StageCharas.back();
    m_pScene->FileChara(placed);
    return placed;
}

} // namespace playtest
