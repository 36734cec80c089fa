/*
 * Runs the system settings property sheet from opening to saving. OpenSystemSheet replaces the
 * sheet held in the caller's slot, and cSystemSheet::Create builds the pages and adds them as
 * tabs. Page constructors bind control ids to fields of g_SystemData; OnInitDialog then attaches
 * and loads the controls, and UpdateEnables greys the dependent ones after each change. On OK or
 * Apply, pages that own the apply call ApplyAll, which writes back every page that has a window
 * and saves the file. When such a page is destroyed, it stops the music and refreshes the main
 * window.
 */
#include "editor/tools/system_sheet.h"

#include "common/message_box.h"
#include "common/music.h"
#include "common/window_list.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/window_openers.h"
#include "editor/tools/stage_sheet.h"
#include "project/project_paths.h"
#include "project/system_data.h"
#include "vocab/font_table.h"

#include <commctrl.h>

#include <new>

// ---- cSysPage -------------------------------------------------------------------------------

cSysPage::cSysPage(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, int bOwnsApply)
    : cDlg(nTemplateId, pParent, cWndBase::kKindPage, pRegistry), m_bOwnsApply(bOwnsApply)
{
}

cSysPage::~cSysPage() = default;

// The base WndProc handles the message first; the switch then adds what a sheet page needs and may
// replace the result.
int cSysPage::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            // TRUE lets Windows give the focus to the first control.
            nResult = TRUE;
            break;
        case WM_NOTIFY:
        {
            const int nCode = SheetNotifyCode(lParam);
            // The PSN_ codes are unsigned constants below zero when read as int, hence the cast
            // before comparing.
            if (nCode == static_cast<int>(PSN_APPLY) && m_bOwnsApply)
            {
                if (auto* pSheet = dynamic_cast<cSystemSheet*>(m_pSheet))
                    pSheet->ApplyAll(pSheet->m_pPages[0] == this);
                // A dialog procedure answers a notification through DWLP_MSGRESULT and returns
                // TRUE. PSNRET_NOERROR is given even when the save failed, so OK still closes the
                // sheet.
                SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, PSNRET_NOERROR);
                nResult = TRUE;
            }
            else if (nCode == static_cast<int>(PSN_SETACTIVE))
            {
                OnActivate();
                nResult = TRUE;
            }
            break;
        }
        case WM_DESTROY:
            // Runs for each owning page whose window was created, so possibly several times for
            // one closing.
            if (m_bOwnsApply)
            {
                // The sheet is closing, after OK as after Cancel: the previews stop and the
                // editor's windows come back.
                g_Music.Stop();
                if (g_pMainWnd)
                    g_pMainWnd->RefreshAfterSystemEdit();
            }
            // From here on OnCommand no longer updates the enabling and page 1 no longer draws.
            // The early return also skips the OnPaint call below.
            m_bInitialised = 0;
            return TRUE;
        case WM_CLOSE:
            Close(0);
            return TRUE;
        default:
            break;
    }
    // Called after nearly every message and not just WM_PAINT, which is how the font preview
    // follows the combo without a handler of its own. An override must therefore stay cheap.
    if (m_hWnd)
        OnPaint();
    return nResult;
}

void cSysPage::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    HideStagePagePicture(m_hWnd);
    // The controls have to be attached before anything below runs, because EnableId reports an id
    // it cannot find among them.
    AddCtrls(m_vValues);
    AddCtrls(m_vByteValues);
    AddCtrls(m_vTexts);
    AddCtrls(m_vChecks);
    AddCtrls(m_vByteChecks);
    AddCtrls(m_vCombos);
    AddCtrls(m_vButtons);
    OnActivate();
    DataToCtrls();
    // OnActivate has already done this once, but before the checks were loaded. The second pass
    // sees the real ticks.
    UpdateEnables();
    // Set last, so that notifications sent while the controls are being filled do not run
    // UpdateEnables on a half-loaded page.
    m_bInitialised = 1;
}

// Reached from OnInitDialog and each time the tab is selected. A refresh asked for while the page
// was in the background is made up for here, before the enabling that depends on its values.
void cSysPage::OnActivate()
{
    if (m_bRefreshPending)
    {
        Refresh(0);
        m_bRefreshPending = 0;
    }
    UpdateEnables();
}

void cSysPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    // The page's button code runs before the enabling, so a button that alters a control is
    // already reflected in UpdateEnables.
    if (HIWORD(wParam) == BN_CLICKED)
        OnButton(LOWORD(wParam));
    if (m_bInitialised && ChangedCtrlId(wParam))
        UpdateEnables();
    TellStageSheetChanged(this);
}

// Without a window the answer is false, the same as for an unticked box.
bool cSysPage::IsChecked(int nId) const
{
    return m_hWnd && IsDlgButtonChecked(m_hWnd, nId) == BST_CHECKED;
}

// Finds the control by id among the attached ones and stops at the first match. An id that was
// never bound is reported, which shows up a table and a constructor that disagree.
void cSysPage::EnableId(int nId, bool bEnable)
{
    for (cCtrl* pCtrl : m_vCtrls)
        if (pCtrl->m_wId == static_cast<WORD>(nId))
        {
            pCtrl->Enable(bEnable);
            return;
        }
    ReportMissingCtrlId(static_cast<WORD>(nId));
}

// Changes the box on the screen alone; the system data follows when the page is applied.
void cSysPage::ClearCheck(int nId)
{
    if (m_hWnd)
        CheckDlgButton(m_hWnd, nId, BST_UNCHECKED);
}

// ---- page 1 -----------------------------------------------------------------------------------

namespace
{

} // namespace

cSysPage1::cSysPage1(cDlg* pParent, cWindowList* pRegistry) : cSysPageOf(IDD_SYS_PAGE1, pParent, pRegistry, 1)
{
    cSystemData& d = g_SystemData;
    m_vTexts.resize(1);
    m_vTexts[0].m_Bind.Set(1317, &d.m_strTitle, 30, 1);
    const std::pair<int, int*> aChecks[] = {
        {1318, &d.m_nHideObjInPause},   {1319, &d.m_nSymbolImage},      {1349, &d.m_nEvenSpacing},
        {1360, &d.m_nDeathEffectByCmd}, {1357, &d.m_nClear1Up},         {1344, &d.m_nTestFlowAlways},
        {1356, &d.m_nReplayKey},        {1361, &d.m_nInvincibleEffect}, {1362, &d.m_nColorAnime},
    };
    for (const auto& check : aChecks)
        AddCheck(m_vChecks, check.first, check.second);
    AddValue(m_vValues, 1327, 1328, &d.m_nScorePer1Up, 1, 999999);
    AddValue(m_vValues, 1329, 1330, &d.m_nInvincibleEffectSpeed, 1, 32);
    m_vCombos.resize(1);
    m_vCombos[0].m_Bind.Set(IDC_SYS_FONT, &d.m_nFont, g_FontFaceTable.Data(), 0);
    m_Preview.m_Bind.Set(IDC_SYS_FONT_PREVIEW, 430, 19);
}

void cSysPage1::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cSysPage::OnInitDialog(wParam, lParam);
    // The preview is attached after the base has finished, so the first drawing has to be asked
    // for here, once its surface can exist.
    AddCtrl(m_Preview);
    OnPaint();
}

void cSysPage1::UpdateEnables()
{
    if (!m_hWnd)
        return;
    // The score per 1UP matters only with check 1357, and the effect speed only with check 1361.
    EnableId(1327, IsChecked(1357));
    EnableId(1329, IsChecked(1361));
}

void cSysPage1::OnPaint()
{
    cCtrlBitmap& picture = m_Preview.m_Ctrl;
    cBitmap& surface = picture.m_Surface;
    // m_bInitialised keeps out messages from before the loading and after the destruction. The
    // test of the DC covers the short time when the page is ready but the preview is not yet
    // attached.
    if (!m_bInitialised || !surface.m_hDC)
        return;
    // Wiping the surface first removes the sample of the previous face, which may have been wider.
    surface.Fill(RGB(255, 255, 255));
    int nFace = m_vCombos[0].m_Ctrl.GetData();
    // The game takes a stored position outside the table as its default face.
    if (nFace < 0 || nFace >= g_FontFaceTable.Count())
        nFace = FONT_FACE_DEFAULT;
    if (surface.CreateFont(g_FontFaceTable.At(nFace), 0, 16))
        surface.DrawText(0, 0, "abc ABC あいう 剣弾魔龍", RGB(0, 0, 0), TRANSPARENT);
    if (picture.m_WindowDc.m_hDC)
        BitBlt(picture.m_WindowDc.m_hDC, 0, 0, surface.m_nWidth, surface.m_nHeight, surface.m_hDC, 0, 0,
               SRCCOPY);
}

