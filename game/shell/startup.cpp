#include "game/shell/startup.h"

#include "common/bitmap.h"
#include "common/hook.h"
#include "common/logs.h"
#include "common/main_window.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "game/draw/draw.h"
#include "game/draw/font.h"
#include "game/draw/sound.h"
#include "game/files/globals.h"
#include "game/files/graphic_table.h"
#include "game/files/load_steps.h"
#include "game/files/runtime_tables.h"
#include "game/shell/game_main.h"
#include "game/shell/game_services.h"
#include "game/shell/game_window.h"
#include "game/shell/display_info.h"
#include "game/shell/front_scene.h"
#include "game/shell/ini_settings.h"
#include "game/shell/palette_cycle.h"
#include "game/shell/start_dialog.h"
#include "game/shell/key_config.h"
#include "project/data_error.h"
#include "project/default_data.h"
#include "project/project_notice.h"
#include "project/project_paths.h"
#include "project/stage_file.h"
#include "vocab/arrange_table.h"

#include <commctrl.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

std::atomic<int> g_bTestPlay{0};

namespace
{

// The song slots of the music object live as long as it does.
cMusic::tOggPath g_OggPaths[5];
cMusic::tMidiPath g_MidiPaths[5];

bool Fatal(const char* pszText)
{
    WriteReportLogAndBox("%s", pszText);
    return false;
}

// Each is the path's own record read aside: a damaged file keeps the record as it was.
template <class T> void LoadOptional(T& record, const char* pszPath)
{
    std::unique_ptr<T> pRead = std::make_unique<T>();
    FILE* fp = OpenRecordFile(pszPath);
    if (!fp)
        return;
    pRead->Read(fp);
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    if (bDamaged)
        WriteReport("%s : damaged file, not taken", pszPath);
    else
        record = *pRead;
}

int DesktopBpp(HWND hWnd)
{
    HDC hdc = GetDC(hWnd);
    const int n = GetDeviceCaps(hdc, BITSPIXEL);
    ReleaseDC(hWnd, hdc);
    return n;
}

void ShowNotice(int nKind, const char* pszCaption, const char* pszText)
{
    (void)nKind;
    ShowMessage(pszText, pszCaption, MB_OK);
}

void ShowDataError(const char* pszText)
{
    ErrorMessage(pszText);
}

// The surface slots start-up loads first (the debug sheet), as DDLoadBitmap takes them.
bool LoadStartupSurfaces()
{
    return DDLoadBitmap(g_Surfaces, g_StartupSlots.m_pnSlots, g_StartupSlots.m_nCount);
}

// Moves the window, keeping its size, the least way that puts it wholly on the work area; one larger
// than the work area goes to its top left corner, so that its caption is on it.
void KeepOnWorkArea(HWND hWnd)
{
    RECT work{0, 0, 0, 0};
    RECT rcWindow{0, 0, 0, 0};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(hWnd, &rcWindow))
        return;
    auto Within = [](LONG nAt, LONG nSize, LONG nLow, LONG nHigh)
    {
        if (nAt + nSize > nHigh)
            nAt = nHigh - nSize;
        return nAt < nLow ? nLow : nAt;
    };
    const LONG x = Within(rcWindow.left, rcWindow.right - rcWindow.left, work.left, work.right);
    const LONG y = Within(rcWindow.top, rcWindow.bottom - rcWindow.top, work.top, work.bottom);
    if (x != rcWindow.left || y != rcWindow.top)
        SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Step 36: a stage named by the command line or by FreeStage starts at once.
bool StartCommandLineStage()
{
    char* stage = g_IniSettings.m_szFreeStage;
    if (!stage[0])
        return true;
    // The newest numbered file of the name, also one that only its backup holds now: the repair
    // puts it back before it is looked for.
    std::string strLatest;
    const bool bNumbered = FindLatestStageFile(strLatest, stage) != 0;
    if (bNumbered && strLatest.size() < sizeof g_IniSettings.m_szFreeStage)
        std::snprintf(stage, sizeof g_IniSettings.m_szFreeStage, "%s", strLatest.c_str());
    RepairStageFile(stage);
    const DWORD dwAttributes = GetFileAttributesA(stage);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
    {
        WriteReportAndLog("「%s」の読み込みに失敗しました！", stage);
        stage[0] = 0;
        return true;
    }
    // A folder, and a file with no numbered stage file of its name (a name without a stage
    // extension, a device), is no stage the load could find: it gets the failure of a stage file that
    // cannot be read, as a file that cannot be read does from the load.
    if ((dwAttributes & FILE_ATTRIBUTE_DIRECTORY) || !bNumbered)
    {
        WriteReportLogAndBox("ステージファイル %s の読み込みに失敗しました！", stage);
        stage[0] = 0;
        return false;
    }
    if (!g_GameServices.pfnStartNewGame)
    {
        // The stage start belongs to the front end; without it the game shows what it has.
        WriteReport("ステージの開始 はこのプログラムにありません。「%s」", stage);
        stage[0] = 0;
        return true;
    }
    g_bTestPlay = 1;
    if (!g_GameServices.pfnStartNewGame(stage, 1))
        return false;
    g_Progress.m_nStageSelect = 0; // the series flag
    g_GameMain.m_nGameMode = 2;
    g_GameMain.m_nRankingOn = 1;
    g_GameMain.m_nLastTitleMenuKind = 3;
    g_GameMain.m_nSceneLeft = 0;
    g_GameMain.m_nCurrentScene = SCENE_PLAY;
    return true;
}

} // namespace

