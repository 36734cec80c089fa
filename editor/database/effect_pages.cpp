/*
 * Implements the effect page with its frame dialog, and one template page that serves both
 * character and screen effects. The effect page binds its controls to the detail record, and the
 * frame dialog edits a frame inside that same detail. The template page takes its kind names,
 * notes, labels, ranges and defaults from a cEffectKinds table. Whenever the kind or the record
 * changes, ApplyKind fits the five parameter edits to that table.
 */
#include "editor/database/effect_pages.h"

#include "editor/controls/dlg_ids.h"
#include "editor/database/database_wnd.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/database.h"
#include "vocab/effect_tables.h"

#include <cstdio>

namespace
{

// The three arrays run in parallel: index p names one parameter's edit, spin and label, so p = 3
// is 1169, 1058 and 1168.
constexpr int kParamIds[EFFECT_PARAMS] = {1160, 1161, 1162, 1169, 1171};
constexpr int kParamSpinIds[EFFECT_PARAMS] = {1163, 1164, 1057, 1058, 1059};
constexpr int kLabelIds[EFFECT_PARAMS] = {1165, 1166, 1167, 1168, 1170};
// Parameter 4 of the colour kind is the palette entry.
constexpr int kColourParam = 3;

} // namespace

// The last value is the kind that shows the colour sample. The screen effects pass 0, which turns
// the sample off throughout the template page.
const cEffectKinds g_CharaEffectKinds{&CharaEffectKindNames, &CharaEffectKindNote, &CharaEffectParam, 13};
const cEffectKinds g_ScrEffectKinds{&ScrEffectKindNames, &ScrEffectKindNote, &ScrEffectParam, 0};

// ---- cDlgEffect ------------------------------------------------------------------------------

cDlgEffect::cDlgEffect(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vEffect, kListSetupEffect, 2)
{
    // The bindings point into m_Detail. Selecting another record assigns over m_Detail instead of
    // replacing the object, so these pointers stay good for the page's life.
    m_Path.m_Bind.Set(IDC_DB_PATH, &m_Detail.m_strPath, MAX_PATH, 0);
    m_vSizes.resize(2);
    m_vSizes[0].m_Bind.Set(IDC_EFFECT_WIDTH, &m_Detail.m_nWidth, 1, 640, 11212, 1);
    m_vSizes[1].m_Bind.Set(IDC_EFFECT_HEIGHT, &m_Detail.m_nHeight, 1, 480, 11166, 1);
    m_vChecks.resize(2);
    m_vChecks[0].m_Bind.Set(IDC_DB_NAME_FROM_FILE, &m_Detail.m_nNameFromFile);
    m_vChecks[1].m_Bind.Set(IDC_EFFECT_ENLARGE, &m_Detail.m_nAllowEnlarge);
    // The frames are edited in the detail itself: every frame edit is in the record at once.
    kListSetupEffectFrame.Bind(m_Frames.m_Bind, nullptr, &m_Detail.m_vFrame, nullptr, &FrameLine);
    // The base constructor has already added the count button; the base's OnInitDialog attaches
    // the whole vector after AttachOwn.
    m_vButtons.emplace_back();
    m_vButtons.back().m_Bind.SetId(IDC_DB_BROWSE);
}

void cDlgEffect::FrameLine(std::string& str, int, const cEdEffectFrame* pRecord)
{
    char szLine[32];
    // Frame 3 with time 10 reads "3-10". Two ints of any size fit the buffer: 23 characters and
    // the terminator at most.
    std::snprintf(szLine, sizeof szLine, "%d-%d", pRecord->m_nFrame, pRecord->m_nTime);
    str = szLine;
}

// Runs inside the base's OnInitDialog before DataToCtrls, so the controls attached here receive
// the first record's values.
void cDlgEffect::AttachOwn()
{
    AddListCtrl(m_Frames);
    kListSetupEffectFrame.SetUpIds(m_Frames.m_Ctrl);
    AddCtrls(m_vSizes);
    AddCtrl(m_Path);
    AddCtrls(m_vChecks);
}

void cDlgEffect::AfterSelectFirst()
{
    m_Frames.m_Ctrl.SelectOnly(0, 0);
}

void cDlgEffect::SyncName()
{
    SyncNameWithPath(m_hWnd, m_Name.m_Ctrl, IDC_DB_PATH, IDC_DB_NAME_FROM_FILE);
}

cDlgEffect::eOwn cDlgEffect::OwnCommand(WPARAM wParam)
{
    if (LOWORD(wParam) == IDC_DB_BROWSE)
        return Browse(wParam, m_Path.m_Ctrl, "bmp\\effect\\", "ビットマップの選択", kBitmapFilter, "bmp");
    static constexpr cPartCtrls kFrameCtrls{IDC_EFFECT_FRAMES, IDC_EFFECT_EDIT, IDC_EFFECT_INSERT,
                                            IDC_EFFECT_DELETE, IDD_DB_EFFECT_FRAME};
    // For a control outside the frame list this gives kOwnNone, and the base goes on to the record
    // list's keys and menu commands.
    return PartCommand(wParam, m_Frames.m_Ctrl, m_pFrameDlg, kFrameCtrls);
}

