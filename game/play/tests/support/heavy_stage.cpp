#include "game/play/tests/support/heavy_stage.h"

#include "project/chara_entry.h"
#include "project/command.h"
#include "project/flow.h"
#include "project/stage.h"

#include <algorithm>

namespace playtest
{

namespace
{

cEdCmd MoveCmd(int nType, int nTenths, int nSpeed, unsigned char cDir)
{
    cEdCmd cmd;
    cmd.m_cFamily = 0;
    cmd.m_cType = static_cast<unsigned char>(nType);
    cmd.m_vnParam.assign(static_cast<size_t>(cmd.GetParamCount()), 0);
    cmd.m_sTime = static_cast<short>(nTenths);
    cmd.NewMove();
    cmd.Move()->m_cSetType = 0;
    cmd.Move()->m_cDir = cDir;
    cmd.Move()->m_sSpeed = static_cast<short>(nSpeed);
    return cmd;
}

// Three shots fanned around the facing, each scattered at random. They pass through the characters
// they hit (each once), so that a crowd standing among other factions keeps its fire in the air.
cEdCmd SpreadShot()
{
    cEdCmd cmd;
    cmd.m_cFamily = 0;
    cmd.m_cType = CMD_SHOT;
    cmd.m_vnParam.assign(static_cast<size_t>(cmd.GetParamCount()), 0);
    cmd.m_sTime = 1; // one volley
    cmd.NewShot();
    cEdShot& shot = *cmd.Shot();
    shot.m_cCount = 1;
    shot.m_cFormation = 0;
    shot.m_cClones = 2;
    shot.m_sAngle = -15;
    shot.m_sAngleClone = 15;
    shot.m_sSpread = 5;
    shot.m_sGraphic = 1;
    shot.m_sSpeed = 30;
    shot.m_bUseRange = 1;
    shot.m_sRange = 10; // half blocks
    shot.m_nPower = 1;
    shot.m_bPierceChara = 1;
    return cmd;
}

cEdChara PlacedAt(const cEdChara& entry, int nColumn, int nRow)
{
    cEdChara placed = entry;
    placed.m_sX = static_cast<short>(nColumn);
    placed.m_sY = static_cast<short>(nRow);
    return placed;
}

void PlaceBlock(cStage& stage, int nColumn, int nRow, short sGraphic)
{
    cEdBlock block;
    block.m_sGraphic = sGraphic;
    block.m_cGraphicKind = GRAPHIC_BLOCK;
    block.m_cBlockType = 1;
    block.m_sX = static_cast<short>(nColumn);
    block.m_sY = static_cast<short>(nRow);
    stage.m_vBlock.push_back(block);
}

cEdChara Hero()
{
    cEdChara hero;
    hero.m_sGraphic = 1;
    hero.m_cGraphicKind = GRAPHIC_CHARA;
    hero.m_cControl = 0;
    hero.m_cFaction = 0;
    hero.m_bRight = 1;
    hero.m_nHp = 1000000; // the run measures play, not the hero's end
    return hero;
}

// A flying block character going to and fro, two seconds each way.
cEdChara BlockChara()
{
    cEdChara chara;
    chara.m_sGraphic = 3;
    chara.m_cGraphicKind = GRAPHIC_CHARA;
    chara.m_cControl = 1;
    chara.m_cFaction = 7;
    chara.m_cBlock = 1;
    chara.m_cFly = 1;
    chara.m_nHp = 1;
    chara.m_cInvincible = 1;
    cEdFlow flow;
    flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
    flow.m_vCmd.push_back(MoveCmd(CMD_STRAIGHT_MOVE, 20, 10, 2));
    flow.m_vCmd.push_back(MoveCmd(CMD_STRAIGHT_MOVE, 20, 10, 3));
    chara.m_vFlow.push_back(flow);
    return chara;
}

} // namespace

cEdChara MakeShootingEnemy(int nFaction)
{
    cEdChara enemy;
    enemy.m_sGraphic = 2;
    enemy.m_cGraphicKind = GRAPHIC_CHARA;
    enemy.m_cControl = 1;
    enemy.m_cFaction = static_cast<signed char>(nFaction);
    enemy.m_nHp = 1000000;
    enemy.m_nBodyAttack = 1;
    // Every enemy of the stage acts wherever it is, not only near the view: the load is the whole
    // crowd's, as on a stage whose author set its enemies' action range to the whole stage.
    enemy.m_cActRange = 3;
    cEdFlow flow;
    flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
    flow.m_vCmd.push_back(MoveCmd(CMD_GROUND_TURN, 9, 10, 0));
    flow.m_vCmd.push_back(SpreadShot());
    enemy.m_vFlow.push_back(flow);
    return enemy;
}

void BuildHeavyStage(cStage& stage, const cHeavyStageSpec& spec)
{
    stage.Reset();
    stage.SetSize(spec.m_nWidth, spec.m_nHeight, 0, 0);
    stage.SetHitLevel(spec.m_nHitLevel);
    // The enemies' shots fly their whole range wherever they are: they are not removed off screen.
    stage.m_SubRec[cStage::SUBREC_ENEMY_SHOT].SetAll(0, 0);
    stage.m_vBlock.clear();
    stage.m_vChara.clear();
    stage.m_vItem.clear();

    cEdBlock ground;
    ground.m_sGraphic = 1;
    ground.m_cGraphicKind = GRAPHIC_BLOCK;
    ground.m_cBlockType = 1;
    stage.m_vBlockPalette.push_back(ground);

    const int nW = spec.m_nWidth;
    const int nH = spec.m_nHeight;
    // Ground of two rows, and every 10 columns a platform of four blocks at one of three heights.
    for (int x = 0; x < nW; ++x)
    {
        PlaceBlock(stage, x, nH - 1, 1);
        PlaceBlock(stage, x, nH - 2, 1);
    }
    for (int x = 6; x + 4 <= nW; x += 10)
    {
        const int nRow = nH - 6 - (x / 10) % 3 * 3;
        if (nRow < 1)
            continue;
        for (int i = 0; i < 4; ++i)
            PlaceBlock(stage, x + i, nRow, 1);
    }

    const cEdChara hero = Hero();
    stage.m_vCharaPalette.push_back(hero);
    stage.m_vChara.push_back(PlacedAt(hero, 2, nH - 3));
    for (int f = 1; f <= spec.m_nFactions; ++f)
        stage.m_vCharaPalette.push_back(MakeShootingEnemy(f));
    const cEdChara block = BlockChara();
    stage.m_vCharaPalette.push_back(block);

    // The block characters fly a quarter down the stage, above the platforms. The enemies spread over the
    // ground row by row above it, away from the hero's start; two enemies never share a cell.
    const int nColumns = std::max(1, nW - 8);
    for (int i = 0; i < spec.m_nEnemies; ++i)
    {
        const int nColumn = 6 + i % nColumns;
        const int nRow = nH - 3 - i / nColumns;
        if (nRow < 0)
            break;
        stage.m_vChara.push_back(
            PlacedAt(MakeShootingEnemy(1 + i % std::max(1, spec.m_nFactions)), nColumn, nRow));
    }
    for (int i = 0; i < spec.m_nBlockCharas; ++i)
        stage.m_vChara.push_back(
            PlacedAt(block, 10 + i * std::max(1, (nW - 20) / std::max(1, spec.m_nBlockCharas)), nH / 4));

    stage.m_vScrollLayer.assign(static_cast<size_t>(std::max(1, spec.m_nLayers)), cScrollLayer());
    for (int i = 0; i < spec.m_nLayers; ++i)
    {
        cScrollLayer& layer = stage.m_vScrollLayer.At(i);
        layer.m_nShowAtStart = 1;
        layer.m_nColorOnly = spec.m_strLayerPicture.empty() ? 1 : 0;
        layer.m_nColor = 16 + i;
        layer.m_nFront = i == spec.m_nLayers - 1 ? 1 : 0;
        layer.m_dSpeedX = 0.25 * (i + 1);
        layer.m_dSpeedY = 0.25 * (i + 1);
        layer.m_strPicture = spec.m_strLayerPicture;
    }
}

} // namespace playtest
