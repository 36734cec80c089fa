// The fixture of the editor's dialog tests: a temporary project folder with its "data" folder, the
// library's main window, and a stand-in page (the value dialog's template) that parents the dialogs
// under test, with a control standing in for the list the dialogs are centred over. Everything it
// changes is restored; a fixture built on it saves its own globals after SetUp and restores them
// before TearDown.
#pragma once

#include "common/ctrl.h"
#include "common/main_window.h"
#include "common/window_list.h"
#include "testsupport/dlg_support.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

class cStandInPageTest : public cTempFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kMainClass;
        RegisterClassA(&wc);
    }
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        MakeFolder("data");
        m_hMain = CreateWindowExA(0, kMainClass, "main", WS_POPUP, 9999, 9999, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        SetMainWindow(m_hMain);
        m_pPage = new dlgtest::cTestDlgOf<1>(kPageTemplate, &m_Registry);
        m_pPage->CreateModeless(0, true);
        PumpMessages();
        ASSERT_TRUE(IsWindow(m_pPage->m_hWnd));
        m_Anchor.Attach(m_pPage, kAnchorId);
        s_pAnchor = &m_Anchor;
    }
    void TearDown() override
    {
        s_pAnchor = nullptr;
        delete m_pPage;
        m_pPage = nullptr;
        PumpMessages();
        SetMainWindow(nullptr);
        DestroyWindow(m_hMain);
        PumpMessages();
        cTempFolderTest::TearDown();
    }

    static constexpr const char* kMainClass = "MgStandInPageMain";
    // The value dialog's template: its edit (1003) stands in for the list.
    static constexpr int kPageTemplate = 101;
    static constexpr int kAnchorId = 1003;
    static inline cCtrl* s_pAnchor = nullptr;

    HWND m_hMain = nullptr;
    cWindowList m_Registry;
    dlgtest::cTestDlgOf<1>* m_pPage = nullptr;
    cCtrlStatic m_Anchor;
};
