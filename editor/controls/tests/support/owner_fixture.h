// A fixture around the test owner dialog: the library's main window (which gives the dialogs their
// instance), the record, the variable name lines, and user input into the dialog's items.
#pragma once

#include "common/main_window.h"
#include "common/window_list.h"

#include "testsupport/dlg_support.h"
#include "support/owner_dlg.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <string>

namespace ctrltest
{

class OwnerDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MgCtrlTestMain";
        RegisterClassA(&wc);
    }
    void SetUp() override
    {
        m_hMain = CreateWindowExA(0, "MgCtrlTestMain", "main", WS_POPUP, 9999, 9999, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        SetMainWindow(m_hMain);
        for (int i = 1; i <= 10; ++i)
            m_vVarLines.push_back("00" + std::to_string(i) + " v");
    }
    void TearDown() override
    {
        delete m_pDlg;
        PumpMessages();
        SetMainWindow(nullptr);
        DestroyWindow(m_hMain);
        PumpMessages();
    }

    // The dialog, modeless and shown.
    void Open()
    {
        Make();
        m_pDlg->CreateModeless(0, true);
        PumpMessages();
        ASSERT_TRUE(IsWindow(m_pDlg->m_hWnd));
        PlatformTest_Activate(m_pDlg->m_hWnd);
        PumpMessages();
    }
    void Make()
    {
        if (!m_pDlg)
            m_pDlg = new cOwnerDlg(m_Record, &m_Registry, m_vVarLines, m_nTemplateId);
    }

    HWND Item(int nId) const { return GetDlgItem(m_pDlg->m_hWnd, nId); }
    std::string TextOf(int nId) const
    {
        char buf[256] = "";
        GetWindowTextA(Item(nId), buf, sizeof buf);
        return buf;
    }
    // The whole text replaced, as a paste over a selection of everything does.
    void Replace(int nId, const char* lpText)
    {
        SendMessageA(Item(nId), EM_SETSEL, 0, -1);
        SendMessageA(Item(nId), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(lpText));
        PumpMessages();
    }
    void Focus(int nId)
    {
        SetFocus(Item(nId));
        PumpMessages();
    }
    // Keys typed into the focused item, one character each.
    static void Type(const char* lpText)
    {
        for (const char* p = lpText; *p; ++p)
        {
            const char ch[2] = {*p, 0};
            UINT vk = static_cast<unsigned char>(*p);
            if (*p == '-')
                vk = VK_OEM_MINUS;
            else if (*p == '.')
                vk = VK_OEM_PERIOD;
            else if (*p >= 'a' && *p <= 'z')
                vk = static_cast<UINT>(*p - 'a' + 'A');
            PlatformTest_Key(vk, TRUE, ch);
            PumpMessages();
            PlatformTest_Key(vk, FALSE, "");
            PumpMessages();
        }
    }

    HWND m_hMain = nullptr;
    int m_nTemplateId = IDD_CTRL_OWNER;
    cWindowList m_Registry;
    cTestRecord m_Record;
    cVector<std::string> m_vVarLines;
    cOwnerDlg* m_pDlg = nullptr;
};

} // namespace ctrltest
