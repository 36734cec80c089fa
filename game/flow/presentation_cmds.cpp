// Presentation commands: what the player sees and hears — the graphic and animations, effects,
// character and screen effects, pictures, the screen colour, the background layers, sounds and run
// code. Each body takes the command record, so the item commands reach the same code.
#include "common/logs.h"
#include "common/message_box.h"
#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/run_code.h"
#include "game/play/chara.h"
#include "game/play/effect_anim.h"
#include "game/play/game_scene.h"
#include "game/play/picture_win.h"
#include "game/play/player_chara.h"
#include "game/play/system_sound.h"
#include "game/shell/display_info.h"
#include "game/shell/ini_settings.h"
#include "project/command.h"
#include "project/database.h"
#include "project/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{

// A scaled size: percent of the base, halves rounded away from zero.
int ScaledSize(int nPercent, int nBase)
{
    return static_cast<int>(std::lround(static_cast<double>(nPercent) * nBase * 0.01));
}

template <class T> typename cList<T>::iterator ListPos(cList<T>& list, int nIndex)
{
    auto it = list.begin();
    std::advance(it, nIndex);
    return it;
}

// Removes entry nIndex from the pictures and their parallel surface and creation lists, releasing
// its surface.
void RemovePicture(cGameScene& scene, int nIndex)
{
    if (nIndex < 0 || nIndex >= scene.m_Pictures.Count())
        return;
    if (nIndex < g_PictureSurfaces.Count())
    {
        auto itSurface = ListPos(g_PictureSurfaces, nIndex);
        DDReleaseSurface(&*itSurface);
        g_PictureSurfaces.erase(itSurface);
    }
    if (nIndex < g_PictureDescs.Count())
        g_PictureDescs.erase(ListPos(g_PictureDescs, nIndex));
    scene.m_Pictures.erase(ListPos(scene.m_Pictures, nIndex));
}

void ClearPictures(cGameScene& scene)
{
    for (DDSURFACEDATA& sd : g_PictureSurfaces)
        DDReleaseSurface(&sd);
    g_PictureSurfaces.clear();
    g_PictureDescs.clear();
    scene.m_Pictures.clear();
}

// Under DirectDraw a picture goes to system memory when it is drawn stretched without the video
// stretch setting, or when video memory runs low; Direct3D manages its textures itself.
int PictureSystemMemory(int nScale)
{
    if (g_DDConfig.m_bDirect3D)
        return 0;
    if (nScale != 100 && g_IniSettings.m_nDD_VideoStretch == 0)
        return 1;
    int nFree = 0;
    int nTotal = 0;
    GetVideoMemory(&nFree, &nTotal);
    if (nTotal > 0 && static_cast<long long>(nFree) * 100 / nTotal < 20)
        return 1;
    return 0;
}

void PictureLoadFailed(const char* pszPath)
{
    ErrorBox("%s 読み込み失敗！", pszPath);
    WriteErrorLogF("%s 読み込み失敗！", pszPath);
    if (g_MainWnd.m_hWnd != nullptr)
        PostMessageA(g_MainWnd.m_hWnd, WM_CLOSE, 0, 0);
}

} // namespace

void PlaceByDisplayKind(double* pX, double* pY, int nW, int nH, const cChara& chara, int nKind, int nX,
                        int nY, int nDX, int nDY)
{
    const cGameScene& scene = GameScene();
    const double dScrollX = scene.m_ScrollX.m_dPos;
    const double dScrollY = scene.m_ScrollY.m_dPos;
    const cChara* pRef = &chara;
    switch (nKind)
    {
        case 2:
            if (!g_PlayerCharas.empty())
                pRef = &g_PlayerCharas.At(0);
            [[fallthrough]];
        case 1:
            *pX = pRef->m_rcScreen.left + pRef->m_nGraphW / 2 + dScrollX - nW / 2 + nDX;
            *pY = pRef->m_rcScreen.top + pRef->m_nGraphH / 2 + dScrollY - nH / 2 + nDY;
            break;
        case 3:
            *pX = dScrollX + nX * 32.0 + nDX;
            *pY = dScrollY + nY * 32.0 + nDY;
            break;
        case 4:
            *pX = (nX + scene.m_ScrollX.m_nMargin) * 32.0 + nDX;
            *pY = (nY + scene.m_ScrollY.m_nMargin) * 32.0 + nDY;
            break;
        default: // a kind the editor never stores places as the screen centre
            *pX = dScrollX + 320 - nW / 2 + nDX;
            *pY = dScrollY + 240 - nH / 2 + nDY;
            break;
    }
}

