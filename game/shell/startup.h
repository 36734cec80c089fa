// The game's start-up and shutdown on the UI thread: the project's files, the settings, the display,
// fonts, input, sound and the first scene, each step ending the program with its message when it
// fails; and the release of all of it in a fixed order, safe after any partial start.
#pragma once

#include <windows.h>

#include <atomic>

// 1 once start-up started a stage named by the command line or by FreeStage; never cleared.
extern std::atomic<int> g_bTestPlay;

// True when the game can run; false after a failure whose message was shown or logged.
bool InitGame(const char* lpCmdLine, int nCmdShow);
// The palette of the graphics table's first slot and the transparent colour of the system data, once
// the drawing layer has started (nothing to do for DirectDraw without a palette); false on a failure,
// which is logged.
bool LoadPaletteAndTransmit(bool bWindowed);
void UnInitGame();

// The program's own routes of the libraries' messages and questions (main window, closer, default
// data question, project notices, data errors, picture load errors, full-screen boxes); run by
// WinMain once the main window exists.
void InstallGameRoutes(HWND hMainWnd);

// The option's sound level 0 to 10 as DirectSound attenuation (hundredths of a decibel); the
// start-up loads the sounds at it and the option scene sets them to it.
inline constexpr int kSoundVolumeCount = 11;
extern const int g_anSoundVolumes[kSoundVolumeCount];
// The level's attenuation; a level outside 0 to 10 is taken as the nearest end.
int SoundVolumeOf(int nLevel);

// Music for one channel with the default songs "bgm\Title.ogg" and "bgm\Title.mid" and room for
// five songs, as start-up makes it when the option has music on.
void InitGameMusic();

// The sound table's definitions from the system data's 17 sounds and the database's sound list.
void BuildSoundSlots();

// The screen mode of start-up steps 14 and 15, apart from the window, for the start and its tests.
struct cScreenMode
{
    int m_nDirect3D = 0;    // the Direct3D setting (0 or 1 here)
    int m_nWindowMode = 0;  // the WindowMode setting
    int m_nBpp = 0;         // the Bpp setting; the chosen depth on return
    int m_nVSync = 0;       // the VSync setting; 0 or 1 on return
    int m_nDesktopBpp = 32; // the desktop's depth
    int m_nDDDepth = 0;     // the system data's colour depth setting
    int m_b256Colour = 0;   // the project's graphics are 256-colour
    bool m_bVistaOrLater = true;
};
enum
{
    SCREEN_MODE_OK = 0,
    SCREEN_MODE_BAD_WINDOW = 1, // a window whose depth differs from the desktop's
    SCREEN_MODE_BAD = 2,
};
// Chooses VSync and Bpp and checks the mode: one of SCREEN_MODE_*.
int ChooseScreenMode(cScreenMode& mode);