// ---- page 2 -----------------------------------------------------------------------------------

namespace
{

struct cModeRow
{
    int m_nLives, m_nLivesSpin, m_nInfinite, m_nRankingOn;
    int m_anCriteria[RANKCRIT_COUNT];
};
// The row number is the mode's index in m_vnInitLives, m_vnInfiniteLives and m_vRanking, so
// swapping rows would swap the settings of two modes. Criteria ids are not consecutive and stand
// in the order of the stored flags.
constexpr cModeRow kModeRows[3] = {
    {1321, 1322, 1327, 1325, {1326, 1323, 1324, 1350, 1351}},
    {1330, 1331, 1328, 1335, {1332, 1333, 1334, 1352, 1353}},
    {1337, 1338, 1344, 1342, {1339, 1340, 1341, 1354, 1355}},
};

} // namespace

cSysPage2::cSysPage2(cDlg* pParent, cWindowList* pRegistry) : cSysPageOf(IDD_SYS_PAGE2, pParent, pRegistry, 1)
{
    cSystemData& d = g_SystemData;
    for (int nMode = 0; nMode < 3; ++nMode)
    {
        const cModeRow& row = kModeRows[nMode];
        AddValue(m_vValues, row.m_nLives, row.m_nLivesSpin, SysElement(d.m_vnInitLives, nMode), 1, 99);
        AddCheck(m_vChecks, row.m_nInfinite, SysElement(d.m_vnInfiniteLives, nMode));
        cSysFlagSet& ranking = *SysElement(d.m_vRanking, nMode);
        AddCheck(m_vChecks, row.m_nRankingOn, &ranking.m_nRankingOn);
        // Brought to full length before the loop takes addresses inside it. Missing flags start at
        // 0, and a longer list is left as it is.
        if (ranking.m_bbCriteria.Count() < RANKCRIT_COUNT)
            ranking.m_bbCriteria.resize(RANKCRIT_COUNT, 0);
        for (int i = 0; i < RANKCRIT_COUNT; ++i)
            AddCheck(m_vByteChecks, row.m_anCriteria[i], ranking.m_bbCriteria.PtrAt(i));
    }
    AddValue(m_vValues, 1336, 1343, &d.m_nChallengeWorlds, 1, 99);
    const std::pair<int, int*> aChecks[] = {
        {1320, &d.m_nStoryShareLives},       {1356, &d.m_nStoryMapAfterDeath},
        {1358, &d.m_nStoryLivesOnMap},       {1345, &d.m_nStoryHighScore},
        {1346, &d.m_nStoryTotalScore},       {1349, &d.m_nStoryResetOnReturn},
        {1361, &d.m_nStoryRetryInPause},     {1363, &d.m_nStoryMapInPause},
        {1329, &d.m_nChallengeAllWorlds},    {1347, &d.m_nChallengeHighScore},
        {1348, &d.m_nChallengeTotalScore},   {1357, &d.m_nChallengeResetOnDeath},
        {1362, &d.m_nChallengeRetryInPause}, {1359, &d.m_nFreeResetOnDeath},
        {1360, &d.m_nTestResetOnDeath},
    };
    for (const auto& check : aChecks)
        AddCheck(m_vChecks, check.first, check.second);
}

void cSysPage2::UpdateEnables()
{
    if (!m_hWnd)
        return;
    for (const cModeRow& row : kModeRows)
    {
        EnableId(row.m_nLives, !IsChecked(row.m_nInfinite));
        const bool bRanking = IsChecked(row.m_nRankingOn);
        for (int nId : row.m_anCriteria)
            EnableId(nId, bRanking);
    }
    // Without shared lives there is nothing to return with or to show: both are turned off.
    const bool bShare = IsChecked(1320);
    // This also runs right after loading, so a file with sharing off but either flag on shows both
    // unticked. Ticking 1320 again does not bring them back.
    if (!bShare)
    {
        ClearCheck(1356);
        ClearCheck(1358);
    }
    EnableId(1356, bShare);
    EnableId(1358, bShare);
}