const int g_anSoundVolumes[kSoundVolumeCount] = {-10000, -3000, -2000, -1300, -800, -500,
                                                 -300,   -150,  -80,   -30,   0};

int SoundVolumeOf(int nLevel)
{
    return g_anSoundVolumes[std::clamp(nLevel, 0, kSoundVolumeCount - 1)];
}

void InitGameMusic()
{
    std::snprintf(g_OggPaths[0], sizeof g_OggPaths[0], "%s", "bgm\\Title.ogg");
    std::snprintf(g_MidiPaths[0], sizeof g_MidiPaths[0], "%s", "bgm\\Title.mid");
    g_Music.Init(1, g_OggPaths, g_MidiPaths, 5);
}

int ChooseScreenMode(cScreenMode& m)
{
    const bool bWindow = m.m_nWindowMode != 0;
    if (m.m_nDirect3D)
    {
        if (m.m_nVSync >= 2)
            m.m_nVSync = 1;
    }
    else if (bWindow)
        m.m_nVSync = 0;
    else if (m.m_nVSync >= 2)
        m.m_nVSync = m.m_bVistaOrLater ? 0 : 1;
    if (m.m_nBpp == 0)
    {
        if (bWindow)
            m.m_nBpp = m.m_nDesktopBpp;
        else if (m.m_nDDDepth == 1)
            m.m_nBpp = 16;
        else if (m.m_nDDDepth == 2 && !m.m_nDirect3D && m.m_b256Colour)
            m.m_nBpp = 8;
        else
            m.m_nBpp = 32;
    }
    bool bValid = m.m_nBpp == 16 || m.m_nBpp == 32 || (m.m_nBpp == 8 && !m.m_nDirect3D && m.m_b256Colour);
    if (bWindow && (m.m_nBpp != m.m_nDesktopBpp || m.m_nBpp == 8))
        bValid = false;
    if (bValid)
        return SCREEN_MODE_OK;
    return bWindow && (m.m_nBpp == 16 || m.m_nBpp == 32) ? SCREEN_MODE_BAD_WINDOW : SCREEN_MODE_BAD;
}

void BuildSoundSlots()
{
    // Slots 0 to 16 are always filled, so the table never has fewer than 17 entries.
    const int nDbSounds = static_cast<int>(g_Database.m_vSound.size());
    const int nSlots = std::max(17, 16 + nDbSounds);
    g_SoundEntries.clear();
    g_SoundEntries.resize(nSlots);
    g_SoundSlots.assign(nSlots, cSoundSlot{});
    for (int i = 0; i < 17; ++i)
    {
        const std::string name =
            i < static_cast<int>(g_SystemData.m_vstrSound.size()) ? g_SystemData.m_vstrSound[i] : "";
        std::snprintf(g_SoundSlots[i].m_szPath, sizeof g_SoundSlots[i].m_szPath, "%s", name.c_str());
        g_SoundSlots[i].m_nBuffers = 1;
        g_SoundSlots[i].m_nVolume = 0;
    }
    // Database sound 0 shares slot 16 with the last system sound and is never loaded from here.
    for (int k = 1; k < nDbSounds; ++k)
    {
        cSoundSlot& slot = g_SoundSlots[16 + k];
        std::snprintf(slot.m_szPath, sizeof slot.m_szPath, "%s", g_Database.m_vSound[k].m_strPath.c_str());
        slot.m_nBuffers = 1;
        slot.m_nVolume = 0;
    }
}

