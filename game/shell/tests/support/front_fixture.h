// The front-end scenes' tests: a scratch project folder with small pictures made in code, the drawing
// layer started over the game's own surface table and fonts, a main window that answers and records
// the game thread's requests (sounds, music, file dialogs, name entry), and the globals the scenes
// change put back afterwards. The scenes are driven frame by frame through their Update with player
// 1's input set before each frame.
#pragma once

#include "game/draw/font.h"
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/game_main.h"
#include "game/shell/game_window.h"

#include "project/build_settings.h"
#include "project/palette_context.h"
#include "project/stage.h"
#include "testsupport/log_capture.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace fronttest
{

// What the recording main window heard, in order.
struct cRequest
{
    UINT m_uMsg;
    WPARAM m_wParam;
};

struct cRequestLog
{
    std::vector<cRequest> m_vRequests;
    // The answers of the dialog requests: run on the window's thread, they return the dialog result.
    std::function<int()> m_fnLoadStage;
    std::function<int()> m_fnLoadReplay;
    std::function<void()> m_fnNameEntry;

    std::vector<int> Sounds() const
    {
        std::vector<int> v;
        for (const cRequest& r : m_vRequests)
            if (r.m_uMsg == WM_GAME_SOUND)
                v.push_back(static_cast<int>(r.m_wParam));
        return v;
    }
    int Count(UINT uMsg) const
    {
        int n = 0;
        for (const cRequest& r : m_vRequests)
            n += r.m_uMsg == uMsg;
        return n;
    }
};

inline cRequestLog* g_pRequestLog = nullptr;

inline LRESULT CALLBACK RecordingWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    cRequestLog* lpLog = g_pRequestLog;
    if (lpLog && uMsg >= WM_GAME_NAME_ENTRY && uMsg <= WM_GAME_MUSIC)
    {
        lpLog->m_vRequests.push_back(cRequest{uMsg, wParam});
        switch (uMsg)
        {
            case WM_GAME_LOAD_STAGE:
                FinishDialogRequest(lpLog->m_fnLoadStage ? lpLog->m_fnLoadStage() : 0);
                break;
            case WM_GAME_LOAD_REPLAY:
                FinishDialogRequest(lpLog->m_fnLoadReplay ? lpLog->m_fnLoadReplay() : 0);
                break;
            case WM_GAME_NAME_ENTRY:
                if (lpLog->m_fnNameEntry)
                    lpLog->m_fnNameEntry();
                g_bNameEntryDone = 1;
                break;
            default:
                break;
        }
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// A picture of one colour (0x00RRGGBB) at 24 bits.
inline std::string SolidBmp(int nWidth, int nHeight, DWORD dwColor)
{
    return drawtest::BmpBytes(nWidth, nHeight, 24,
                              std::vector<DWORD>(static_cast<size_t>(nWidth) * nHeight, dwColor));
}

inline std::string ReadFileBytes(const char* pszName)
{
    std::string s;
    if (FILE* f = win_fopen(pszName, "rb"))
    {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

// A stage with a hero, written as the editor writes it.
inline void WriteStageWithPlayer(const char* pszPath)
{
    const cRecordBuild saved = g_RecordBuild;
    SetEditorRecordBuild();
    {
        cStage stage;
        cEdChara hero;
        hero.m_sGraphic = 5;
        hero.m_cControl = 0;
        stage.m_vChara[stage.CellIndex(2, 3)] = hero;
        cEntryContextScope scope(ProjectEntryContext().WithStage(&stage));
        EXPECT_EQ(stage.Save(pszPath), 1);
    }
    g_RecordBuild = saved;
}

class cFrontEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game's record settings first: they put the default closer back, which the logs' capture
        // then replaces.
        SetGameStartState(false);
        m_pEnv = std::make_unique<drawtest::cDrawEnvironment>();
        for (const char* pszFolder : {"bmp", "user_data", "user_data/story", "user_data/challenge", "data"})
            std::filesystem::create_directories(pszFolder);
        WritePictures();
        m_SavedSystem = g_SystemData;
        m_SavedProgress = g_Progress;
        m_SavedOption = g_Option;
        m_SavedInput = g_Inputs.At(0);
        m_SavedWorldMap = g_WorldMap;
        g_Inputs.At(0) = cInput();
        g_Cursor.Reset();
        ResetManager();

        WNDCLASSA wc{};
        wc.lpfnWndProc = &RecordingWndProc;
        wc.lpszClassName = "MgFrontEndMain";
        RegisterClassA(&wc);
        m_hMain = CreateWindowExA(0, "MgFrontEndMain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
        SetMainWindow(m_hMain);
        g_MainWnd.m_hWnd = m_hMain;
        g_pRequestLog = &m_Requests;
    }

    void TearDown() override
    {
        g_GameMain.Release();
        ReleaseAll();
        g_pRequestLog = nullptr;
        g_MainWnd.m_hWnd = nullptr;
        SetMainWindow(cLogCapture::FakeMainWindow());
        DestroyWindow(m_hMain);
        UnregisterClassA("MgFrontEndMain", nullptr);
        g_SystemData = m_SavedSystem;
        g_Progress = m_SavedProgress;
        g_Option = m_SavedOption;
        g_Inputs.At(0) = m_SavedInput;
        g_WorldMap = m_SavedWorldMap;
        g_Cursor.Reset();
        ResetManager();
        m_pEnv.reset();
    }

    static void ResetManager()
    {
        g_GameMain.m_nCurrentScene = 0;
        g_GameMain.m_nRequestedScene = 0;
        g_GameMain.m_nSceneLeft = 0;
        g_GameMain.m_nLastTitleMenuKind = 0;
        g_GameMain.m_nGameMode = 0;
        g_GameMain.m_nRankingOn = 0;
        g_GameMain.m_nFrameRate = 60;
        g_GameMain.m_nFadeSteps = 10;
        g_GameMain.m_nMusicNumber = 0;
    }

    // The scenes' pictures: the title, a picture menu of seven 32-pixel rows (row k in colour k + 1),
    // the cursors and the window frame.
    virtual void WritePictures()
    {
        drawtest::WriteFile("bmp/Title.bmp", SolidBmp(640, 480, 0x204060));
        std::vector<DWORD> rows(static_cast<size_t>(m_nGameModeWidth) * 224);
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < m_nGameModeWidth; ++x)
                rows[static_cast<size_t>(y) * m_nGameModeWidth + x] =
                    0x100000u * static_cast<DWORD>(y / 32 + 1);
        drawtest::WriteFile("bmp/GameMode.bmp", drawtest::BmpBytes(m_nGameModeWidth, 224, 24, rows));
        drawtest::WriteFile("bmp/Accessory.bmp", SolidBmp(128, 128, 0xC0C0C0));
        drawtest::WriteFile("bmp/Window.bmp", SolidBmp(64, 64, 0x000080));
    }

    // DirectDraw in a 32-bit window over the game's surface table, and the three game fonts.
    void StartDisplay(int nBpp = 32, int nWindowMode = 1)
    {
        PlatformTest_SetDesktopRefreshRate(60);
        if (nWindowMode == 1)
            PlatformTest_SetDesktopDepth(nBpp);
        ASSERT_EQ(1, DDInit(0, m_pEnv->Window(), 640, 480, nBpp, 1, nWindowMode, 1, 60, 1, g_Surfaces,
                            g_GraphicTable, GRAPHIC_SLOT_COUNT));
        ASSERT_TRUE(CreateFonts(g_Fonts, g_FontDescs, GAME_FONT_COUNT));
        m_bStarted = true;
    }

    void ReleaseAll()
    {
        if (!m_bStarted)
            return;
        for (cFont& font : g_Fonts)
            font.Release();
        DDReleaseSurfaceArray(g_SceneSurfaces);
        g_SceneSurfaces.clear();
        g_SceneDescs.clear();
        DDRelease();
        m_bStarted = false;
    }

    // One frame of the scene with this frame's direction and buttons.
    static void Frame(cScene& scene, WORD wDirection = 0, WORD wButtons = 0)
    {
        g_Inputs.At(0).m_wDirection = wDirection;
        g_Inputs.At(0).m_wButtons = wButtons;
        scene.Update();
    }

    // Frames without input until the state is reached; false when it is not within nFrames.
    template <class T> static bool RunToState(T& scene, int nState, int nFrames = 40)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            if (scene.State() == nState)
                return true;
            Frame(scene);
        }
        return scene.State() == nState;
    }

    int m_nGameModeWidth = 200;
    std::unique_ptr<drawtest::cDrawEnvironment> m_pEnv;
    cRequestLog m_Requests;
    HWND m_hMain = nullptr;
    bool m_bStarted = false;
    cSystemData m_SavedSystem;
    cSaveRecord m_SavedProgress;
    cOptionRecord m_SavedOption;
    cInput m_SavedInput;
    cWorldMap m_SavedWorldMap;
};

} // namespace fronttest