int ExecChangeGraphic(cChara& chara, cEdCmd& cmd)
{
    chara.m_Entry.m_cGraphicKind = static_cast<signed char>(CmdParam(cmd, 0));
    chara.m_Entry.m_sGraphic = static_cast<short>(CmdParam(cmd, 1));
    chara.m_Entry.m_sGraphicOffset = static_cast<short>(CmdParam(cmd, 2));
    chara.m_nGraphicKind = chara.m_Entry.m_cGraphicKind;
    chara.m_nGraphic = chara.m_Entry.m_sGraphic;
    return 0;
}

int ExecChangeAnimeSet(cChara& chara, cEdCmd& cmd)
{
    chara.SetAnimeSet(CmdParam(cmd, 0), 0);
    return 0;
}

int ExecAnime(cChara& chara, cEdCmd& cmd)
{
    // Without animations there is no entry 0 to fall back on: nothing to show.
    if (AnimeFrameTables.empty())
        return 0;
    cOverlayAnim overlay;
    overlay.m_Anime.SetAnimations(cVector<AnimFrameList>(1, AnimeFrameTables.At(CmdParam(cmd, 0))));
    const cFlowInst* pFlow = GameScene().m_FlowContext.m_pFlow;
    overlay.m_nKey = pFlow != nullptr ? pFlow->m_nUid : -1;
    chara.m_Overlays.push_front(overlay);
    return 0;
}

int ExecEffect(cChara& chara, cEdCmd& cmd)
{
    cGameScene& scene = GameScene();
    if (scene.m_bQuit)
        return 0;
    const int nEffect = CmdParam(cmd, 0);
    if (nEffect == 0)
    {
        scene.m_Effects.clear();
        return 0;
    }
    cVector<cEdEffect>& list = g_Database.m_vEffect;
    if (list.empty())
        return 0;
    const cEdEffect& entry = list.At(nEffect);
    const int nW = ScaledSize(CmdParam(cmd, 6), entry.m_nWidth);
    const int nH = ScaledSize(CmdParam(cmd, 6), entry.m_nHeight);
    double dX = 0.0;
    double dY = 0.0;
    PlaceByDisplayKind(&dX, &dY, nW, nH, chara, CmdParam(cmd, 1), CmdParam(cmd, 2), CmdParam(cmd, 3),
                       CmdParam(cmd, 4), CmdParam(cmd, 5));
    cEffectRun run;
    run.Set(nEffect, dX, dY, nW, nH, CmdParam(cmd, 7));
    scene.m_Effects.push_back(run);
    if (CmdParam(cmd, 7))
    {
        // The game stands still for the whole effect; the effect stays and ends by itself.
        long long nFrames = 0;
        for (const cEdEffectFrame& frame : entry.m_vFrame)
            nFrames += static_cast<long long>(frame.m_nTime) * 6;
        scene.SetMsgWait(2, 0, static_cast<int>(std::clamp(nFrames, 0LL, static_cast<long long>(INT32_MAX))),
                         0);
        RunPauseWait(0);
    }
    return 0;
}

int ExecCharaEffect(cChara& chara, cEdCmd& cmd)
{
    chara.m_Effect.Start(CmdParam(cmd, 0), CmdParam(cmd, 1), CmdParam(cmd, 2));
    return 0;
}

int ExecScreenEffect(cChara& /*chara*/, cEdCmd& cmd)
{
    cGameScene& scene = GameScene();
    scene.m_ScreenEffect.Start(CmdParam(cmd, 0), CmdParam(cmd, 1), CmdParam(cmd, 2));
    if (scene.m_ScreenEffect.m_sNo == 0 && g_DDConfig.m_bDirect3D && lpDTCon != nullptr &&
        lpDTCon->m_bVirtualBack)
        DDSetVirtualBack(0);
    return 0;
}

