// The play scene run as the game runs it, headless on the null host, in the current project folder:
// a main window that takes the scene's requests, the drawing layer (DirectDraw, or Direct3D with the
// shared sheets linked as the game's start links them) in a 32-bit window with the game's fonts, and the
// scene made by the scene manager as scene 4 and stepped by its Update, with player 1's input set before each
// frame. Every frame that plays (the scene in its play state) leaves one digest (unless m_bDigests is off),
// up to the frame that reaches the stage-end state.
#pragma once

#include "game/play/tests/support/frame_digest.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace playtest
{

struct cInputWords
{
    WORD m_wDirection = 0;
    WORD m_wButtons = 0;
};

// Player 1's input of each frame of the run, counted from 0 at the scene's first frame.
using InputScript = std::function<cInputWords(int nFrame)>;

// Walks right from the start of the shooting stage of the default project, jumps, fires at the
// enemy ahead and goes on to the goal.
cInputWords ShootingStageScript(int nFrame);

class cSceneRun
{
public:
    explicit cSceneRun(bool bDirect3D = false);
    ~cSceneRun();
    cSceneRun(const cSceneRun&) = delete;
    cSceneRun& operator=(const cSceneRun&) = delete;

    // "" when the drawing layer and the fonts started, else what failed.
    const std::string& StartError() const { return m_strStartError; }

    // A free stage (game type 3) from the stage file, with replay recording on.
    bool StartFreeStage(const char* pszStagePath);
    // Replay playback (game type 4) of the replay file.
    bool StartReplay(const char* pszReplayPath);

    // Frames until the stage-end state or nMaxFrames frames: true when the stage ended. After each
    // frame, afterFrame (when given) is called with its number.
    bool Run(const InputScript& script, int nMaxFrames,
             const std::function<void(int nFrame)>& afterFrame = {});

    // The window the frames are presented to.
    HWND Window() const { return m_hWnd; }

    std::vector<cFrameDigest> m_Frames; // one per frame that played
    // A run that looks only at the frames' pictures takes no digests: they are most of a frame's
    // work outside the scene's own.
    bool m_bDigests = true;
    int m_nFramesRun = 0;

private:
    HWND m_hWnd = nullptr;
    HWND m_hOldMain = nullptr;
    bool m_bDirect3D = false;
    std::string m_strStartError;
};

} // namespace playtest
