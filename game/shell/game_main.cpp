/*
 * Runs the game thread: GameLoop empties its message queue, idles while the application is
 * inactive and otherwise calls Frame. Frame waits for its time, restores lost DirectDraw surfaces,
 * polls input, makes the scene objects match m_nCurrentScene, updates the scene and presents the
 * back buffer. A new value in m_nCurrentScene therefore takes effect at the next Frame. Slot ties
 * scene numbers to the owning pointers, and creation, lookup and deletion go through it.
 * g_pGameScene mirrors the play slot for the other threads.
 */
#include "game/shell/game_main.h"

#include "common/frame_timer.h"
#include "common/logs.h"
#include "common/message_box.h"
#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/shell/game_window.h"
#include "game/shell/ini_settings.h"
#include "game/shell/key_config.h"
#include "game/shell/surface_restore.h"
#include "game/shell/timing.h"

#include <new>

cGameMain g_GameMain;
std::atomic<cPlayScene*> g_pGameScene{nullptr};
int g_bPresentByCopy = 0;

namespace
{

std::atomic<SceneMaker> g_SceneMakers[SCENE_COUNT];
std::atomic<bool> g_bThreadsSuspended{false};

} // namespace

void RegisterSceneMaker(int nScene, SceneMaker pfnMaker)
{
    if (nScene >= 0 && nScene < SCENE_COUNT)
        g_SceneMakers[nScene].store(pfnMaker);
}

// Returns a reference, so that callers can fill or clear the member itself. Any number outside the
// first five cases lands on m_pOption, so the range must be checked before the call.
cScene*& cGameMain::Slot(int nScene)
{
    switch (nScene)
    {
        case SCENE_TITLE:
            return m_pTitle;
        case SCENE_WORLD_MAP:
            return m_pWorldMap;
        case SCENE_MAP_MENU:
            return m_pMapMenu;
        case SCENE_STAGE_SELECT:
            return m_pStageSelect;
        case SCENE_PLAY:
            return m_pPlay;
        default:
            return m_pOption;
    }
}

cScene* cGameMain::Scene(int nScene) const
{
    return nScene >= 0 && nScene < SCENE_COUNT ? const_cast<cGameMain*>(this)->Slot(nScene) : nullptr;
}

cPlayScene* cGameMain::PlayScene() const
{
    // The cast holds only if the maker registered for SCENE_PLAY returns a cPlayScene; an empty
    // slot stays null.
    return static_cast<cPlayScene*>(m_pPlay);
}

void cGameMain::DeleteScene(int nScene)
{
    cScene*& p = Slot(nScene);
    if (!p)
        return;
    // The window and the pause and result threads reach the play scene through the global: it goes
    // before the object does.
    if (nScene == SCENE_PLAY)
        g_pGameScene.store(nullptr);
    delete p;
    // p refers to the slot itself. SetScene makes a scene only where the slot is null, so a
    // pointer left here would block its next creation.
    p = nullptr;
}

// Called every frame: when the wanted scene already exists, only leftover others are deleted. The
// old scene is destroyed before the new one is constructed, so the two never exist together.
void cGameMain::SetScene(int nScene)
{
    static const int kDeleteOrder[SCENE_COUNT] = {SCENE_TITLE,        SCENE_MAP_MENU, SCENE_WORLD_MAP,
                                                  SCENE_STAGE_SELECT, SCENE_PLAY,     SCENE_OPTION};
    for (int n : kDeleteOrder)
        if (n != nScene)
            DeleteScene(n);
    // The range test must come before Slot. With 6 or -1 all six scenes are deleted and nothing is
    // made.
    if (nScene < 0 || nScene >= SCENE_COUNT || Slot(nScene))
        return;
    SceneMaker pfnMaker = g_SceneMakers[nScene].load();
    if (!pfnMaker)
    {
        // Reported once per number; the title's number is where the game goes back to.
        if (!m_bReportedMissing[nScene])
        {
            m_bReportedMissing[nScene] = true;
            WriteReport("シーン %d はこのプログラムにありません。", nScene);
        }
        // Recurses one level at most. If 3 has no maker, the current scene becomes 0 and
        // SetScene(0) runs; if 0 has none either, this test fails and every slot stays empty.
        if (nScene != SCENE_TITLE)
        {
            m_nCurrentScene = SCENE_TITLE;
            SetScene(SCENE_TITLE);
        }
        return;
    }
    cScene* p = nullptr;
    // Only a failed allocation is handled here, in the same way as a maker that returns null. Text
    // thrown by a constructor passes on to the catch in Frame.
    try
    {
        p = pfnMaker();
    }
    catch (const std::bad_alloc&)
    {
        p = nullptr;
    }
    if (!p)
    {
        OutOfMemory();
        return;
    }
    Slot(nScene) = p;
    // Published after construction has finished, so other threads never load a half-built play
    // scene.
    if (nScene == SCENE_PLAY)
        g_pGameScene.store(static_cast<cPlayScene*>(p));
}

