/*
 * Lets the user edit animations and four-pattern animation sets in two pages of the database
 * sheet, and the frames of one animation in a nested dialog. Each page edits a detail record
 * beside its working list and embeds the same group of sample controls, which choose the graphic
 * that previews are drawn with. The page hands the animation to the frame dialog through
 * g_StageDoc.m_pEditAnime, which must be set before the dialog is constructed and is cleared once
 * it has closed. Frame timing reaches the shared g_AnimPreview as a looping sequence, while the
 * cell itself is drawn into the picture control's surface.
 */
#include "editor/database/anime_pages.h"

#include "common/message_box.h"
#include "common/safe_delete.h"
#include "common/window_list.h"
#include "editor/database/database_wnd.h"
#include "editor/palette/graphic_dlg.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/entry_draw.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/chara_entry.h"
#include "project/database.h"
#include "vocab/palette_tables.h"

#include <cstdio>
#include <new>

namespace
{

// These kinds decide the ranges in cSampleCtrls::Update: start frames run 0 to 19 for kind 1 and 0
// to 239 for kind 4. With another kind the start edit is disabled.
enum
{
    kKindChara = 1,
    kKindSpecial = 4,
};

// A character cell of the kind, number and frame, as the stage view draws a placed character.
void DrawSampleCell(cCtrlBitmap& picture, int nKind, int nNumber, int nFrame)
{
    cBitmap& surface = picture.m_Surface;
    if (!surface.m_hDC)
        return;
    // The surface is reused from one draw to the next, so it is filled before the new cell goes
    // on.
    surface.Fill(0);
    // A temporary record is enough, because DrawCharaCell takes its graphic from a character
    // record; marks and mirroring are switched off so that the bare graphic shows.
    cEdChara chara;
    chara.m_cGraphicKind = static_cast<signed char>(nKind);
    chara.m_sGraphic = static_cast<short>(nNumber);
    chara.m_sGraphicOffset = static_cast<short>(nFrame);
    chara.m_cMarkMode = 0;
    chara.m_sMark = 0;
    chara.m_bMirrorX = 0;
    chara.m_bMirrorY = 0;
    DrawCharaCell(surface, 0, 0, chara, false);
    if (picture.m_WindowDc.m_hDC)
        BitBlt(picture.m_WindowDc.m_hDC, 0, 0, surface.m_nWidth, surface.m_nHeight, surface.m_hDC, 0, 0,
               SRCCOPY);
}

// "一覧": the graphic chooser of the sample's kind; a choice goes into the number edit.
void ChooseSampleGraphic(cDlg& dlg, cSampleCtrls& sample, cCtrl* pAnchor)
{
    // The edit's current number goes in as the chooser's starting value and the same variable
    // brings the choice back; the edit is written only when the chooser returns nonzero.
    short sNumber = sample.Number().ParseText();
    if (OpenGraphicDlgByKind(&sNumber, sample.m_Kind.m_Ctrl.GetData(), &dlg, pAnchor))
        sample.Number().SetValue(sNumber);
}

// Returns null when no button has the id. The pointer leads into the vector, so it holds only
// while the vector isn't resized.
cCtrl* ButtonCtrl(std::vector<cCtrlEntry<cCtrlButton>>& buttons, int nId)
{
    cCtrlEntry<cCtrlButton>* pEntry = FindEntry(buttons, nId);
    return pEntry ? &pEntry->m_Ctrl : nullptr;
}

} // namespace

// Replaces the preview's animations with this one. A frame time of 5 becomes 30 ticks, and an
// anime without frames gives a list holding only the loop entry.
void SetSampleSequence(const cEdAnime& anime)
{
    AnimFrameList frames;
    for (const cEdAnimeFrame& frame : anime.m_vFrame)
    {
        AnimFrameEntry entry;
        entry.m_nPattern = frame.m_nFrame;
        entry.m_nTicks = frame.m_nTime * 6;
        frames.push_back(entry);
    }
    // The loop marker has to be the last entry, after the frames it repeats.
    AnimFrameEntry loop;
    loop.m_nPattern = AnimFrameEntry::kLoop;
    frames.push_back(loop);
    cVector<AnimFrameList> animations;
    animations.push_back(frames);
    g_AnimPreview.SetAnimations(animations);
}