void InstallGameRoutes(HWND hMainWnd)
{
    SetMainWindow(hMainWnd);
    SetMainWindowCloser(nullptr); // the game closes by WM_CLOSE, so its loop ends everything in order
    SetDefaultDataQuestion(&AskDefaultDataQuestion);
    SetProjectNoticeProc(&ShowNotice);
    SetDataErrorRoute(&ShowDataError);
    SetLoadErrorRoute(&ShowDataError);
    DDInstallMessageBoxRoute();
}

bool LoadPaletteAndTransmit(bool bWindowed)
{
    if (!lpDTCon && !lpDDPalette)
        return true;
    const char* pszPalette = g_GraphicTable[0].m_szFileName;
    if (!DDLoadPaletteFromFile(g_PalBuf, pszPalette, bWindowed))
    {
        WriteErrorLog("DDLoadPaletteFromFile失敗");
        return false;
    }
    std::memcpy(g_WorkPal, g_PalBuf, sizeof g_WorkPal);
    if (g_SystemData.m_nBmpFormat == 0 || g_IniSettings.m_nBpp == 16)
    {
        if (!DDSetTransmit(pszPalette))
        {
            WriteErrorLog("DDSetTransmit失敗");
            return false;
        }
        if (g_SystemData.m_nBmpFormat != 0)
        {
            const RGBTRIPLE rgb{g_SystemData.m_cTransB, g_SystemData.m_cTransG, g_SystemData.m_cTransR};
            if (lpDTCon)
                lpDTCon->m_rgbTransmit16 = rgb;
            if (lpDDCon)
                lpDDCon->m_rgbTransmit16 = rgb;
        }
    }
    else
        DDSetTransmit(g_SystemData.m_cTransR, g_SystemData.m_cTransG, g_SystemData.m_cTransB);
    return true;
}