void cGameMain::Release()
{
    static const int kReleaseOrder[SCENE_COUNT] = {SCENE_TITLE,        SCENE_WORLD_MAP, SCENE_MAP_MENU,
                                                   SCENE_STAGE_SELECT, SCENE_OPTION,    SCENE_PLAY};
    for (int n : kReleaseOrder)
        DeleteScene(n);
}

void cGameMain::PaceFrame()
{
    if (g_DDConfig.m_bDirect3D)
        return;
    // On the schedule of the frame rate rather than a period from the last frame, so that a frame
    // that ends late is caught up by the next ones (see Present) instead of costing a blank.
    while (!PaceFrameDue(m_nFrameRate.load()))
        Sleep(1);
}

// Returns 1 when there is nothing to restore, which includes a missing primary surface. A 0 makes
// Frame fail, and GameLoop then asks the window to close. The leading :: on the last call is
// needed, or the method would call itself.
int cGameMain::RestoreSurfaces()
{
    if (g_DDConfig.m_bDirect3D || !g_PrimarySD.m_lpDD || !g_PrimarySD.m_lpDD->m_lpSurface)
        return 1;
    if (g_PrimarySD.m_lpDD->m_lpSurface->IsLost() != DDERR_SURFACELOST)
        return 1;
    // A primary still lost after the restore (another program holds the display) cannot be drawn on.
    if (!DDRestore())
        return 0;
    if (g_PrimarySD.m_lpDD->m_lpSurface->IsLost() == DDERR_SURFACELOST)
        return 0;
    // Then every record's pixels, reloaded from its file.
    return ::RestoreSurfaces();
}

void cGameMain::UpdateInput(cVector<cInput>& inputs)
{
    if (inputs.empty())
        return;
    if (g_KeyConfig.m_bInUse)
        inputs[0].PollKeyConfig(1, 60);
    else
        inputs[0].PollDefault(0, POLL_JOYSTICK | POLL_KEYBOARD, 60);
}

void cGameMain::Present()
{
    cPlayScene* pPlay = PlayScene();
    const bool bFastStage = pPlay && pPlay->GetStageFrameRate() > 60;
    if (g_DDConfig.m_bDirect3D)
    {
        // Sent, not posted: the reset runs on the window's thread, and this thread waits until it
        // is done before going on.
        if (!DDFlip(m_nFrameRate.load(), 0, nullptr) && lpDevice && g_DDConfig.m_nWindowMode != 0)
            SendMessageA(g_MainWnd.m_hWnd, WM_GAME_RESET_DEVICE, 0, 0);
        return;
    }
    if (!g_PrimarySD.m_lpDD || !g_BackBufferSD.m_lpDD || !g_PrimarySD.m_lpDD->m_lpSurface ||
        !g_BackBufferSD.m_lpDD->m_lpSurface)
        return;
    IDirectDrawSurface7* lpPrimary = g_PrimarySD.m_lpDD->m_lpSurface;
    IDirectDrawSurface7* lpBack = g_BackBufferSD.m_lpDD->m_lpSurface;
    if (g_DDConfig.m_nWindowMode != 0)
    {
        // A frame behind its schedule is shown at once: its blank has gone by, and waiting for the
        // next would hold every frame after it back by one more.
        if (!bFastStage && lpDirectDraw && !FrameBehindSchedule(m_nFrameRate.load()))
            lpDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        RECT rcClient = g_ClientRect;
        lpPrimary->Blt(&rcClient, lpBack, nullptr, DDBLT_WAIT, nullptr);
        return;
    }
    // A stage above 60 frames per second is copied even when flipping is chosen, since the flip's
    // wait for the blank would hold it back.
    if (!g_bPresentByCopy && !bFastStage)
        lpPrimary->Flip(nullptr, DDFLIP_WAIT);
    else
    {
        RECT rc{0, 0, 640, 480};
        lpPrimary->Blt(&rc, lpBack, &rc, DDBLT_WAIT, nullptr);
    }
}