// Gives -1 while the database sheet isn't open, so a comparison with 0 can't mistake a closed
// sheet for its first page. The frame dialog uses that comparison to tell a set's pattern from a
// plain animation.
int DatabaseTab()
{
    if (!g_pMainWnd || !g_pMainWnd->m_pDatabaseWnd || !g_pMainWnd->m_pDatabaseWnd->m_hSheet)
        return -1;
    return g_pMainWnd->m_pDatabaseWnd->GetCurPage();
}

// ---- cSampleCtrls ----------------------------------------------------------------------------

void cSampleCtrls::Bind(cEdAnime& sample)
{
    // The bindings keep pointers into the sample record, which must therefore stay in place as
    // long as the controls are in use. The ranges given here are only initial: Update sets them
    // again from the kind.
    m_Kind.m_Bind.Set(IDC_DB_SAMPLE_KIND, &sample.m_cSampleKind, g_GraphicKindTable.Data(), 0);
    // Gets its final size before Attach, since the dialog's control list points into the vector.
    m_vEdits.resize(2);
    m_vEdits[0].m_Bind.Set(IDC_DB_SAMPLE_NO, &sample.m_sSampleNo, short(1), short(119), IDC_DB_SAMPLE_NO + 1,
                           short(1));
    m_vEdits[1].m_Bind.Set(IDC_DB_SAMPLE_START, &sample.m_sSampleStart, short(0), short(19),
                           IDC_DB_SAMPLE_START + 1, short(1));
    m_Picture.m_Bind.Set(IDC_DB_SAMPLE, 32, 32);
}

void cSampleCtrls::Attach(cDlg& dlg)
{
    dlg.AddCtrl(m_Kind);
    dlg.AddCtrls(m_vEdits);
    dlg.AddCtrl(m_Picture);
}

// Fits the number and start edits to the chosen kind. A range is set before Revalidate each time,
// so that the text is checked against the new limits: a start of 100 fits kind 4 but is out of
// range once the kind becomes 1.
void cSampleCtrls::Update(cDlg& dlg, const cEdAnime* pStored)
{
    const int nKind = m_Kind.m_Ctrl.GetData();
    const HWND hList = GetDlgItem(dlg.m_hWnd, IDC_DB_GRAPHIC_LIST);
    if (nKind == kKindChara || nKind == kKindSpecial)
    {
        Start().Enable(true);
        Start().SetRange(0, nKind == kKindChara ? 19 : 239);
        Start().Revalidate();
    }
    else
        Start().Enable(false);
    if (nKind == kKindSpecial)
    {
        // Record 0 of the special bitmaps has no picture: with none beyond it there is no number to
        // choose, and a range would have its minimum above its maximum.
        const int nMax = g_Database.m_vBmpCharaExc.Count() - 1;
        // Five records give a range of 1 to 4; a single record gives nMax 0 and disables the edit.
        Number().Enable(nMax >= 1);
        if (nMax >= 1)
        {
            // The range is held in shorts, so a larger count is capped at 32767 instead of
            // wrapping to a negative maximum.
            Number().SetRange(1, static_cast<short>(nMax > 32767 ? 32767 : nMax));
            Number().Revalidate();
        }
    }
    else
    {
        Number().Enable(true);
        Number().SetRange(1, 119);
        Number().Revalidate();
    }
    if (hList)
        EnableWindow(hList, nKind != kKindSpecial);
    // The edits may now disagree with the record in the working list. That is only noted here;
    // Follow brings them together later.
    if (pStored &&
        (pStored->m_sSampleNo != Number().ParseText() || pStored->m_sSampleStart != Start().ParseText()))
        m_bStale = 1;
}

// Writes the stored number and start back into the edits after Update has found a difference.
// Without that flag, or with no stored record, the edits stay as they are.
void cSampleCtrls::Follow(const cEdAnime* pStored)
{
    if (!m_bStale)
        return;
    // Cleared before the edits are written, so a flag raised again during those writes isn't lost.
    m_bStale = 0;
    if (!pStored)
        return;
    if (Number().ParseText() != pStored->m_sSampleNo)
        Number().SetValue(pStored->m_sSampleNo);
    if (Start().ParseText() != pStored->m_sSampleStart)
        Start().SetValue(pStored->m_sSampleStart);
}

// nFrame is used as it is: the caller has already added the start frame and any shift.
void cSampleCtrls::Draw(int nFrame)
{
    DrawSampleCell(m_Picture.m_Ctrl, m_Kind.m_Ctrl.GetData(), Number().ParseText(), nFrame);
}

// ---- cDlgAnimeSet ----------------------------------------------------------------------------

