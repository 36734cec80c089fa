// The entry of Editor: the logs, one copy at a time (unless the user wants a second), the window
// class, the start-up and the message loop with its idle step.
#include "common/dlg.h"
#include "common/frame_timer.h"
#include "common/logs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "common/window_list.h"
#include "editor/commands/cmd_dlg_parts.h"
#include "editor/palette/window_install.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/editor_records.h"

#include <mmsystem.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace
{

// A build made for working beside a game folder names that development folder here; the editor
// then starts one level up, in "..\Game". Empty: the editor stays where it was started.
constexpr const char kDevelopmentFolder[] = "";

void CloseMutex(HANDLE hMutex)
{
    if (!hMutex)
        return;
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    // 1-2
    timeBeginPeriod(1);
    GetTimeStamp();
    cDlg::SetScrollBarIds(1008, 1009);
    // 3
    char szFolder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof szFolder, szFolder);
    if (kDevelopmentFolder[0] && std::strcmp(szFolder, kDevelopmentFolder) == 0 &&
        !SetCurrentDirectoryA("..\\Game"))
        WriteErrorLog("SetCurrentDirectory失敗？");
    // 4-6: the error log stays off; the report starts afresh.
    SetErrorLog(false, "EC_Editor.txt");
    char szReport[MAX_PATH];
    std::snprintf(szReport, sizeof szReport, "%s", "Report_Editor.txt");
    MakeAbsolutePath(szReport);
    if (!SetReportFile(szReport))
    {
        // A folder that cannot be written keeps nothing of what the user does: say so, and end as a
        // failed start.
        ErrorBox("%s を作成できません！\nフォルダに書き込めないため起動できません。\n"
                 "書き込みのできるフォルダで起動してください。",
                 szReport);
        return 1;
    }
    WriteReport("App : ver %s", "779");
    LogSystemInfo();
    // 7: one editor at a time, unless the user wants a second.
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, "エディター");
    if (hMutex && GetLastError() == ERROR_ALREADY_EXISTS &&
        ShowMessage("既に起動しています。\n二重起動しますか？  ※非推奨。データの上書き保存に注意！\n",
                    "二重起動", MB_YESNO) != IDYES)
    {
        CloseMutex(hMutex);
        return 0;
    }
    // 8-9
    g_EditorApp.m_hInstance = hInstance;
    InstallEditorRoutes();
    InstallEditorWindows();
    InstallCommandDialogs2();
    if (!RegisterEditorClass(hInstance) || !InitApp())
    {
        CloseMutex(hMutex);
        return 0;
    }
    // 10
    MSG msg{};
    for (;;)
    {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                ExitApp();
                CloseMutex(hMutex);
                return static_cast<int>(msg.wParam);
            }
            if (!g_WindowList.PreTranslate(&msg))
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        else if (g_bActive)
            AppIdle();
        else
            WaitMessage();
    }
}
