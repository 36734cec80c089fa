/*
 * Ties the fields of the key condition in the edit target to dialog controls. The constructor
 * fills three binding tables, and OnInitDialog registers them with the dialog, loads the controls
 * and then lets commands through. From then on a changed control leads from OnCommand to Refresh,
 * which reads the controls by their table positions, so those positions must match the
 * constructor.
 */
#include "editor/palette/key_cond_dlg.h"

#include "editor/palette/cond_dlgs.h"
#include "project/key_cond.h"
#include "vocab/flow_tables.h"

#include <algorithm>

// The position, not the id, picks the key state: index 10 is combo 1090, between 1107 and 1099, so
// sorting the ids would tie combos to the wrong keys.
const WORD g_KeyCondComboIds[19] = {1089, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1107,
                                    1090, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106};

namespace
{

constexpr int IDC_SHORTEST = 1038;
constexpr int IDC_LONGEST = 1109;
constexpr int IDC_ANY_LENGTH = 1111;
constexpr short kLongestPress = 999;

} // namespace

cKeyCondDlg::cKeyCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre), m_Target(target)
{
    TakeInstance(this);
    // The tables keep addresses of fields inside this record, so it must stay in place while the
    // bindings are in use.
    cKeyCond& key = *m_Target.Record<cKeyCond>();
    m_vEdits.resize(2);
    m_vEdits[0].m_Bind.Set(IDC_SHORTEST, &key.m_sFrameMin, static_cast<short>(1), kLongestPress, 1039,
                           static_cast<short>(1));
    m_vEdits[1].m_Bind.Set(IDC_LONGEST, &key.m_sFrameMax, key.m_sFrameMin, kLongestPress, 1110,
                           static_cast<short>(1));
    m_vChecks.resize(2);
    m_vChecks[0].m_Bind.Set(1108, &key.m_bFrontBack);
    m_vChecks[1].m_Bind.Set(IDC_ANY_LENGTH, &key.m_bInfinite);
    // A damaged record may hold fewer states than keys: a key without its state stays unbound.
    const int nKeys = std::min(key.m_vcKey.Count(), 19);
    // The extra slot after the last key is for the judge combo: index 19 with all 19 keys, index 5
    // if the record holds only 5.
    m_vCombos.resize(static_cast<size_t>(nKeys) + 1);
    for (int i = 0; i < nKeys; ++i)
        m_vCombos[static_cast<size_t>(i)].m_Bind.Set(g_KeyCondComboIds[i], key.m_vcKey.PtrAt(i),
                                                     g_KeyStateTable.Data(), 0);
    m_vCombos[static_cast<size_t>(nKeys)].m_Bind.Set(1112, &key.m_cJudge, g_KeyCondModeTable.Data(), 0);
}

cKeyCondDlg::~cKeyCondDlg()
{
    DropInstance(this);
}

void cKeyCondDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, 1075))
        ShowWindow(hPicture, SW_HIDE);
    AddCtrls(m_vEdits);
    AddCtrls(m_vChecks);
    AddCtrls(m_vCombos);
    DataToCtrls();
    Refresh();
    // Set last, so notifications raised while the controls are being filled do not reach Refresh
    // through OnCommand.
    m_bReady = 1;
}

void cKeyCondDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    if (!OnOkOrCancel(this, wParam) && m_bReady && ChangedCtrlId(wParam))
        Refresh();
}

int cKeyCondDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return EditorDlgProc(this, hWnd, uMsg, wParam, lParam);
}

void cKeyCondDlg::Refresh()
{
    // Showing the longest press again notifies its change, which comes back here.
    if (m_bRefreshing)
        return;
    m_bRefreshing = 1;
    cCtrlEditVal<short>& shortest = m_vEdits[0].m_Ctrl;
    cCtrlEditVal<short>& longest = m_vEdits[1].m_Ctrl;
    // The range has to change before the value is checked again: with 30 as the shortest press,
    // the longest is checked against 30 to 999.
    longest.SetRange(shortest.ParseText(), kLongestPress);
    longest.Revalidate();
    const bool bAnyLength = m_vChecks[1].m_Ctrl.GetCheck() == BST_CHECKED;
    shortest.Enable(!bAnyLength);
    longest.Enable(!bAnyLength);
    m_bRefreshing = 0;
}