cDlgAnimeSet::cDlgAnimeSet(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbAnimatedPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vAnimeSet, kListSetupAnimeSet, 1)
{
    // The sample controls are bound into pattern 0 of the detail: every set the detail takes must
    // have the four patterns, so that assigning one keeps that pattern where it is.
    for (cVector<cEdAnimeSet>* pv : {&g_Database.m_vAnimeSet, &m_vWork})
        for (cEdAnimeSet& set : *pv)
            if (set.m_vAnime.Count() != ANIMESET_STATES)
                set.m_vAnime.resize(ANIMESET_STATES);
    // Must precede m_Sample.Bind below, which keeps pointers into element 0; a later resize could
    // move that element.
    m_Detail.m_vAnime.resize(ANIMESET_STATES);
    // The order matters beyond this constructor: SampleFrame and the frame dialog's DrawPreview
    // both read the fly shift as element 0.
    m_vShifts.resize(3);
    m_vShifts[0].m_Bind.Set(IDC_DB_FLY_SHIFT, &m_Detail.m_nFlyOffset, 0, 999, IDC_DB_FLY_SHIFT + 1, 1);
    m_vShifts[1].m_Bind.Set(IDC_DB_INVINCIBLE_SHIFT, &m_Detail.m_nInvincibleOffset, 0, 999,
                            IDC_DB_INVINCIBLE_SHIFT + 1, 1);
    m_vShifts[2].m_Bind.Set(IDC_DB_BLOCK_SHIFT, &m_Detail.m_nBlockOffset, 0, 999, IDC_DB_BLOCK_SHIFT + 1, 1);
    // The list works directly on the patterns inside the detail record, without a separate source
    // vector or a detail of its own.
    kListSetupAnimeStates.Bind(m_Patterns.m_Bind, nullptr, &m_Detail.m_vAnime, nullptr, &PatternLineText);
    m_Sample.Bind(m_Detail.m_vAnime[0]);
    for (int nId : {IDC_DB_EDIT_PATTERN, IDC_DB_GRAPHIC_LIST})
    {
        m_vButtons.emplace_back();
        m_vButtons.back().m_Bind.SetId(nId);
    }
}

// A pattern named "A" with four frames reads "A ×4". Only the count goes through the fixed buffer,
// so a long name isn't cut.
void cDlgAnimeSet::PatternLineText(std::string& str, int, const cEdAnime* pRecord)
{
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, " ×%d", pRecord->m_vFrame.Count());
    str = pRecord->m_strName + szLine;
}

void cDlgAnimeSet::AttachOwn()
{
    AddCtrls(m_vShifts);
    AddListCtrl(m_Patterns);
    m_Sample.Attach(*this);
}

// Starts the pattern list on its first line, which gives PatternLine a pattern to report.
void cDlgAnimeSet::AfterSelectFirst()
{
    m_Patterns.m_Ctrl.SetCurSel(0, 0);
}

int cDlgAnimeSet::PatternLine() const
{
    return m_Patterns.m_Ctrl.m_hWnd ? m_Patterns.m_Ctrl.GetCurIndex() : -1;
}

// Looks in the working list, not in m_Detail, so that Update can compare the edits with what is
// stored. A set keeps its sample in pattern 0; null means that no valid set is selected.
const cEdAnime* cDlgAnimeSet::StoredSample() const
{
    const int nIndex = m_List.m_Ctrl.m_hWnd ? m_List.m_Ctrl.GetCurIndex() : -1;
    if (nIndex < 0 || nIndex >= m_vWork.Count())
        return nullptr;
    const cEdAnimeSet& set = m_vWork[static_cast<size_t>(nIndex)];
    return set.m_vAnime.empty() ? nullptr : &set.m_vAnime[0];
}

void cDlgAnimeSet::UpdateSample()
{
    m_Sample.Update(*this, StoredSample());
    DrawPreview(0);
}

// With no pattern selected the preview keeps the sequence it had.
void cDlgAnimeSet::AfterTail()
{
    const int nLine = PatternLine();
    if (nLine >= 0 && nLine < m_Detail.m_vAnime.Count())
        SetSampleSequence(m_Detail.m_vAnime[static_cast<size_t>(nLine)]);
}

