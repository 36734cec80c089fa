// The set-up of the game's dialog tests: a temporary project folder as the current folder (with its
// "user_data" folder), a main window of the library at a chosen place, and the settings the dialogs
// read put back afterwards.
#pragma once

#include "common/main_window.h"
#include "game/shell/ini_settings.h"
#include "project/system_data.h"
#include "testsupport/dialog_script.h"
#include "testsupport/temp_folder.h"

#include <windows.h>

#include <string>

class cGameDialogTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        MakeFolder("user_data");
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MgGameDialogTestMain";
        RegisterClassA(&wc);
        m_hMain = CreateWindowExA(0, "MgGameDialogTestMain", "main", WS_POPUP | WS_VISIBLE, 100, 50, 640, 480,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetMainWindow(m_hMain);
        m_SavedIni = g_IniSettings;
        m_strSavedTitle = g_SystemData.m_strTitle;
    }
    void TearDown() override
    {
        g_IniSettings = m_SavedIni;
        g_SystemData.m_strTitle = m_strSavedTitle;
        SetMainWindow(nullptr);
        DestroyWindow(m_hMain);
        PumpMessages();
        cTempFolderTest::TearDown();
    }

    void MoveMain(int x, int y) { SetWindowPos(m_hMain, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }
    static std::string ItemText(HWND hDlg, int nId)
    {
        char buf[256] = "";
        GetDlgItemTextA(hDlg, nId, buf, sizeof buf);
        return buf;
    }
    static std::string WindowText(HWND hWnd)
    {
        char buf[256] = "";
        GetWindowTextA(hWnd, buf, sizeof buf);
        return buf;
    }
    static int Checked(HWND hDlg, int nId)
    {
        return static_cast<int>(SendDlgItemMessageA(hDlg, nId, BM_GETCHECK, 0, 0));
    }
    static void ClickItem(HWND hDlg, int nId) { PostMessageA(GetDlgItem(hDlg, nId), BM_CLICK, 0, 0); }

    HWND m_hMain = nullptr;
    cIniSettings m_SavedIni{};
    std::string m_strSavedTitle;
};
