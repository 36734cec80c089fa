// The fixture of the command editors' tests: the stand-in page parents the selector, its control
// stands in for the command list the dialogs are centred over, and a database the tests fill.
// Everything it changes is restored.
#pragma once

#include "common/ctrl.h"
#include "common/main_window.h"
#include "common/window_list.h"
#include "editor/commands/cmd_dlg_base.h"
#include "editor/commands/cmd_select_dlg.h"
#include "editor/shell/stage_doc.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/stage.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/dlg_support.h"
#include "testsupport/stand_in_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace cmdtest
{

class cCommandsTest : public cStandInPageTest
{
protected:
    void SetUp() override
    {
        cStandInPageTest::SetUp();
        if (HasFatalFailure())
            return;
        m_SavedDatabase.m_vAnimeSet = g_Database.m_vAnimeSet;
        m_SavedDatabase.m_vAnime = g_Database.m_vAnime;
        m_SavedDatabase.m_vBmpCharaExc = g_Database.m_vBmpCharaExc;
        m_SavedDatabase.m_vSwordType = g_Database.m_vSwordType;
        m_SavedDatabase.m_vEffect = g_Database.m_vEffect;
        m_SavedDatabase.m_vCharaEffect = g_Database.m_vCharaEffect;
        m_SavedDatabase.m_vScrEffect = g_Database.m_vScrEffect;
        m_SavedDatabase.m_vPicture = g_Database.m_vPicture;
        m_SavedDatabase.m_vSound = g_Database.m_vSound;
        m_SavedDatabase.m_vBgm = g_Database.m_vBgm;
        m_nSavedContext = g_StageDoc.m_nEditContext;
        m_vSavedCommonBlocks = g_CommonPalette.m_vBlock;
        m_vSavedCommonCharas = g_CommonPalette.m_vChara;
        m_vSavedCommonItems = g_CommonPalette.m_vItem;
        m_vSavedStageBlocks = g_Stage.m_vBlockPalette;
        m_vSavedStageCharas = g_Stage.m_vCharaPalette;
        m_vSavedStageItems = g_Stage.m_vItemPalette;
        g_StageDoc.m_nEditContext = EDIT_STAGE_PALETTE;
        g_pfnCmdListAnchor = [] { return s_pAnchor; };
    }
    void TearDown() override
    {
        g_pfnCmdListAnchor = nullptr;
        g_pfnCmdDialogPos = nullptr;
        g_StageDoc.m_nEditContext = m_nSavedContext;
        g_CommonPalette.m_vBlock = m_vSavedCommonBlocks;
        g_CommonPalette.m_vChara = m_vSavedCommonCharas;
        g_CommonPalette.m_vItem = m_vSavedCommonItems;
        g_Stage.m_vBlockPalette = m_vSavedStageBlocks;
        g_Stage.m_vCharaPalette = m_vSavedStageCharas;
        g_Stage.m_vItemPalette = m_vSavedStageItems;
        g_Database.m_vAnimeSet = m_SavedDatabase.m_vAnimeSet;
        g_Database.m_vAnime = m_SavedDatabase.m_vAnime;
        g_Database.m_vBmpCharaExc = m_SavedDatabase.m_vBmpCharaExc;
        g_Database.m_vSwordType = m_SavedDatabase.m_vSwordType;
        g_Database.m_vEffect = m_SavedDatabase.m_vEffect;
        g_Database.m_vCharaEffect = m_SavedDatabase.m_vCharaEffect;
        g_Database.m_vScrEffect = m_SavedDatabase.m_vScrEffect;
        g_Database.m_vPicture = m_SavedDatabase.m_vPicture;
        g_Database.m_vSound = m_SavedDatabase.m_vSound;
        g_Database.m_vBgm = m_SavedDatabase.m_vBgm;
        cStandInPageTest::TearDown();
    }

    // The selector on the command, run modally with the steps as the command list runs it (centred
    // for an edit, at the list's corner for a new command); its result.
    int RunSelector(cEdCmd& cmd, int bNew, dlgtest::cDialogSteps& steps)
    {
        cEditTarget target;
        target.m_pRecord = &cmd;
        target.m_bNew = bNew;
        cCmdSelectDlg dlg(IDD_CMD_SELECT, m_pPage, 1, target, &m_Registry, &m_Anchor, bNew ? 0 : 1);
        int nResult = -1;
        steps.Run([&] { nResult = dlg.DoModal(0); });
        return nResult;
    }
    // A step that acts on the dialog, then presses one of its buttons.
    static std::function<void(HWND)> AndPress(std::function<void(HWND)> act, int nId)
    {
        return [act, nId](HWND h)
        {
            act(h);
            dlgtest::Click(h, nId);
        };
    }
    // A new command through the selector's button of the type; the dialog's steps, then OK (or
    // Cancel); the selector's result.
    int RunNew(cEdCmd& cmd, int nType, const std::function<void(HWND)>& act, int nButton = 1000)
    {
        const int nTemplate = CmdDlgTemplate(nType);
        dlgtest::cDialogSteps steps;
        steps.Press(IDD_CMD_SELECT, nType <= 32 ? 1266 + nType : 1267 + nType)
            .On(nTemplate, AndPress(act, nButton));
        return RunSelector(cmd, 1, steps);
    }
    int RunExisting(cEdCmd& cmd, const std::function<void(HWND)>& act, int nButton = 1000)
    {
        const int nTemplate = CmdDlgTemplate(static_cast<signed char>(cmd.m_cType));
        dlgtest::cDialogSteps steps;
        steps.On(nTemplate, AndPress(act, nButton));
        return RunSelector(cmd, 0, steps);
    }
    // A new command as the list inserts it.
    static cEdCmd NewCmd()
    {
        cEdCmd cmd;
        cmd.SetDefault();
        return cmd;
    }

    // Records named "<stem>0", "<stem>1", ...
    template <class R> static void Name(cVector<R>& records, int nCount, const std::string& strStem)
    {
        records.assign(static_cast<size_t>(nCount), R());
        for (int i = 0; i < nCount; ++i)
            records.At(i).m_strName = strStem + std::to_string(i);
    }

    cDatabase m_SavedDatabase;
    int m_nSavedContext = 0;
    cVector<cEdBlock> m_vSavedCommonBlocks;
    cVector<cEdChara> m_vSavedCommonCharas;
    cVector<cEdItem> m_vSavedCommonItems;
    cVector<cEdBlock> m_vSavedStageBlocks;
    cVector<cEdChara> m_vSavedStageCharas;
    cVector<cEdItem> m_vSavedStageItems;
};

} // namespace cmdtest