// The fly shift counts only on the two fly patterns: start 3, shift 20 and nCode 2 give frame 25
// there and frame 5 on the other lines.
int cDlgAnimeSet::SampleFrame(int nCode)
{
    const int nLine = PatternLine();
    const int nFly = nLine == ANIMESET_FLY || nLine == ANIMESET_FLYMOVE ? m_vShifts[0].m_Ctrl.ParseText() : 0;
    return m_Sample.Start().ParseText() + nFly + nCode;
}

// The page's own ids report kOwnDone even for notifications that need no action, so kOwnNone is
// left for ids that aren't handled here.
cDlgAnimeSet::eOwn cDlgAnimeSet::OwnCommand(WPARAM wParam)
{
    const WORD wCode = HIWORD(wParam);
    switch (LOWORD(wParam))
    {
        case IDC_DB_PATTERNS:
            if (wCode == LBN_SELCHANGE)
                m_Patterns.m_Ctrl.SaveSel();
            else if (wCode == LBN_DBLCLK)
                EditPattern();
            return kOwnDone;
        case IDC_DB_EDIT_PATTERN:
            if (wCode == BN_CLICKED)
                EditPattern();
            return kOwnDone;
        case IDC_DB_GRAPHIC_LIST:
            if (wCode == BN_CLICKED)
                ChooseSampleGraphic(*this, m_Sample, ButtonCtrl(m_vButtons, IDC_DB_GRAPHIC_LIST));
            return kOwnDone;
        default:
            return kOwnNone;
    }
}

void cDlgAnimeSet::EditPattern()
{
    const int nLine = PatternLine();
    if (nLine < 0 || nLine >= m_Detail.m_vAnime.Count())
        return;
    cEdAnime& pattern = m_Detail.m_vAnime[static_cast<size_t>(nLine)];
    const cEdAnime& first = m_Detail.m_vAnime[0];
    // The dialog previews with the sample's graphic.
    pattern.m_cSampleKind = first.m_cSampleKind;
    pattern.m_sSampleNo = first.m_sSampleNo;
    pattern.m_sSampleStart = first.m_sSampleStart;
    // The frame dialog's constructor reads its anime from here, so this must be set before the
    // dialog is opened.
    g_StageDoc.m_pEditAnime = &pattern;
    const int nResult =
        m_Patterns.m_Ctrl.OpenFrameDialog(m_pPatternDlg, IDD_DB_ANIME_PATTERN, m_pRegistry, 0, 1);
    g_StageDoc.m_pEditAnime = nullptr;
    // The dialog changed a pattern inside m_Detail; an accepted result still has to be stored from
    // there into the selected set of the working list.
    if (nResult)
        m_List.m_Ctrl.StoreDetail();
}

// The preview is redrawn after each message except the two of destruction. m_hWnd is tested after
// the base call, because handling the message may have ended the window.
int cDlgAnimeSet::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = cDbAnimatedPage::DlgProc(hWnd, uMsg, wParam, lParam);
    if (uMsg != WM_DESTROY && uMsg != WM_NCDESTROY && m_hWnd)
        DrawPreview(0);
    return nResult;
}

void cDlgAnimeSet::OnDestroy()
{
    // The sheet is closing: the music the BGM page previews stops, and the editor's windows come
    // back.
    g_Music.Stop();
    if (g_pMainWnd)
        g_pMainWnd->RefreshAfterEdit();
}

// The property sheet reads the outcome from DWLP_MSGRESULT, while the return value only says that
// the notification was handled. A page outside a database sheet has nothing to save and reports
// success.
bool cDlgAnimeSet::OnApplyNotify(HWND hWnd)
{
    auto* pSheet = dynamic_cast<cDatabaseWnd*>(m_pSheet);
    const bool bSaved = !pSheet || pSheet->Apply();
    // A save that failed keeps the sheet open with the edits, after its own message.
    SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, bSaved ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
    return true;
}

// ---- cDlgAnime -------------------------------------------------------------------------------

cDlgAnime::cDlgAnime(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbAnimatedPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vAnime, kListSetupAnime, 2)
{
    // Here the detail is itself the anime that holds the sample fields, so no pattern lies between
    // as on the set page.
    m_Sample.Bind(m_Detail);
    for (int nId : {IDC_DB_ANIME_EDIT, IDC_DB_GRAPHIC_LIST})
    {
        m_vButtons.emplace_back();
        m_vButtons.back().m_Bind.SetId(nId);
    }
}

void cDlgAnime::AttachOwn()
{
    m_Sample.Attach(*this);
}

