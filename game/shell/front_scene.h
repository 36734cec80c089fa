// What the front-end scenes (title, world map, world-map menu, stage select, options) share: one
// frame routine that differs only in which buttons are one-shot, and the small steps every one of
// them takes (its music, its pictures, its off-screen windows, the fades at its start and end, the
// hand-over to the next scene).
//
// A scene derives from cFrontScene, gives its trigger mask and implements RunState: the frame routine
// filters player 1's input, runs Init on the first frame and then the handler of the current state.
#pragma once

#include "game/files/graphic_table.h"
#include "game/shell/game_main.h"
#include "game/shell/input.h"

#include <windows.h>

// Buttons 1 and 2 (confirm, cancel): title, world-map menu, options.
inline constexpr WORD kMenuTriggerMask = 3;
// Buttons 1 to 4 (and ranking window, ranking kind): world map, stage select.
inline constexpr WORD kMapTriggerMask = 15;

// Button bits of the one-shot button word.
inline constexpr WORD kButtonConfirm = 1;
inline constexpr WORD kButtonCancel = 2;
inline constexpr WORD kButtonRanking = 4;
inline constexpr WORD kButtonRankKind = 8;

class cFrontScene : public cScene
{
public:
    // The frame routine: key repeat and the one-shot trigger of the mask on player 1's input; on the
    // first frame Init (a thrown text goes to the error log and closes the game) and state 0; then
    // the current state's handler. Without an input record the checked access reports it, asks the
    // game to close and the frame does nothing more.
    void Update() override;

    int State() const { return m_nState; }
    int Step() const { return m_nStep; }

protected:
    explicit cFrontScene(WORD wTriggerMask) : m_wTriggerMask(wTriggerMask) {}

    // Calls the handler of m_nState; a state outside the scene's table does nothing.
    virtual void RunState() = 0;

    int m_nState = -1; // -1 until Init has run
    int m_nStep = 0;   // the sub-step of a state, 0 on entry to it

private:
    WORD m_wTriggerMask;
};

// Player 1's input as the frame routine left it (the repeat-filtered direction, the one-shot buttons).
// Only valid while g_Inputs has its record, which the frame routine checks before any handler runs.
cInput& FrontInput();

// The front-end music rule: music slot nSlot (0 title, 1 world map and its menu, 2 stage select, 3
// options) is asked of the main window (request 1030) only when the system data's music number for
// it is 0 or differs from the number asked for last, which it then becomes.
void RequestFrontMusic(int nSlot);
// Makes the next RequestFrontMusic ask whatever its number.
void ForgetFrontMusic();

// Asks the game to close (WM_CLOSE to the main window).
void RequestGameClose();

// Loads the scene's pictures of the graphic table; false, with the game asked to close, when one
// cannot be loaded (the loader has shown which).
bool LoadScenePictures(const cSlotList& slots);
void ReleaseScenePictures(const cSlotList& slots);

// The off-screen windows of the current scene: released and emptied before a scene makes its own.
void ReleaseSceneSurfaces();
// Appends one surface of the size to the scene surface list and gives its index, or -1 with the game
// asked to close when it cannot be made. Index, not address: the list's storage moves as it grows.
int CreateSceneSurface(int nWidth, int nHeight, int bColorKey);
// The scene surface at the index, or null when there is none.
DDSURFACEDATA* SceneSurface(int nIndex);

// True under DirectDraw at 8 bits per pixel, where a fade rewrites the palette and the windows drawn
// through the palette are drawn again first.
bool IsEightBitDisplay();

// One step of the screen fade from black (in) or to black (out) at the manager's fade speed; true on
// the step that completes it.
bool FadeInStep();
bool FadeOutStep();

// The end of a scene once its fade-out has completed: the back buffer cleared to colour 16, the menu
// cursor reset when asked, scene left = the scene's own number and current scene = the requested one.
void HandOverScene(int nSceneLeft, bool bResetCursor);

// Registers the front end's scenes with the scene manager and installs its stage start for the main
// window's requests; run by start-up before the game thread exists. Each scene's module adds its
// registration in front_install.cpp.
void InstallFrontEnd();
