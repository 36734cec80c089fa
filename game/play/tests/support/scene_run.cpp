#include "game/play/tests/support/scene_run.h"

#include "common/main_window.h"
#include "game/draw/font.h"
#include "game/files/globals.h"
#include "game/files/graphic_table.h"
#include "game/files/load_steps.h"
#include "game/files/replay_files.h"
#include "game/files/replay_stage.h"
#include "game/files/stage_load.h"
#include "game/play/game_scene.h"
#include "game/play/scene_maker.h"
#include "game/shell/game_main.h"
#include "game/shell/ini_settings.h"
#include "game/shell/startup.h"
#include "game/shell/title_scene.h"
#include "project/system_data.h"

#include <testdraw.h>

#include <cstring>

namespace playtest
{

namespace
{

constexpr int kScenePlay = 4;
constexpr int kStatePlay = 2;
constexpr int kStateStageEnd = 4;
constexpr int kTitleKindFree = 3;
constexpr int kTitleKindReplay = 4;
constexpr int kFreeMode = 2;

// The requests of the play scene (sounds, music, name entry, replay saving) are taken and
// answered with 0, as a main window that plays no sound answers them.
LRESULT CALLBACK QuietWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CLOSE)
        return 0; // a close request is the test's business: the run ends by its frames
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void ResetManager(int nTitleKind)
{
    g_GameMain.m_nCurrentScene = kScenePlay;
    g_GameMain.m_nRequestedScene = 0;
    g_GameMain.m_nSceneLeft = 0;
    g_GameMain.m_nLastTitleMenuKind = nTitleKind;
    g_GameMain.m_nGameMode = kFreeMode;
    g_GameMain.m_nRankingOn = 0;
    g_GameMain.m_nFrameRate = 60;
    g_GameMain.m_nFadeSteps = 10;
    g_GameMain.m_nMusicNumber = 0;
}

} // namespace

cInputWords ShootingStageScript(int nFrame)
{
    constexpr WORD kLeft = 1, kRight = 2;
    constexpr WORD kJump = 1, kFire = 2; // buttons 0 (Z) and 1 (X)
    cInputWords w;
    // A second of standing, then walking right to the end; jumps now and then, and bursts of fire
    // at the enemy ahead while walking up to it. The last jump comes down well before the goal: a
    // jump at the goal carries the hero over it, and the stage never ends.
    if (nFrame >= 60)
        w.m_wDirection = kRight;
    if (nFrame >= 150 && nFrame < 170)
        w.m_wDirection = kLeft; // a step back while the enemy's volley passes
    if ((nFrame >= 100 && nFrame < 112) || (nFrame >= 240 && nFrame < 256) || (nFrame >= 300 && nFrame < 314))
        w.m_wButtons |= kJump;
    if ((nFrame >= 120 && nFrame < 150) || (nFrame >= 190 && nFrame < 230))
        w.m_wButtons |= kFire;
    return w;
}

cSceneRun::cSceneRun(bool bDirect3D) : m_bDirect3D(bDirect3D)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &QuietWndProc;
    wc.lpszClassName = "MgSceneRun";
    RegisterClassA(&wc);
    // A client area of the frame's size, as the game's window has: DirectDraw's back buffer in a
    // window is the client area's size.
    m_hWnd = CreateWindowExA(0, "MgSceneRun", "run", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr);
    m_hOldMain = GetMainWindow();
    SetMainWindow(m_hWnd);
    PlatformTest_SetDesktopRefreshRate(60);
    PlatformTest_SetDesktopDepth(32);
    if (DDInit(bDirect3D ? 1 : 0, m_hWnd, 640, 480, 32, 0, 1, 1, 60, 0, g_Surfaces, g_GraphicTable,
               GRAPHIC_SLOT_COUNT) != 1 ||
        (lpDTCon != nullptr) != bDirect3D)
    {
        m_strStartError = "DDInit";
        return;
    }
    if (bDirect3D)
        LinkSharedSlots();
    if (!LoadPaletteAndTransmit(true))
    {
        m_strStartError = "the palette";
        return;
    }
    SetFontFaces(g_FontDescs, GAME_FONT_COUNT, g_SystemData.m_nFont);
    SetFontCacheModes(g_FontDescs, GAME_FONT_COUNT,
                      bDirect3D ? g_IniSettings.m_nD3D_FontCache : g_IniSettings.m_nDD_FontCache);
    if (!CreateFonts(g_Fonts, g_FontDescs, GAME_FONT_COUNT))
        m_strStartError = "the fonts";
}

cSceneRun::~cSceneRun()
{
    g_GameMain.Release();
    RegisterSceneMaker(kScenePlay, nullptr);
    ResetManager(0);
    g_GameMain.m_nCurrentScene = 0;
    for (cFont& font : g_Fonts)
        font.Release();
    DDRelease();
    // The links of the shared sheets belong to this run's Direct3D start.
    if (m_bDirect3D)
        for (DDSURFACEDATA& sd : g_Surfaces)
            sd.m_lpMirrorSD = nullptr;
    SetMainWindow(m_hOldMain);
    DestroyWindow(m_hWnd);
    UnregisterClassA("MgSceneRun", nullptr);
    g_Inputs.At(0) = cInput();
}

bool cSceneRun::StartFreeStage(const char* pszStagePath)
{
    g_SystemData.m_nReplayKey = 1;
    g_Replay.Reset();
    g_PrevReplay.Reset();
    if (!StartNewGame(pszStagePath, 1))
        return false;
    ResetManager(kTitleKindFree);
    return true;
}

bool cSceneRun::StartReplay(const char* pszReplayPath)
{
    cGameReplayStage stage;
    if (!LoadReplayFile(g_Replay, pszReplayPath, stage, g_Progress))
        return false;
    g_StagePath = pszReplayPath;
    ResetManager(kTitleKindReplay);
    return true;
}

bool cSceneRun::Run(const InputScript& script, int nMaxFrames,
                    const std::function<void(int nFrame)>& afterFrame)
{
    m_Frames.clear();
    // The play scene as the game's start registers it, made new for each run: the manager keeps a
    // scene that exists, and one from a run before stands at its end.
    g_GameMain.Release();
    RegisterSceneMaker(kScenePlay, &MakeGameScene);
    g_GameMain.SetScene(kScenePlay);
    cScene* pScene = g_GameMain.Scene(kScenePlay);
    if (pScene == nullptr)
        return false;
    const cGameScene& scene = static_cast<const cGameScene&>(*pScene);
    for (m_nFramesRun = 0; m_nFramesRun < nMaxFrames; ++m_nFramesRun)
    {
        const cInputWords w = script(m_nFramesRun);
        cInput& input = g_Inputs.At(0);
        input.m_wDirection = w.m_wDirection;
        input.m_wButtons = w.m_wButtons;
        const bool bPlays = scene.m_nState == kStatePlay;
        pScene->Update();
        if (bPlays && m_bDigests)
            m_Frames.push_back(TakeFrameDigest(scene));
        if (afterFrame)
            afterFrame(m_nFramesRun);
        if (scene.m_nState == kStateStageEnd)
            return true;
    }
    return false;
}

} // namespace playtest