const cEdAnime* cDlgAnime::StoredSample() const
{
    const int nIndex = m_List.m_Ctrl.m_hWnd ? m_List.m_Ctrl.GetCurIndex() : -1;
    return nIndex >= 0 && nIndex < m_vWork.Count() ? &m_vWork[static_cast<size_t>(nIndex)] : nullptr;
}

void cDlgAnime::UpdateSample()
{
    m_Sample.Update(*this, StoredSample());
}

void cDlgAnime::AfterTail()
{
    SetSampleSequence(m_Detail);
}

cDlgAnime::eOwn cDlgAnime::OwnCommand(WPARAM wParam)
{
    const WORD wCode = HIWORD(wParam);
    switch (LOWORD(wParam))
    {
        case IDC_DB_ANIME_EDIT:
        {
            // Without a selected animation the click is consumed but opens nothing.
            if (wCode != BN_CLICKED || m_List.m_Ctrl.GetCurIndex() < 0)
                return kOwnDone;
            g_StageDoc.m_pEditAnime = &m_Detail;
            // The registered windows are disabled for as long as the modal dialog runs, and
            // enabled again below even when the dialog couldn't be allocated.
            if (m_pRegistry)
                m_pRegistry->EnableAll(false);
            // The anime pointer must already be set here, as the constructor takes it over.
            m_pPatternDlg = new (std::nothrow) cDlgAnimePattern(IDD_DB_ANIME_PATTERN, this, 1, m_pRegistry,
                                                                ButtonCtrl(m_vButtons, IDC_DB_ANIME_EDIT), 1);
            if (!m_pPatternDlg)
                OutOfMemory();
            else
                m_pPatternDlg->DoModal(0);
            SafeDelete(m_pPatternDlg);
            if (m_pRegistry)
                m_pRegistry->EnableAll(true);
            g_StageDoc.m_pEditAnime = nullptr;
            return kOwnDone;
        }
        case IDC_DB_GRAPHIC_LIST:
            if (wCode == BN_CLICKED)
                ChooseSampleGraphic(*this, m_Sample, ButtonCtrl(m_vButtons, IDC_DB_GRAPHIC_LIST));
            return kOwnDone;
        default:
            return kOwnNone;
    }
}

// ---- cDlgAnimePattern ------------------------------------------------------------------------

cDlgAnimePattern::cDlgAnimePattern(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry,
                                   cCtrl* pAnchor, int bCentre)
    : cDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre)
{
    // DialogProc finds the object through this pointer, so it must be set before the window is
    // created. It holds one dialog at a time.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    m_pAnime = g_StageDoc.m_pEditAnime;
    // Remembered for DrawPreview, which adds the set page's fly shift on the fly patterns.
    if (DatabaseTab() == 0 && cDlgAnimeSet::Instance())
        m_nSetPattern = cDlgAnimeSet::Instance()->PatternLine();
    if (!m_pAnime)
        return;
    if (m_pAnime->m_vFrame.empty())
        m_pAnime->m_vFrame.push_back(cEdAnimeFrame());
    // Inserting, deleting and editing work on this copy; the anime's own frames are bound beside
    // it for the final transfer.
    m_vWork.Assign(m_pAnime->m_vFrame);
    kListSetupAnimeFrame.Bind(m_List.m_Bind, &m_pAnime->m_vFrame, &m_vWork, &m_Frame, &FrameLineText);
    m_vEdits.resize(2);
    m_vEdits[0].m_Bind.Set(IDC_PAT_FRAME, &m_Frame.m_nFrame, 0, 299, IDC_PAT_FRAME + 1, 1);
    m_vEdits[1].m_Bind.Set(IDC_PAT_TIME, &m_Frame.m_nTime, 1, 9999, IDC_PAT_TIME + 1, 1);
    m_RunCmd.m_Bind.Set(IDC_PAT_RUN_CMD, &m_Frame.m_nRunCmd);
    m_Picture.m_Bind.Set(IDC_DB_SAMPLE, 32, 32);
}

cDlgAnimePattern::~cDlgAnimePattern()
{
    // The window goes first, while s_pInstance still routes its last messages to this object.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cDlgAnimePattern::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

// Frame 3 with time 10 reads "3-10", with the run prefix in front when the frame runs commands.
void cDlgAnimePattern::FrameLineText(std::string& str, int, const cEdAnimeFrame* pRecord)
{
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, pRecord->m_nRunCmd ? "実行 %d-%d" : "%d-%d", pRecord->m_nFrame,
                  pRecord->m_nTime);
    str = szLine;
}

