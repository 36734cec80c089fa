// The fixture of the data window tests, for the record type T a window edits (blocks, characters,
// items): the editor's windows installed, the stage and common palettes of T, the edit context, the
// entry and the record being edited, the remembered sheet page and the clipboards kept and restored
// around each test; the window opened into m_pSlot destroyed at the end; the editor's loop and the
// sheet's buttons.
#pragma once

#include "editor/palette/window_install.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/window_openers.h"
#include "project/common_palette.h"
#include "project/edit_config.h"
#include "project/stage.h"
#include "support/palette_fixture.h"

#include <prsht.h>
#include <testhost_window.h>

namespace palettetest
{

// Where the globals of record type T live.
template <class T> struct cEntryGlobals;
template <> struct cEntryGlobals<cEdBlock>
{
    static cVector<cEdBlock>& Stage() { return g_Stage.m_vBlockPalette; }
    static cVector<cEdBlock>& Common() { return g_CommonPalette.m_vBlock; }
    static cEdBlock*& Edit() { return g_StageDoc.m_pEditBlock; }
    static int& SheetPage() { return g_EditConfig.m_nBlockSheetPage; }
};
template <> struct cEntryGlobals<cEdChara>
{
    static cVector<cEdChara>& Stage() { return g_Stage.m_vCharaPalette; }
    static cVector<cEdChara>& Common() { return g_CommonPalette.m_vChara; }
    static cEdChara*& Edit() { return g_StageDoc.m_pEditChara; }
    static int& SheetPage() { return g_EditConfig.m_nCharaSheetPage; }
};
template <> struct cEntryGlobals<cEdItem>
{
    static cVector<cEdItem>& Stage() { return g_Stage.m_vItemPalette; }
    static cVector<cEdItem>& Common() { return g_CommonPalette.m_vItem; }
    static cEdItem*& Edit() { return g_StageDoc.m_pEditItem; }
    static int& SheetPage() { return g_EditConfig.m_nItemSheetPage; }
};

template <class T> class cEntryWndTest : public cPaletteDlgTest
{
protected:
    using Globals = cEntryGlobals<T>;

    void SetUp() override
    {
        cPaletteDlgTest::SetUp();
        InstallEditorWindows();
        m_SavedStagePalette = Globals::Stage();
        m_SavedCommon = Globals::Common();
        m_nSavedContext = g_StageDoc.m_nEditContext;
        m_nSavedSel = g_StageDoc.m_nSelEntry;
        m_pSavedEdit = Globals::Edit();
        m_nSavedPage = Globals::SheetPage();
        m_SavedClipConds = g_StageDoc.m_vClipConds;
        m_SavedClipItemCmds = g_StageDoc.m_vClipItemCmds;
        m_SavedClipFlows = g_StageDoc.m_vClipFlows;
        m_pSavedItemFlowList = g_StageDoc.m_pItemFlowList;
        g_StageDoc.m_pBlockDataWnd = nullptr;
        Globals::SheetPage() = 0;
        g_StageDoc.m_bStageChanged = 0;
        g_StageDoc.m_bCommonChanged = 0;
    }
    void TearDown() override
    {
        if (m_pSlot)
        {
            cPropSheet* p = m_pSlot;
            m_pSlot = nullptr;
            p->DestroySheetWindow();
            delete p;
        }
        ClearWindowOpeners();
        Loop();
        g_StageDoc.m_pItemFlowList = m_pSavedItemFlowList;
        Globals::Stage() = m_SavedStagePalette;
        Globals::Common() = m_SavedCommon;
        g_StageDoc.m_nEditContext = m_nSavedContext;
        g_StageDoc.m_nSelEntry = m_nSavedSel;
        Globals::Edit() = m_pSavedEdit;
        Globals::SheetPage() = m_nSavedPage;
        g_StageDoc.m_vClipConds = m_SavedClipConds;
        g_StageDoc.m_vClipItemCmds = m_SavedClipItemCmds;
        g_StageDoc.m_vClipFlows = m_SavedClipFlows;
        cPaletteDlgTest::TearDown();
    }
    // The editor's loop: the window list sees every message first, and deletes a closed sheet.
    void Loop()
    {
        PostMessageA(m_hMain, WM_NULL, 0, 0);
        dlgtest::RunLoop(&m_Registry);
    }
    HWND Sheet() const { return m_pSlot ? m_pSlot->m_hSheet : nullptr; }
    void Show(int nPage)
    {
        SendMessageA(Sheet(), PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0);
        Loop();
    }
    void Press(HWND hPage, int nId)
    {
        dlgtest::Click(hPage, nId);
        Loop();
    }
    // OK, Cancel or Apply of the sheet.
    void Finish(int nButton)
    {
        PlatformTest_Click(GetDlgItem(Sheet(), nButton), 2, 2, VK_LBUTTON);
        Loop();
        Loop();
    }

    cPropSheet* m_pSlot = nullptr;
    cVector<T> m_SavedStagePalette;
    cVector<T> m_SavedCommon;
    int m_nSavedContext = 0;
    int m_nSavedSel = 0;
    T* m_pSavedEdit = nullptr;
    int m_nSavedPage = 0;
    cVector<cCond> m_SavedClipConds;
    cVector<cEdCmd> m_SavedClipItemCmds;
    cFlowList m_SavedClipFlows;
    cFlowList* m_pSavedItemFlowList = nullptr;
};

} // namespace palettetest