bool InitGame(const char* lpCmdLine, int nCmdShow)
{
    HWND hWnd = g_MainWnd.m_hWnd;
    // 1-2: timers, the records' game build.
    timeBeginPeriod(1);
    std::srand(timeGetTime());
    SetGameStartState(g_bStartedByEditor.load() != 0);
    // The scenes and the stage start before anything can ask for them (the command line's stage).
    InstallFrontEnd();
    // 3-5: tables and folders.
    InitArrangeTable();
    if (!EnsureDataFolder(hWnd))
        return Fatal("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
    for (const char* pszFolder : g_lpszProjectFolder)
        CreateDirectoryA(pszFolder, nullptr);
    // 6-8: the project.
    if (!g_Database.Load())
        return Fatal("データベースの読み込みに失敗…");
    BuildRuntimeTables();
    if (!LoadSystemData())
    {
        WriteReportLogAndBox("%s の読み込みに失敗…", "data\\System.dat");
        return false;
    }
    // 9: System.ini; a bad file leaves the defaults.
    SetIniDefaults(&g_IniSettings, g_SystemData.m_vIni);
    if (!ReadSystemIni("System.ini", &g_IniSettings, g_SystemData.m_vIni))
    {
        WriteReportLogAndBox("System.ini の読み込みに失敗しました！");
        SetIniDefaults(&g_IniSettings, g_SystemData.m_vIni);
    }
    // 10: "ask at start": the start dialog (or the choice Boot.dat keeps); Cancel ends quietly.
    if (!RunStartDialog(hWnd))
        return false;
    // 11: the command line names a stage. A name that does not fit the setting is not cut into the
    // name of another file: it is reported and the title follows.
    if (lpCmdLine && lpCmdLine[0])
    {
        const size_t n = std::strlen(lpCmdLine);
        if (n >= sizeof g_IniSettings.m_szFreeStage)
        {
            WriteReportAndLog("「%.*s」の読み込みに失敗しました！", 259, lpCmdLine);
            g_IniSettings.m_szFreeStage[0] = 0;
        }
        else
            std::memcpy(g_IniSettings.m_szFreeStage, lpCmdLine, n + 1);
    }
    // 12-13: the manager's constants, the input repeat.
    g_GameMain.m_nFrameRate = 60;
    g_GameMain.m_nFadeSteps = 10;
    for (cInput& input : g_Inputs)
        input.SetRepeat(18, 6);
    // 14-15: the screen mode.
    const int bWindowed = g_IniSettings.m_nWindowMode != 0 ? 1 : 0;
    cScreenMode mode;
    mode.m_nDirect3D = g_IniSettings.m_nDirect3D ? 1 : 0;
    mode.m_nWindowMode = g_IniSettings.m_nWindowMode;
    mode.m_nBpp = g_IniSettings.m_nBpp;
    mode.m_nVSync = g_IniSettings.m_nVSync;
    mode.m_nDesktopBpp = DesktopBpp(hWnd);
    mode.m_nDDDepth = g_SystemData.m_nDDDepth;
    mode.m_b256Colour = g_SystemData.m_nBmpFormat == 0;
    mode.m_bVistaOrLater = IsWindowsAtLeast(6, 0);
    g_nDesktopBpp = mode.m_nDesktopBpp;
    const int nCheck = ChooseScreenMode(mode);
    g_IniSettings.m_nVSync = mode.m_nVSync;
    g_IniSettings.m_nBpp = mode.m_nBpp;
    if (nCheck == SCREEN_MODE_BAD_WINDOW)
    {
        ErrorBox(
            "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！");
        return false;
    }
    if (nCheck != SCREEN_MODE_OK)
    {
        ErrorBox("画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！");
        return false;
    }
    if (g_IniSettings.m_nDirect3D && g_IniSettings.m_nWindowMode == 2)
        g_MainWnd.SetStyle(WS_THICKFRAME);
    // 16-17: the window for the drawing layer.
    InitCommonControls();
    g_MainWnd.SetTemplate(0, nullptr, nullptr);
    g_DDConfig.m_hWnd = hWnd;
    SetWindowTextA(hWnd, g_SystemData.m_strTitle.c_str());
    if (g_IniSettings.m_nBpp == 8)
        g_IniSettings.m_nDD_VideoStretch = 0;
    // 18: the display; a Direct3D start that fails runs DirectDraw for the rest of the run.
    auto init = [&]()
    {
        return DDInit(g_IniSettings.m_nDirect3D, hWnd, 640, 480, g_IniSettings.m_nBpp,
                      g_IniSettings.m_nVSync ? 1 : 0, bWindowed, 1, 60, g_IniSettings.m_nVSync ? 1 : 0,
                      g_Surfaces, g_GraphicTable, GRAPHIC_SLOT_COUNT);
    };
    if (!init())
    {
        if (!g_IniSettings.m_nDirect3D)
        {
            WriteErrorLog("DDInit失敗");
            return false;
        }
        DDRelease();
        g_IniSettings.m_nDirect3D = 0;
        ShowWindow(hWnd, bWindowed ? nCmdShow : SW_SHOWMAXIMIZED);
        if (!init())
        {
            WriteErrorLog("DDInit失敗");
            return false;
        }
    }
    const bool bDirect3D = g_IniSettings.m_nDirect3D != 0;
    // 19
    if (bDirect3D)
    {
        if (lpDTCon)
            lpDTCon->m_strTextureFailMsg =
                "テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\n"
                "System.iniファイルで「Direct3D="
                "0」に変更してDirect3Dを無効にすれば改善される可能性があります。";
        LinkSharedSlots();
    }
    // 20-21: the placement (only for a window) and showing it.
    if (bWindowed && g_WindowRecord.Read(kWindowRecordPath))
    {
        g_MainWnd.Move(g_WindowRecord.m_nX, g_WindowRecord.m_nY);
        if (bDirect3D && g_IniSettings.m_nWindowMode == 2)
            g_MainWnd.ResizeClient(g_WindowRecord.m_nWidth, g_WindowRecord.m_nHeight);
        if (g_WindowRecord.m_bMaximized)
            nCmdShow = SW_SHOWMAXIMIZED;
        // The stored place holds the window's corner within the screen only; a screen smaller than
        // the one it was kept on would leave the window beyond its edge, never seen.
        KeepOnWorkArea(hWnd);
    }
    ShowWindow(hWnd, bDirect3D || bWindowed ? nCmdShow : SW_SHOWMAXIMIZED);
    // 22: the display report.
    GetDisplayInfoText(1);
    WriteErrorLog("DDInit成功");
    // 23: palette and transparent colour.
    if (!LoadPaletteAndTransmit(bWindowed))
        return false;
    // 24: how DirectDraw presents.
    if (!bDirect3D)
    {
        DWORD dwHz = 0;
        g_bPresentByCopy = 1;
        if (!bWindowed && g_IniSettings.m_nVSync && lpDirectDraw &&
            !(SUCCEEDED(lpDirectDraw->GetMonitorFrequency(&dwHz)) && dwHz < 60))
            g_bPresentByCopy = 0;
    }
    // 25-26: the debug sheet, fonts and digit surfaces.
    if (!LoadStartupSurfaces())
        return false;
    SetFontFaces(g_FontDescs, GAME_FONT_COUNT, g_SystemData.m_nFont);
    SetFontCacheModes(g_FontDescs, GAME_FONT_COUNT,
                      bDirect3D ? g_IniSettings.m_nD3D_FontCache : g_IniSettings.m_nDD_FontCache);
    if (!CreateFonts(g_Fonts, g_FontDescs, GAME_FONT_COUNT))
        return false;
    g_Fonts[1].m_bCentre = g_SystemData.m_nEvenSpacing;
    g_Fonts[1].m_bLetterSheet = g_SystemData.m_nSymbolImage;
    if (!CreateDigitSurfaces(g_DigitSurfaces, g_DigitDescs, GAME_FONT_COUNT, g_Fonts, g_FontDescs))
        return false;
    // 27-29: input, keys, options.
    for (cInput& input : g_Inputs)
        input.InitJoyButtons();
    if (!ReadKeyConfig("user_data\\KeyConfig.dat", &g_KeyConfig))
        SetDefaultKeyConfig(&g_KeyConfig);
    LoadOptional(g_Option, "user_data\\Option.dat");
    // 30: the option's colour at 8 bits (the loader shows what failed).
    if (g_DDConfig.m_nBpp == 8 && !g_DDConfig.m_bDirect3D && !LoadHbtPalette(g_Option.m_nPalette))
        return false;
    // 31: music.
    if (g_Option.m_nMusicOn)
        InitGameMusic();
    // 32
    BuildSoundSlots();
    // 33-34
    if (!InitDirectSound(hWnd, 22050, 8, 1))
    {
        WriteErrorLog("DS_Init失敗！");
        return false;
    }
    WriteErrorLog("DSCreate");
    LoadSoundTable(g_SoundEntries, g_SoundSlots, SoundVolumeOf(g_Option.m_nSoundVolume));
    // 35
    if (!LoadWorldMap())
    {
        WriteReportLogAndBox("%s のロードに失敗！", "data\\WorldMap.dat");
        return false;
    }
    if (!LoadCommonPalette())
    {
        WriteReportLogAndBox("%s のロードに失敗！", "data\\CommonPalette.cjorp");
        return false;
    }
    // 36
    return StartCommandLineStage();
}

void UnInitGame()
{
    if (lpDTCon || lpDDCon)
    {
        if (g_Fonts[0].m_lpFastFont_FullAdd)
            WriteReport("Font10 : %d", g_Fonts[0].m_lpFastFont_FullAdd->Count());
        if (g_Fonts[1].m_lpFastFont_FullAdd)
            WriteReport("Font16 : %d", g_Fonts[1].m_lpFastFont_FullAdd->Count());
    }
    timeEndPeriod(1);
    ReleaseDirectSound();
    g_Music.Close();
    g_GameMain.Release();
    for (cFont& font : g_Fonts)
        font.Release();
    for (DDSURFACEDATA& sd : g_DigitSurfaces)
        DDReleaseSurface(&sd);
    DDRelease();
    cHook::Unset();
}