void cDlgAnimePattern::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_DB_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    if (!m_pAnime)
        return;
    AddListCtrl(m_List);
    AddCtrls(m_vEdits);
    AddCtrl(m_RunCmd);
    AddCtrl(m_Picture);
    kListSetupAnimeFrame.SetUpIds(m_List.m_Ctrl);
    m_List.m_Ctrl.SelectOnly(0, 1);
    // Frames run commands of animations only, not of an anime set's patterns.
    if (DatabaseTab() == 0)
        m_RunCmd.m_Ctrl.Enable(false);
    DataToCtrls();
    // Set last: filling the controls can send change commands, and until now OnCommand doesn't
    // store them and DrawPreview does nothing.
    m_bInit = 1;
}

void cDlgAnimePattern::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD wChanged = ChangedCtrlId(wParam);
    cDlg::OnCommand(wParam, lParam);
    const WORD wId = LOWORD(wParam);
    if (wId == IDCANCEL || wId == 1001)
    {
        Close(0);
        return;
    }
    // Without an anime nothing was bound, so closing is the only command that works.
    if (!m_pAnime)
        return;
    cListCtrl<cEdAnimeFrame>& list = m_List.m_Ctrl;
    if (wId == 1000)
    {
        // The order carries the data inwards step by step: the edits into m_Frame, m_Frame into
        // the selected line of the working copy, and then the full transfer, which this time
        // includes the list.
        CtrlsToDataExceptLists(*this);
        list.StoreDetail();
        CtrlsToData();
        Close(1);
        return;
    }
    switch (wId)
    {
        case IDC_PAT_INSERT:
            if (list.InsertItem())
                RefreshExcept(wParam, &list);
            break;
        case IDC_PAT_DELETE:
            if (list.DeleteItems(-1, 0))
                RefreshExcept(wParam, &list);
            break;
        case IDC_PAT_FRAMES:
            if (HIWORD(wParam) == LBN_SELCHANGE)
            {
                // The new selection is saved before the other controls are refreshed, as they show
                // the selected frame.
                list.SaveSel();
                RefreshExcept(wParam, &list);
            }
            break;
        default:
            if (list.OnAccelCommand(wParam) || list.OnMenuCommand(wParam))
            {
                // An accelerator or menu command may have changed the lines themselves, so the
                // list is filled again before the other controls follow.
                list.Refill();
                RefreshExcept(wParam, &list);
            }
            break;
    }
    // A changed field goes into the working copy at once, so it is already there when another line
    // is selected.
    if (m_bInit && wChanged)
    {
        CtrlsToDataExceptLists(*this);
        list.StoreDetail();
    }
    RestoreListSel();
    DrawPreview();
}

int cDlgAnimePattern::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    cListCtrl<cEdAnimeFrame>& list = m_List.m_Ctrl;
    // Runs after WndProc has seen the message. The menu opens only when the point lies in the list
    // and the list accepts it.
    if (m_pAnime && WantsPopup() && list.m_hPopupMenu && list.HitTest(m_ptPopup) &&
        list.OnContextMenu(m_ptPopup))
        TrackPopupMenu(list.m_hPopupMenu);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            DrawPreview();
            // TRUE lets the system give the keyboard focus to the default control.
            return TRUE;
        case WM_CLOSE:
            Close(0);
            return TRUE;
        default:
            if (m_hWnd)
                DrawPreview();
            return nResult;
    }
}

void cDlgAnimePattern::DrawPreview()
{
    if (!m_bInit || !m_pAnime)
        return;
    int nFly = 0;
    // The shift is read from the set page's edit, and only once that page has finished its own
    // initialisation.
    if ((m_nSetPattern == ANIMESET_FLY || m_nSetPattern == ANIMESET_FLYMOVE) && cDlgAnimeSet::Instance() &&
        cDlgAnimeSet::Instance()->m_bInit)
        nFly = cDlgAnimeSet::Instance()->m_vShifts[0].m_Ctrl.ParseText();
    // The frame comes from the edit, not from the stored list, so a typed number shows at once:
    // start 4, frame 2 and fly shift 30 draw frame 36.
    const int nFrame = m_pAnime->m_sSampleStart + m_vEdits[0].m_Ctrl.ParseText() + nFly;
    DrawSampleCell(m_Picture.m_Ctrl, m_pAnime->m_cSampleKind, m_pAnime->m_sSampleNo, nFrame);
}
