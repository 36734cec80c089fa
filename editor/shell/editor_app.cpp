#include "editor/shell/editor_app.h"

#include "common/bitmap.h"
#include "common/frame_timer.h"
#include "common/hook.h"
#include "common/logs.h"
#include "common/main_window.h"
#include "common/message_box.h"
#include "common/prop_sheet.h"
#include "common/wnd_base.h"
#include "editor/shell/app_wnd.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/palette_wnd.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_commands.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/window_openers.h"
#include "project/data_error.h"
#include "project/default_data.h"
#include "project/edit_config.h"
#include "project/project_notice.h"
#include "project/project_paths.h"
#include "project/var_names.h"
#include "vocab/arrange_table.h"
#include "vocab/status_tables.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <windows.h>

int g_bActive = 0;
int g_bStartupDone = 0;
int g_bReactivated = 0;
cStageEditWnd* g_pMainWnd = nullptr;

cEditorApp::cEditorApp()
{
    Clear();
}

void cEditorApp::RegisterMembers(int)
{
    ClearMembers();
}

void cEditorApp::Read(FILE*) {}

void cEditorApp::Write(FILE*) {}

namespace
{

// The editor ends at once when a fatal error asks it to: its loop then runs the shutdown.
void DestroyMainWindow(HWND hWnd)
{
    if (hWnd && IsWindow(hWnd))
        DestroyWindow(hWnd);
}

bool AskEditorDefaultData(HWND hOwner, const char* pszText, const char* pszCaption)
{
    return ShowMessageOwned(hOwner, pszText, pszCaption, MB_YESNO) == IDYES;
}

void ShowNotice(int nKind, const char* pszCaption, const char* pszText)
{
    switch (nKind)
    {
        case NOTICE_ERROR:
            ErrorMessage(pszText);
            break;
        case NOTICE_DEBUG:
            DebugBox("%s", pszText);
            break;
        default:
            ShowMessage(pszText, pszCaption, MB_OK);
            break;
    }
}

void ShowDataError(const char* pszText)
{
    ErrorMessage(pszText);
}

// Bar heights outside this range would make no usable window; the file's values are taken only
// inside it.
constexpr int kMaxBarHeight = 200;

// The settings file, or its defaults when it cannot be read whole.
void LoadEditConfig()
{
    const char* pszPath = g_lpszPath[PATH_EDIT_CONFIG];
    FILE* fp = OpenRecordFile(pszPath);
    bool ok = fp != nullptr;
    if (fp)
    {
        g_EditConfig.Read(fp);
        ok = !IsRecordFileDamaged(fp);
        CloseRecordFile(fp);
    }
    if (ok && (g_EditConfig.m_nToolBarHeight < 1 || g_EditConfig.m_nToolBarHeight > kMaxBarHeight ||
               g_EditConfig.m_nStatusBarHeight < 1 || g_EditConfig.m_nStatusBarHeight > kMaxBarHeight))
        ok = false;
    if (!ok)
    {
        WriteErrorLog("EditConfig.Load 失敗");
        g_EditConfig.SetDefault();
    }
}

} // namespace

void InstallEditorRoutes()
{
    SetMainWindowCloser(&DestroyMainWindow);
    SetDefaultDataQuestion(&AskEditorDefaultData);
    SetProjectNoticeProc(&ShowNotice);
    SetDataErrorRoute(&ShowDataError);
    SetLoadErrorRoute(&ShowDataError);
}

bool RegisterEditorClass(HINSTANCE hInstance)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &AppWndThunk;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(103));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kEditorClassName;
    return RegisterClassExA(&wc) != 0;
}

bool InitApp()
{
    // 1-4: the record version before any file, the tables, the data folder and the folders.
    SetRecordVersion(779, false);
    InitArrangeTable();
    InitScrollAxisTable(g_ScrollAxisTable);
    char szFolder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof szFolder, szFolder);
    g_strCurrentFolder = szFolder;
    if (!CreateDefaultData(nullptr))
        return false;
    CreateEditorFolders();
    // 5-6: music and the sound previews.
    static cMusic::tOggPath oggPaths[1] = {"bgm\\Free.ogg"};
    static cMusic::tMidiPath midiPaths[1] = {"bgm\\Free.mid"};
    g_Music.Init(1, oggPaths, midiPaths, 1);
    static const char* const waveFiles[] = {"wave\\free.wav", nullptr};
    g_Mci.Init();
    if (!g_Mci.Open("waveaudio", waveFiles))
        return false;
    // 7-8: the settings before the project, for their bar heights.
    LoadEditConfig();
    g_nToolBarRowHeight = g_EditConfig.m_nToolBarHeight;
    g_nStatusBarHeight = g_EditConfig.m_nStatusBarHeight;
    // 9-10
    if (!LoadProject())
    {
        ErrorBox("プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性があり"
                 "ます！");
        g_EditConfig.m_strLastStage.clear();
        g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
        return false;
    }
    const std::string strLastStage = g_EditConfig.m_strLastStage;
    OpenLastStage(strLastStage.c_str());
    // 11-13: the application window, off every screen.
    InitCommonControls();
    g_AppWnd.SetSizeLimits(1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    HWND hWnd = CreateWindowExA(0, kEditorClassName, kEditorTitle, 0, 9999, 9999, 1, 1, nullptr, nullptr,
                                g_EditorApp.m_hInstance, nullptr);
    if (!hWnd)
    {
        OutOfMemory();
        return false;
    }
    SetMainWindow(hWnd);
    ShowWindow(hWnd, SW_SHOW);
    UpdateWindow(hWnd);
    // 14-16
    g_AppWnd.Init(&g_WindowList);
    g_AppWnd.CreateStageEditWnd();
    g_pMainWnd = g_AppWnd.m_pStageEditWnd;
    if (g_pMainWnd)
    {
        g_pMainWnd->Layout();
        SetFocus(g_pMainWnd->m_hWnd);
    }
    g_bStartupDone = 1;
    return true;
}