// ---- cDlgEffectAnime -------------------------------------------------------------------------

cEdEffectFrame* EffectFrameAtCaret()
{
    if (!g_pMainWnd)
        return nullptr;
    auto* pWnd = dynamic_cast<cDatabaseWnd*>(g_pMainWnd->m_pDatabaseWnd);
    if (!pWnd || !pWnd->m_pEffect)
        return nullptr;
    cDlgEffect& page = *pWnd->m_pEffect;
    // The pointer leads into the page detail's frame vector, so it holds only while that vector is
    // neither resized nor reassigned.
    return PartAtCaret(page.m_Frames.m_Ctrl, page.m_Detail.m_vFrame);
}

cDlgEffectAnime::cDlgEffectAnime(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry,
                                 cCtrl* pAnchor, int bCentre)
    : cPartDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre)
{
    // DialogProc is static and finds the object through this pointer, so it must be set before the
    // window is created.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    m_pFrame = EffectFrameAtCaret();
    m_bBound = m_pFrame ? 1 : 0;
    // Without a frame m_vEdits stays empty and m_bBound stays 0, so OK has nothing to write and
    // ends with 0.
    if (!m_pFrame)
        return;
    m_vEdits.resize(2);
    m_vEdits[0].m_Bind.Set(1202, &m_pFrame->m_nFrame, 0, 640, 1203, 1);
    m_vEdits[1].m_Bind.Set(1204, &m_pFrame->m_nTime, 0, 999, 1205, 1);
}

cDlgEffectAnime::~cDlgEffectAnime()
{
    // The window goes first, while s_pInstance still routes its last messages here. The test below
    // keeps a newer dialog's pointer from being cleared.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cDlgEffectAnime::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cDlgEffectAnime::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_DB_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    if (!m_pFrame)
        return;
    AddCtrls(m_vEdits);
    DataToCtrls();
}

// ---- the parameter effect pages --------------------------------------------------------------

template <class P, class T>
cDbParamEffectPage<P, T>::cDbParamEffectPage(int nTemplateId, cDlg* pParent, int nKind,
                                             cWindowList* pRegistry, cVector<T>& rvDb,
                                             const cListSetup& setup, const cEffectKinds& kinds)
    : cBase(nTemplateId, pParent, nKind, pRegistry, rvDb, setup, 2), m_Kinds(kinds)
{
    m_Kind.m_Bind.Set(IDC_KIND, &this->m_Detail.m_nKind, m_Kinds.m_pNames->Data(), 1);
    m_vParams.resize(EFFECT_PARAMS);
    // 0 to 9999 is only the starting range; ApplyKind narrows it to the limits of the kind.
    for (int p = 0; p < EFFECT_PARAMS; ++p)
        m_vParams[static_cast<size_t>(p)].m_Bind.Set(kParamIds[p], &this->m_Detail.m_nParam[p], 0, 9999,
                                                     kParamSpinIds[p], 1);
    // One more than the parameters: the slot at index EFFECT_PARAMS holds the kind's note.
    m_vStatics.resize(EFFECT_PARAMS + 1);
    for (int p = 0; p < EFFECT_PARAMS; ++p)
        m_vStatics[static_cast<size_t>(p)].m_Bind.SetId(kLabelIds[p]);
    m_vStatics[EFFECT_PARAMS].m_Bind.SetId(IDC_KIND_NOTE);
    m_Colour.m_Bind.Set(IDC_COLOUR_SAMPLE, 32, 32);
}

template <class P, class T> void cDbParamEffectPage<P, T>::AttachOwn()
{
    this->AddCtrl(m_Kind);
    this->AddCtrls(m_vParams);
    this->AddCtrls(m_vStatics);
    if (m_Kinds.m_nColourKind)
        this->AddCtrl(m_Colour);
}

template <class P, class T> int cDbParamEffectPage<P, T>::ShownKind() const
{
    // Kinds count from 1. Before the combo has a window, or for a code past the last name, the
    // result is 0, which callers treat as no kind.
    const int nKind = m_Kind.m_Ctrl.m_hWnd ? m_Kind.m_Ctrl.GetData() : 0;
    return nKind >= 1 && nKind <= m_Kinds.m_pNames->Count() ? nKind : 0;
}