// ---- cSystemSheet -----------------------------------------------------------------------------

cSystemSheet::cSystemSheet(int nMode, cDlg* pParent, cWindowList* pRegistry, cPropSheet** ppHolder)
    : cPropSheet(nMode, pParent, pRegistry), m_pParentDlg(pParent)
{
    m_pRegistryKey = this;
    if (pRegistry)
        pRegistry->AddSheet(static_cast<cPropSheet*>(this), ppHolder);
}

cSystemSheet::~cSystemSheet()
{
    // The sheet owns its pages. Deleting one destroys its window while the class's s_pInstance
    // still points to it, so WM_DESTROY reaches DlgProc. Slots left null by a failed Create are
    // harmless to delete.
    for (cSysPage*& pPage : m_pPages)
    {
        delete pPage;
        pPage = nullptr;
    }
}

void cSystemSheet::Create()
{
    cDlg* pOwner = m_pParentDlg;
    cWindowList* pList = m_pRegistry;
    m_pPages[0] = new (std::nothrow) cSysPage1(pOwner, pList);
    m_pPages[1] = new (std::nothrow) cSysPage2(pOwner, pList);
    m_pPages[2] = new (std::nothrow) cSysPage3(pOwner, pList);
    m_pPages[3] = new (std::nothrow) cSysPage4(pOwner, pList);
    m_pPages[4] = new (std::nothrow) cSysPage5(pOwner, pList);
    m_pPages[5] = new (std::nothrow) cSysPage6(pOwner, pList);
    m_pPages[6] = new (std::nothrow) cSysPage7(pOwner, pList);
    m_pPages[7] = new (std::nothrow) cSysPage8(pOwner, pList);
    // All pages are checked before the first is added, so the sheet never gets an incomplete set.
    // Those already made stay in m_pPages for the destructor.
    for (cSysPage* pPage : m_pPages)
        if (!pPage)
        {
            OutOfMemory();
            return;
        }
    for (cSysPage* pPage : m_pPages)
        AddPage(pPage);
    cPropSheet::Create();
    if (m_hSheet)
        SetWindowTextA(m_hSheet, "システムの設定");
}

void cSystemSheet::ApplyAll(bool bNewPress)
{
    if (bNewPress)
        m_bSaveFailureShown = 0;
    // A page whose tab was never opened has no window and is passed over, so its data stays as
    // loaded. Each owning page with a window calls this: with pages 1 and 7 opened, one press
    // makes four Apply calls per page and two saves.
    for (int nRound = 0; nRound < 2; ++nRound)
        for (cSysPage* pPage : m_pPages)
            if (pPage && pPage->m_hWnd)
                pPage->Apply();
    const char* pszPath = g_lpszPath[PATH_SYSTEM];
    // The values stay in memory whatever the disk does; the user hears of a failure once per press.
    if (!g_SystemData.Save(pszPath) && !m_bSaveFailureShown)
    {
        m_bSaveFailureShown = 1;
        ErrorBox("%s の保存に失敗しました！", pszPath);
    }
}

void OpenSystemSheet(cDlg* pOwner, cPropSheet*& rpSlot)
{
    cWindowList* pRegistry = pOwner ? pOwner->m_pRegistry : nullptr;
    // The old sheet must go before new pages are built, because each page class routes its
    // messages through a single s_pInstance that the new page takes over.
    DestroyHeldSheet(rpSlot);
    if (pRegistry)
    {
        pRegistry->ShowAll(false);
        pRegistry->EnableAll(false);
    }
    auto* pSheet = new (std::nothrow) cSystemSheet(1, pOwner, pRegistry, &rpSlot);
    if (!pSheet)
    {
        OutOfMemory();
        return;
    }
    // The slot is filled before Create, so the caller's holder already names the sheet while its
    // windows come up.
    rpSlot = pSheet;
    pSheet->Create();
}
