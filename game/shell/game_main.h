// The scene manager: one scene runs at a time (title, world map, world-map menu, stage select, play,
// options). cGameMain owns the scene objects, makes the one that should run and deletes the others,
// and drives one frame at a time on the game thread.
//
// The shell includes no scene: each scene's module registers a constructor for its number
// (RegisterSceneMaker) before the game thread starts. A number without one is reported once and the
// manager goes back to the title's number; with no title either it presents empty frames.
#pragma once

#include "common/checked_vector.h"
#include "game/shell/input.h"

#include <windows.h>

#include <atomic>

inline constexpr int SCENE_TITLE = 0;
inline constexpr int SCENE_WORLD_MAP = 1;
inline constexpr int SCENE_MAP_MENU = 2;
inline constexpr int SCENE_STAGE_SELECT = 3;
inline constexpr int SCENE_PLAY = 4;
inline constexpr int SCENE_OPTION = 5;
inline constexpr int SCENE_COUNT = 6;

class cScene
{
public:
    virtual ~cScene() = default;
    virtual void Update() {}
    virtual void Init() {}
    virtual void FadeIn() {}
    virtual void End() {}
};

// What the shell needs of the play scene, which the play module implements.
class cPlayScene : public cScene
{
public:
    // The window asks the scene to end (its pause thread runs): the scene posts WM_CLOSE again once
    // that thread has ended.
    virtual void SetQuit() = 0;
    // The stage's frame rate (presenting waits on the vertical blank only up to 60).
    virtual int GetStageFrameRate() const = 0;
    // The frames per second counted over the last whole second.
    virtual void SetFramesPerSecond(int nFps) = 0;
    // The ranking entry's name, three characters (double-byte ones allowed) and a terminator, in
    // kEntryNameBytes.
    virtual char* EntryName() = 0;
};

inline constexpr int kEntryNameBytes = 7;

typedef cScene* (*SceneMaker)();
// nScene 0 to 5; null removes the constructor.
void RegisterSceneMaker(int nScene, SceneMaker pfnMaker);

class cGameMain
{
public:
    int Frame();
    void SetScene(int nScene);
    void Release();
    void PaceFrame();
    int RestoreSurfaces();
    void UpdateInput(cVector<cInput>& inputs);
    void Present();

    cScene* Scene(int nScene) const;
    cPlayScene* PlayScene() const;

    cScene* m_pTitle = nullptr;
    cScene* m_pWorldMap = nullptr;
    cScene* m_pMapMenu = nullptr;
    cScene* m_pStageSelect = nullptr;
    cScene* m_pOption = nullptr;
    cScene* m_pPlay = nullptr;
    // Written by the game thread, read by the UI thread's requests.
    std::atomic<int> m_nCurrentScene{0};
    std::atomic<int> m_nRequestedScene{0};
    std::atomic<int> m_nSceneLeft{0};
    std::atomic<int> m_nLastTitleMenuKind{0};
    std::atomic<int> m_nGameMode{0};
    int m_nStageSelectRow = 0;
    int m_nStageSelectTop = 0;
    std::atomic<int> m_nRankingOn{0};
    std::atomic<int> m_nFrameRate{0};
    int m_nFadeSteps = 0;
    int m_nMusicNumber = 0;

    // The frame-rate display.
    int m_anFrameTimes[16] = {};
    int m_nFrameTimeIndex = 0;
    int m_nFrameTimeAverage = 0;

private:
    cScene*& Slot(int nScene);
    void DeleteScene(int nScene);
    bool m_bReportedMissing[SCENE_COUNT] = {};
};

extern cGameMain g_GameMain;
// The play scene while it exists; cleared wherever the manager deletes it.
extern std::atomic<cPlayScene*> g_pGameScene;
// Under DirectDraw full screen: 1 presents by copying the back buffer, 0 by flipping (which waits
// for the vertical blank).
extern int g_bPresentByCopy;

// The game thread's procedure; returns 1.
unsigned GameLoop(void* lpArg);

// SuspendThread, respectively ResumeThread, on thGame, thPause, g_ResultThread and
// g_StageLoadThread in this order; threads that do not run are skipped.
void SuspendWorkerThreads();
void ResumeWorkerThreads();
// True while SuspendWorkerThreads holds them (the window's close resumes them first).
bool WorkerThreadsSuspended();