template <class P, class T> void cDbParamEffectPage<P, T>::ApplyKind(bool bSetRanges, bool bReset)
{
    // Fits the page to the shown kind. bSetRanges also applies the kind's limits to the edits;
    // bReset also loads its defaults, which only a command from the kind combo asks for.
    const int nKind = ShownKind();
    // A kind outside the table (a damaged file) shows nothing to edit, and its values stay as they
    // are until a kind is picked.
    m_vStatics[EFFECT_PARAMS].m_Ctrl.SetText(nKind ? m_Kinds.m_pfnNote(nKind) : "");
    for (int p = 0; p < EFFECT_PARAMS; ++p)
    {
        const cParamLabel& label = m_Kinds.m_pfnParam(nKind, p);
        cCtrlEditVal<int>& edit = m_vParams[static_cast<size_t>(p)].m_Ctrl;
        m_vStatics[static_cast<size_t>(p)].m_Ctrl.SetText(nKind ? label.m_pszLabel : "");
        // An empty label marks a parameter the kind does not use, so its edit is disabled.
        edit.Enable(nKind && label.m_pszLabel[0] != '\0');
        if (bSetRanges && nKind)
        {
            edit.SetRange(label.m_nMin, label.m_nMax);
            edit.Revalidate();
        }
    }
    if (m_Kinds.m_nColourKind)
    {
        m_Colour.m_Ctrl.Show(nKind == m_Kinds.m_nColourKind);
        if (nKind == m_Kinds.m_nColourKind)
            DrawColourSample();
    }
    // Defaults are loaded only on a real change of kind. Going from 2 to 5 resets the parameters,
    // while a further combo notification with 5 still selected keeps what the user typed. -1
    // stands for no kind remembered yet. This follows the range step, so the defaults go in under
    // the new kind's limits.
    if (bReset && nKind && m_cRememberedKind != -1 && m_cRememberedKind != nKind)
        for (int p = 0; p < EFFECT_PARAMS; ++p)
            m_vParams[static_cast<size_t>(p)].m_Ctrl.SetValue(m_Kinds.m_pfnParam(nKind, p).m_nDefault);
    // Remembered on record changes too, so moving to a record of another kind does not count as a
    // change at the next combo command.
    m_cRememberedKind = static_cast<signed char>(nKind);
}

template <class P, class T> void cDbParamEffectPage<P, T>::WidenRanges()
{
    for (auto& param : m_vParams)
        param.m_Ctrl.SetRange(-9999, 9999);
}

template <class P, class T> void cDbParamEffectPage<P, T>::OnRecordChange()
{
    // The edits still carry the previous record's limits. Opening them first lets the new record's
    // values be shown without being held to those; ApplyKind then sets the proper range.
    WidenRanges();
    this->RefreshExcept(0, &this->m_List.m_Ctrl);
    if (this->m_bInit)
        ApplyKind(true, false);
}

template <class P, class T>
typename cDbParamEffectPage<P, T>::eOwn cDbParamEffectPage<P, T>::OwnCommand(WPARAM wParam)
{
    if (LOWORD(wParam) != IDC_KIND)
        return cBase::kOwnNone;
    // This runs before the base stores the detail, so defaults loaded here reach the record in the
    // same command.
    if (this->m_bInit)
        ApplyKind(true, true);
    return cBase::kOwnDone;
}

template <class P, class T> void cDbParamEffectPage<P, T>::DrawColourSample()
{
    if (!this->m_bInit || !m_Kinds.m_nColourKind || ShownKind() != m_Kinds.m_nColourKind)
        return;
    cCtrlBitmap& picture = m_Colour.m_Ctrl;
    cBitmap& surface = picture.m_Surface;
    if (!surface.m_hDC)
        return;
    // Read from the edit's text, so the sample follows typing before it is stored. The palette
    // index is held to 0 to 255: 300 shows entry 255.
    int nEntry = m_vParams[kColourParam].m_Ctrl.ParseText();
    nEntry = nEntry < 0 ? 0 : nEntry > 255 ? 255 : nEntry;
    const RGBQUAD& colour = m_Pal[nEntry];
    // FillRGB takes the bytes in blue, green, red order.
    const BYTE bgr[3] = {colour.rgbBlue, colour.rgbGreen, colour.rgbRed};
    surface.FillRGB(bgr);
    // The filled surface is copied to the window at once, without waiting for a paint message.
    if (picture.m_WindowDc.m_hDC)
        BitBlt(picture.m_WindowDc.m_hDC, 0, 0, surface.m_nWidth, surface.m_nHeight, surface.m_hDC, 0, 0,
               SRCCOPY);
}

// The template's bodies are in this source file, so both page classes are instantiated here for
// the other sources to link against.
template class cDbParamEffectPage<cDlgCharaEffect, cEdCharaEffect>;
template class cDbParamEffectPage<cDlgScrEffect, cEdScrEffect>;

cDlgCharaEffect::cDlgCharaEffect(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbParamEffectPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vCharaEffect,
                         kListSetupCharaEffect, g_CharaEffectKinds)
{
}

int cDlgCharaEffect::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = cDbParamEffectPage::DlgProc(hWnd, uMsg, wParam, lParam);
    // Repaints after each message while the window exists; the two destruction messages are left
    // out because the window is going away.
    if (uMsg != WM_DESTROY && uMsg != WM_NCDESTROY && m_hWnd)
        OnPaint();
    return nResult;
}

cDlgScrEffect::cDlgScrEffect(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbParamEffectPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vScrEffect, kListSetupScrEffect,
                         g_ScrEffectKinds)
{
}