void AppIdle()
{
    // 1-2: while the database window shows one of its animated pages the step runs at 60 a second
    // for their samples; otherwise it waits for the next message.
    if (!g_pMainWnd)
        return;
    cPropSheet* pDatabase = g_pMainWnd->m_pDatabaseWnd;
    const int nDatabaseTab = pDatabase && pDatabase->m_hSheet ? pDatabase->GetCurPage() : -1;
    if (nDatabaseTab == 0 || nDatabaseTab == 1)
    {
        while (!WaitFrame(60))
            Sleep(1);
    }
    else
        WaitMessage();
    // 3: the game has switched the display to full screen.
    if (g_bActive)
    {
        RECT rc{};
        GetClientRect(GetDesktopWindow(), &rc);
        if (rc.right - rc.left == 640 && rc.bottom - rc.top == 480)
        {
            g_bActive = 0;
            return;
        }
    }
    // 4
    if (g_bReactivated)
    {
        g_bReactivated = 0;
        if (g_AppWnd.m_nMode == 0 && g_pMainWnd)
            SetFocus(g_pMainWnd->m_hWnd);
        else if (g_AppWnd.m_nMode == 1 && g_pMainWnd->m_pWorldMapWnd && g_pMainWnd->m_pWorldMapWnd->m_hWnd)
            SetFocus(g_pMainWnd->m_pWorldMapWnd->m_hWnd);
    }
    // 5: every registered window's frame.
    g_WindowList.FrameAll();
    // A window's frame may have asked for a rebuild, which is posted: the window is still here.
    if (!g_pMainWnd)
        return;
    // 6: the current page of each palette's open data window.
    static constexpr int kDataWndOrder[] = {cStageEditWnd::PAL_STAGE_BLOCK,  cStageEditWnd::PAL_STAGE_CHARA,
                                            cStageEditWnd::PAL_STAGE_ITEM,   cStageEditWnd::PAL_COMMON_BLOCK,
                                            cStageEditWnd::PAL_COMMON_CHARA, cStageEditWnd::PAL_COMMON_ITEM};
    for (int nSlot : kDataWndOrder)
        if (auto* pPalette = static_cast<cPaletteWnd*>(g_pMainWnd->m_pPaletteWnd[nSlot]))
        {
            cPropSheet* const apData[3] = {pPalette->m_pBlockDataWnd, pPalette->m_pCharaDataWnd,
                                           pPalette->m_pItemDataWnd};
            if (cPropSheet* pData = apData[nSlot % 3])
                pData->PaintCurPage();
        }
    // 7: the database window's page, drawn by the library that holds it.
    if (g_pMainWnd->m_pDatabaseWnd)
        RunWindowOpener(ID_DATABASE, OPENER_IDLE_STEP, nullptr, g_pMainWnd->m_pDatabaseWnd);
    // 8
    static constexpr int kRepaintOrder[] = {cStageEditWnd::PAL_STAGE_BLOCK, cStageEditWnd::PAL_COMMON_BLOCK,
                                            cStageEditWnd::PAL_STAGE_CHARA, cStageEditWnd::PAL_COMMON_CHARA,
                                            cStageEditWnd::PAL_STAGE_ITEM,  cStageEditWnd::PAL_COMMON_ITEM};
    for (int nSlot : kRepaintOrder)
        if (cDlg* pPalette = g_pMainWnd->m_pPaletteWnd[nSlot])
            pPalette->OnPaint();
}

void ExitApp()
{
    timeEndPeriod(1);
    if (g_bStartupDone)
    {
        g_EditConfig.m_strLastStage = g_StageDoc.m_strPath;
        g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
    }
    SaveVarNameList(g_vVarName, g_lpszPath[PATH_VAR_NAMES]);
    g_Mci.Destroy();
    g_Music.Close();
    cHook::Unset();
}

void FreeBuffer(char** ppBuffer)
{
    if (!ppBuffer || !*ppBuffer)
        return;
    delete[] * ppBuffer;
    *ppBuffer = nullptr;
}