int ExecPicture(cChara& chara, cEdCmd& cmd)
{
    cGameScene& scene = GameScene();
    if (scene.m_bQuit)
        return 0;
    const int nPicture = CmdParam(cmd, 0);
    const int bHasId = CmdParam(cmd, 12);
    if (nPicture == 0 && !bHasId)
    {
        ClearPictures(scene);
        return 0;
    }
    int nPos = -1;
    if (bHasId)
    {
        int nIndex = 0;
        for (const cPictureWin& win : scene.m_Pictures)
        {
            if (win.m_bHasId && win.m_nPicId == CmdParam(cmd, 13))
            {
                nPos = nIndex;
                break;
            }
            ++nIndex;
        }
        if (nPos >= 0)
            RemovePicture(scene, nPos);
        if (nPicture == 0)
            return 0;
    }
    cVector<cEdPicture>& list = g_Database.m_vPicture;
    if (list.empty())
        return 0;
    const std::string& strPath = list.At(nPicture).m_strPath;
    const int nScale = CmdParam(cmd, 7);

    DDSURFACEDESC_REC desc{};
    // The record keeps the path in a fixed field; one that does not fit cannot be loaded.
    if (strPath.size() >= sizeof(desc.m_szFileName))
    {
        PictureLoadFailed(strPath.c_str());
        return 0;
    }
    std::memcpy(desc.m_szFileName, strPath.c_str(), strPath.size() + 1);
    desc.m_bColorKey = 1;
    desc.m_nMemory = PictureSystemMemory(nScale);

    // The three lists stay parallel: the surface and creation records go in at the picture's place.
    const int nAt = nPos >= 0 && nPos <= g_PictureSurfaces.Count() ? nPos : g_PictureSurfaces.Count();
    auto itSurface = g_PictureSurfaces.insert(ListPos(g_PictureSurfaces, nAt), DDSURFACEDATA{});
    auto itDesc = g_PictureDescs.insert(ListPos(g_PictureDescs, std::min(nAt, g_PictureDescs.Count())), desc);
    const int nResult =
        DDCreateSurfaceFromFile(&*itSurface, itDesc->m_szFileName, 1, g_DDConfig.m_nBpp, itDesc->m_nMemory);
    if (nResult == 4 || nResult == 8 || nResult == 9)
    {
        // No picture entry follows, so its records leave the lists again.
        DDReleaseSurface(&*itSurface);
        g_PictureSurfaces.erase(itSurface);
        g_PictureDescs.erase(itDesc);
        PictureLoadFailed(strPath.c_str());
        return 0;
    }
    const int nW = ScaledSize(nScale, itSurface->m_nWidth);
    const int nH = ScaledSize(nScale, itSurface->m_nHeight);
    double dX = 0.0;
    double dY = 0.0;
    PlaceByDisplayKind(&dX, &dY, nW, nH, chara, CmdParam(cmd, 1), CmdParam(cmd, 2), CmdParam(cmd, 3),
                       CmdParam(cmd, 4), CmdParam(cmd, 5));
    const int nFrames = CmdParam(cmd, 14) ? 1 : CmdParam(cmd, 9) * 6;
    cPictureWin win;
    win.Set(nPicture, dX, dY, nW, nH, CmdParam(cmd, 11), CmdParam(cmd, 6), nScale, CmdParam(cmd, 8), nFrames,
            CmdParam(cmd, 10), bHasId, CmdParam(cmd, 13));
    auto itWin =
        scene.m_Pictures.insert(ListPos(scene.m_Pictures, std::min(nAt, scene.m_Pictures.Count())), win);
    if (!CmdParam(cmd, 10))
        return 0;
    // A picture shown until the stage ends cannot end the pause by itself: it waits for the progress
    // key like a key-wait picture, rather than for whatever the last wait left.
    if (CmdParam(cmd, 8) == 2)
        scene.SetMsgWait(3, 0, nFrames, 0);
    else
        scene.SetMsgWait(3, 1, 0, 0);
    const cPictureWin* pWin = &*itWin;
    RunPauseWait(0);
    // The pause loop may have ended pictures meanwhile: this one is found again by its address.
    int nIndex = 0;
    for (const cPictureWin& shown : scene.m_Pictures)
    {
        if (&shown == pWin)
        {
            RemovePicture(scene, nIndex);
            break;
        }
        ++nIndex;
    }
    return 0;
}

int ExecScreenColor(cChara& /*chara*/, cEdCmd& cmd)
{
    GameScene().m_ScreenColour.Set(cmd);
    return 0;
}

int ExecBackground(cChara& /*chara*/, cEdCmd& cmd)
{
    // Numbers count from 1: 0 and anything past the stage's layers name no layer.
    const int nLayer = CmdParam(cmd, 0) - 1;
    cVector<cScrollLayer>& layers = g_LoadedStage.m_vScrollLayer;
    if (nLayer < 0 || nLayer >= layers.Count())
        return 0;
    cScrollLayer& layer = layers.At(nLayer);
    switch (CmdParam(cmd, 1))
    {
        case 0:
            layer.m_nShowAtStart = 1;
            break;
        case 1:
            layer.m_nShowAtStart = 0;
            break;
        case 2:
            layer.m_nShowAtStart ^= 1;
            break;
        default:
            break;
    }
    return 0;
}

int ExecSound(cEdCmd& cmd, cChara& chara)
{
    if (cmd.m_bMuteOffScreen && !chara.m_bOnScreen)
        return 0;
    PlayDbSound(CmdParam(cmd, 0));
    return 0;
}

int ExecBgm(cEdCmd& cmd)
{
    PostMusicAction(CmdParam(cmd, 0), CmdParam(cmd, 1));
    return 0;
}

int ExecRunCode(cChara& chara, cEdCmd& cmd)
{
    RunCode(cmd.m_strText.c_str(), &chara);
    return 0;
}
