// The fixture of the palette editors' dialog tests: the stand-in page parents the dialogs, its control
// stands in for the condition list the kind dialogs are centred on; the variable names, and the stage
// document's open block data window (only its presence is read by the dialogs that these tests
// open). Everything it changes is restored.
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
#include "testsupport/stand_in_page.h"
#include "vocab/status_tables.h"

#include <gtest/gtest.h>

namespace palettetest
{

class cPaletteDlgTest : public cStandInPageTest
{
protected:
    void SetUp() override
    {
        cStandInPageTest::SetUp();
        if (HasFatalFailure())
            return;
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
        g_pfnBlockCondAnchor = [] { return s_pAnchor; };
    }
    void TearDown() override
    {
        g_pfnBlockCondAnchor = nullptr;
        cStatusCondDlg::s_nRememberedStatus = -1;
        g_StageDoc.m_pBlockDataWnd = m_pSavedBlock;
        g_StageDoc.m_pCharaDataWnd = m_pSavedChara;
        g_StageDoc.m_pItemDataWnd = m_pSavedItem;
        g_StageDoc.m_nPaletteMode = m_nSavedPaletteMode;
        g_vVarName = m_vSavedCommon;
        g_Stage.m_vVarName = m_vSavedStage;
        cStandInPageTest::TearDown();
    }

    int m_nStandIn = 0;
    cVector<cVarName> m_vSavedCommon;
    cVector<cVarName> m_vSavedStage;
    cBlockDataWnd* m_pSavedBlock = nullptr;
    cCharaDataWnd* m_pSavedChara = nullptr;
    cItemDataWnd* m_pSavedItem = nullptr;
    int m_nSavedPaletteMode = 0;
};

} // namespace palettetest
