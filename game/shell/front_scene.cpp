#include "game/shell/front_scene.h"

#include "common/logs.h"
#include "common/main_window.h"
#include "game/draw/effects.h"
#include "game/files/globals.h"
#include "game/shell/dialog_requests.h"

#include <stdexcept>

namespace
{

// The palette a DirectDraw fade at 8 bits writes and sets; its source is the working palette, which
// the fade must leave as it is for the colour cycling.
PALETTEENTRY g_FadePalette[256];

} // namespace

void cFrontScene::Update()
{
    try
    {
        cInput& input = g_Inputs.At(0);
        input.UpdateRepeat();
        input.UpdateTrigger(m_wTriggerMask);
    }
    catch (const std::out_of_range&)
    {
        // The checked access has reported the missing record and asked the game to close.
        return;
    }
    if (m_nState == -1)
    {
        try
        {
            Init();
        }
        catch (const char* pszText)
        {
            WriteErrorLogAndClose(GetMainWindow(), "%s", pszText);
        }
        m_nState = 0;
    }
    RunState();
}

cInput& FrontInput()
{
    return g_Inputs.At(0);
}

void RequestFrontMusic(int nSlot)
{
    // The reader keeps the list at its four slots; a shorter one asks for no music.
    const int nMusic = nSlot >= 0 && nSlot < g_SystemData.m_vnBgm.Count() ? g_SystemData.m_vnBgm[nSlot] : 0;
    if (nMusic != 0 && nMusic == g_GameMain.m_nMusicNumber)
        return;
    g_GameMain.m_nMusicNumber = nMusic;
    if (const HWND hMain = GetMainWindow())
        SendMessageA(hMain, WM_GAME_MUSIC, static_cast<WPARAM>(nSlot), 0);
}

void ForgetFrontMusic()
{
    // 0 is the number that is always asked for, whatever was asked last.
    g_GameMain.m_nMusicNumber = 0;
}

void RequestGameClose()
{
    RequestMainWindowClose();
}

bool LoadScenePictures(const cSlotList& slots)
{
    if (DDLoadBitmap(g_Surfaces, slots.m_pnSlots, slots.m_nCount))
        return true;
    RequestGameClose();
    return false;
}

void ReleaseScenePictures(const cSlotList& slots)
{
    for (int i = 0; i < slots.m_nCount; ++i)
    {
        const int nSlot = slots.m_pnSlots[i];
        if (nSlot >= 0 && nSlot < GRAPHIC_SLOT_COUNT)
            DDReleaseSurface(&g_Surfaces[nSlot]);
    }
}

void ReleaseSceneSurfaces()
{
    DDReleaseSurfaceArray(g_SceneSurfaces);
    g_SceneSurfaces.clear();
    g_SceneDescs.clear();
}

int CreateSceneSurface(int nWidth, int nHeight, int bColorKey)
{
    if (!DDCreateSurfaceArray(g_SceneSurfaces, g_SceneDescs, nWidth, nHeight, bColorKey, 0))
    {
        RequestGameClose();
        return -1;
    }
    return g_SceneSurfaces.Count() - 1;
}

DDSURFACEDATA* SceneSurface(int nIndex)
{
    if (nIndex < 0 || nIndex >= g_SceneSurfaces.Count())
        return nullptr;
    return &g_SceneSurfaces[nIndex];
}

bool IsEightBitDisplay()
{
    return !g_DDConfig.m_bDirect3D && g_DDConfig.m_nBpp == 8;
}

bool FadeInStep()
{
    return DDFadeIn(g_FadePalette, 0, 255, 0, 0, 0, g_GameMain.m_nFadeSteps, g_WorkPal, 0) != 0;
}

bool FadeOutStep()
{
    return DDFadeOut(g_FadePalette, 0, 255, 0, 0, 0, g_GameMain.m_nFadeSteps, g_WorkPal, 0) != 0;
}

void HandOverScene(int nSceneLeft, bool bResetCursor)
{
    DDFillSurface(&g_BackBufferSD, 16);
    if (bResetCursor)
        g_Cursor.Reset();
    g_GameMain.m_nSceneLeft = nSceneLeft;
    g_GameMain.m_nCurrentScene = g_GameMain.m_nRequestedScene.load();
}
