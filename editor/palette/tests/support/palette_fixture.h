// The fixture of the palette editors' dialog tests: a temporary project folder with its "data"
// folder, the library's main window, a stand-in page that parents the dialogs (the value dialog's
// template) with a control that stands in for the condition list the kind dialogs are centred on,
// the variable names, and the stage document's open block data window (only its presence is read
// by the dialogs that these tests open). Everything it changes is restored.
#pragma once

#include "common/ctrl.h"
#include "common/main_window.h"
#include "common/window_list.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/shell/stage_doc.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/dlg_support.h"
#include "testsupport/temp_folder.h"
#include "vocab/status_tables.h"

#include <gtest/gtest.h>

namespace palettetest
{

class cPaletteDlgTest : public cTempFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MgPaletteTestMain";
        RegisterClassA(&wc);
    }
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        MakeFolder("data");
        m_hMain = CreateWindowExA(0, "MgPaletteTestMain", "main", WS_POPUP, 9999, 9999, 10, 10, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        SetMainWindow(m_hMain);
        InitScrollAxisTable(g_ScrollAxisTable);
        m_vSavedCommon = g_vVarName;
        m_vSavedStage = g_Stage.m_vVarName;
        g_vVarName.assign(kCommonVarCount, cVarName());
        for (int i = 1; i < kCommonVarCount; ++i)
            g_vVarName[static_cast<size_t>(i)].m_strName = "c" + std::to_string(i);
        g_Stage.m_vVarName.assign(1000, cVarName());
        for (int i = 1; i < 1000; ++i)
            g_Stage.m_vVarName[static_cast<size_t>(i)].m_strName = "s" + std::to_string(i);
        m_pSavedBlock = g_StageDoc.m_pBlockDataWnd;
        m_pSavedChara = g_StageDoc.m_pCharaDataWnd;
        m_pSavedItem = g_StageDoc.m_pItemDataWnd;
        m_nSavedPaletteMode = g_StageDoc.m_nPaletteMode;
        g_StageDoc.m_pBlockDataWnd = reinterpret_cast<cBlockDataWnd*>(&m_nStandIn);
        g_StageDoc.m_pCharaDataWnd = nullptr;
        g_StageDoc.m_pItemDataWnd = nullptr;
        g_StageDoc.m_nPaletteMode = 0;
        cStatusCondDlg::s_nRememberedStatus = -1;

        m_pPage = new dlgtest::cTestDlgOf<1>(kPageTemplate, &m_Registry);
        m_pPage->CreateModeless(0, true);
        PumpMessages();
        ASSERT_TRUE(IsWindow(m_pPage->m_hWnd));
        m_Anchor.Attach(m_pPage, kAnchorId);
        s_pAnchor = &m_Anchor;
        g_pfnBlockCondAnchor = [] { return s_pAnchor; };
    }
    void TearDown() override
    {
        g_pfnBlockCondAnchor = nullptr;
        s_pAnchor = nullptr;
        delete m_pPage;
        PumpMessages();
        cStatusCondDlg::s_nRememberedStatus = -1;
        g_StageDoc.m_pBlockDataWnd = m_pSavedBlock;
        g_StageDoc.m_pCharaDataWnd = m_pSavedChara;
        g_StageDoc.m_pItemDataWnd = m_pSavedItem;
        g_StageDoc.m_nPaletteMode = m_nSavedPaletteMode;
        g_vVarName = m_vSavedCommon;
        g_Stage.m_vVarName = m_vSavedStage;
        SetMainWindow(nullptr);
        DestroyWindow(m_hMain);
        PumpMessages();
        cTempFolderTest::TearDown();
    }

    // The value dialog's template: an edit (1003) stands in for the page's condition list.
    static constexpr int kPageTemplate = 101;
    static constexpr int kAnchorId = 1003;
    static inline cCtrl* s_pAnchor = nullptr;

    HWND m_hMain = nullptr;
    cWindowList m_Registry;
    dlgtest::cTestDlgOf<1>* m_pPage = nullptr;
    cCtrlStatic m_Anchor;
    int m_nStandIn = 0;
    cVector<cVarName> m_vSavedCommon;
    cVector<cVarName> m_vSavedStage;
    cBlockDataWnd* m_pSavedBlock = nullptr;
    cCharaDataWnd* m_pSavedChara = nullptr;
    cItemDataWnd* m_pSavedItem = nullptr;
    int m_nSavedPaletteMode = 0;
};

} // namespace palettetest
