// One frame of the stage as the scene draws it, in the fixed order of its passes: the layers behind,
// the pictures and blocks behind, the objects, the front parts, the windows, the screen effect and
// the panels, the hint line, the colour cycling and the screen colour. Also player 1's drawing with
// the miss that follows its death display, and the drawing of one stage character.
#include "game/play/game_scene.h"

#include "common/ctrl_text.h"
#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/play/act_state.h"
#include "game/play/chara_graph.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"
#include "game/play/stage_graphics.h"
#include "game/shell/game_window.h"
#include "game/shell/palette_cycle.h"
#include "game/shell/startup.h"
#include "project/stage.h"
#include "project/system_data.h"

namespace
{
constexpr int kDrawStateMenu = 3;
constexpr int kZPasses = 8;
constexpr int kTermHintToTitle = 26;
constexpr int kTermHintQuit = 27;
constexpr int kHintY = 456;

const char* SceneTerm(int nIndex)
{
    const cVector<std::string>& terms = g_SystemData.m_vstrTerm;
    return nIndex >= 0 && nIndex < terms.Count() ? terms[nIndex].c_str() : "";
}

// A pass draws the objects of its z; with one pass (z order off) every object.
bool InPass(int nZ, int nPass)
{
    return nPass < 0 || nZ == nPass;
}
} // namespace

void cGameScene::DrawCentredHint(DDSURFACEDATA* lpDst, const char* pszText)
{
    // Second font, 16 dots a character; a double-byte character counts as one.
    g_Fonts[1].DrawText(lpDst, 320 - CountChars(pszText) * 16 / 2, kHintY, pszText);
}

int cGameScene::DrawChara(cStageChara& chara, int bFrozen)
{
    DDSURFACEDATA* lpDst = &g_BackBufferSD;
    if (chara.m_bDead)
    {
        chara.UpdateCharaScreenRect();
        return chara.DrawDying(lpDst, bFrozen);
    }
    if (chara.m_bOnScreen)
    {
        chara.UpdateCharaScreenRect();
        // A transparent character only advances its animation and its effect here.
        chara.Draw(lpDst, bFrozen);
        chara.DrawHPGauge(lpDst);
        chara.DrawSPGauge(lpDst);
        if (!chara.m_Entry.m_bTransparent)
            chara.DrawHeldItemSign(lpDst);
        return 0;
    }
    if (chara.m_bActive)
    {
        chara.UpdateCharaScreenRect();
        GetAnimFrame(chara, bFrozen);
        chara.StepEffectOnly(bFrozen);
    }
    return 0;
}

void cGameScene::DrawPlayer(int bFrozen)
{
    if (g_PlayerCharas.empty())
        return;
    DDSURFACEDATA* lpDst = &g_BackBufferSD;
    cPlayerChara& player = g_PlayerCharas.At(0);
    player.UpdateCharaScreenRect();
    if (!player.m_bDead)
    {
        player.Draw(lpDst, bFrozen);
        player.DrawHPGauge(lpDst);
        player.DrawSPGauge(lpDst);
        return;
    }
    if (player.DrawDying(lpDst, bFrozen))
        HandleMiss();
}

void cGameScene::Draw(int bPlaying, int bFrozen, int bWarnSound, int bHintOn)
{
    DDSURFACEDATA* lpDst = &g_BackBufferSD;
    const cStage& stage = g_LoadedStage;

    // 1. Shot sheets whose pixels were lost are composed again.
    DDSURFACEDATA& sheet0 = g_Surfaces[SLOT_SHOT_SHEET];
    DDSURFACEDATA& sheet1 = g_Surfaces[SLOT_SHOT_SHEET + 1];
    if (sheet0.m_bLost || sheet1.m_bLost)
    {
        BuildShotSheets();
        sheet0.m_bLost = 0;
        sheet1.m_bLost = 0;
    }
    // 2. A running screen effect works on the frame as a whole.
    if (m_ScreenEffect.m_sNo != 0)
        DDSetVirtualBack(1);
    // 3. The layers behind.
    StepLayerScroll();
    DrawLayers(lpDst, 0);
    // 4. The pause menu over the layers alone.
    if (m_nState == kDrawStateMenu && !bPlaying && g_SystemData.m_nHideObjInPause)
    {
        DrawLayers(lpDst, 1);
        DrawScreenColour(bFrozen);
        return;
    }
    // 5. Pictures and blocks behind the characters.
    DrawPictures(lpDst, 0, bFrozen);
    DrawBlocks(lpDst, 0);
    // 6. The objects, by z when the stage orders them so.
    const int nFirstPass = stage.m_nZOrderOn ? 0 : -1;
    const int nLastPass = stage.m_nZOrderOn ? kZPasses - 1 : -1;
    for (int nPass = nFirstPass; nPass <= nLastPass; ++nPass)
    {
        if (!g_PlayerCharas.empty() && InPass(g_PlayerCharas.At(0).m_Entry.m_cZ, nPass))
            DrawPlayer(bFrozen);
        DDSetBatchMode(0);
        for (cActState& item : g_StageItems)
            if (item.m_bActive && item.m_bOnScreen && !item.m_bPresent && InPass(item.m_Item.m_cZ, nPass))
                item.Draw(lpDst, bFrozen);
        DDFlushDrawList();
        for (auto it = g_StageCharas.begin(); it != g_StageCharas.end();)
        {
            if (InPass(it->m_Entry.m_cZ, nPass) && DrawChara(*it, bFrozen))
                it = EraseChara(it);
            else
                ++it;
        }
        DDSetBatchMode(0);
        for (cShotObj& shot : m_Shots)
            if (shot.m_bOnScreen && InPass(shot.m_Shot.m_cZ, nPass))
                shot.Draw(lpDst, bFrozen);
        DDFlushDrawList();
    }
    // 7. The parts in front.
    DrawBlocks(lpDst, 1);
    DrawLayers(lpDst, 1);
    DrawCondRanges(lpDst);
    if (!g_PlayerCharas.empty())
        g_PlayerCharas.At(0).DrawSightMask(lpDst);
    DrawPictures(lpDst, 1, bFrozen);
    // 8. Effect animations, 9. message windows; those that end leave their lists.
    for (auto it = m_Effects.begin(); it != m_Effects.end();)
        it = it->Draw(lpDst, bFrozen) ? m_Effects.erase(it) : std::next(it);
    for (auto it = m_MsgWins.begin(); it != m_MsgWins.end();)
        it = it->Draw(lpDst, bFrozen) ? m_MsgWins.erase(it) : std::next(it);
    // 10. The screen effect, the status panel and the time limit.
    DrawScreenEffect(bFrozen);
    if (m_bShowStatus)
        DrawStatus(lpDst);
    DrawTimeLimit(lpDst, bWarnSound);
    // 11. The key hint of a run the editor started.
    if (bHintOn)
    {
        if (g_bTestPlay.load())
            DrawCentredHint(lpDst, SceneTerm(kTermHintQuit));
        else if (g_bStartedByEditor.load())
            DrawCentredHint(lpDst, SceneTerm(kTermHintToTitle));
    }
    // 12. Colour cycling, 13. the screen colour over everything.
    CyclePalette();
    DrawScreenColour(bFrozen);
}