int cGameMain::Frame()
{
    PaceFrame();
    GetTimeStamp();
    if (!g_DDConfig.m_bDirect3D && !RestoreSurfaces())
        return 0;
    UpdateInput(g_Inputs);
    try
    {
        SetScene(m_nCurrentScene.load());
    }
    catch (const char* pszText)
    {
        WriteErrorLogAndClose(g_MainWnd.m_hWnd, "%s", pszText);
    }
    // Read again because SetScene may have fallen back to the title. After a maker threw, the slot
    // is empty and the frame is blank.
    const int nScene = m_nCurrentScene.load();
    if (cScene* p = Scene(nScene))
        p->Update();
    else
        // No scene to draw (its module is not in this program): the frames stay blank.
        DDFillSurfaceColor(&g_BackBufferSD, 0);
    const int nFps = CountFrames(1);
    const int nFrameTime = ElapsedTime(1);
    if (cPlayScene* pPlay = PlayScene())
        pPlay->SetFramesPerSecond(nFps);
    if (g_IniSettings.m_nShowFps)
    {
        // The average is renewed on every 16th frame and shows 0 until the first 16 are in.
        // Fifteen frames of 16 and one of 32 sum to 272, giving 17.
        m_anFrameTimes[m_nFrameTimeIndex++] = nFrameTime;
        if (m_nFrameTimeIndex >= 16)
        {
            m_nFrameTimeIndex = 0;
            int nSum = 0;
            for (int t : m_anFrameTimes)
                nSum += t;
            m_nFrameTimeAverage = nSum / 16;
        }
        if (g_IniSettings.m_nShowFps == 2)
            g_Fonts[0].DrawTextF(&g_BackBufferSD, 549, 469, "FPS%2d(%2d)", nFps, m_nFrameTimeAverage);
        else
            g_Fonts[1].DrawTextBoxF(&g_BackBufferSD, 495, 463, 145, 17, "FPS%2d(%2d)", nFps,
                                    m_nFrameTimeAverage);
    }
    Present();
    return 1;
}

unsigned GameLoop(void*)
{
    for (;;)
    {
        MSG msg;
        // Messages are removed without being dispatched; only WM_QUIT has an effect. The queue is
        // emptied before the next frame starts.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                WriteErrorLog("GameLoop WM_QUIT!");
                return 1;
            }
            continue;
        }
        if (!g_bAppActive.load())
        {
            Sleep(1);
            continue;
        }
        if (!g_GameMain.Frame())
        {
            // Posted, not sent: the close handler waits for this thread to end, which it could not
            // do while blocked in a send.
            PostMessageA(g_MainWnd.m_hWnd, WM_CLOSE, 0, 0);
            return 1;
        }
    }
}

void SuspendWorkerThreads()
{
    thGame.Suspend();
    thPause.Suspend();
    g_ResultThread.Suspend();
    g_StageLoadThread.Suspend();
    // Raised after the last suspend and lowered before the first resume, so it never reads true
    // once resuming has begun.
    g_bThreadsSuspended = true;
}

void ResumeWorkerThreads()
{
    g_bThreadsSuspended = false;
    thGame.Resume();
    thPause.Resume();
    g_ResultThread.Resume();
    g_StageLoadThread.Resume();
}

bool WorkerThreadsSuspended()
{
    return g_bThreadsSuspended.load();
}
