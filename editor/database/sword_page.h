// The sword types (222): a name, the bitmaps for facing left and right, and the positions of a
// stroke, each edited in "ソードの位置" (223).
#pragma once

#include "editor/controls/edit_val.h"
#include "editor/database/db_page.h"
#include "project/db_sword.h"

enum
{
    IDD_DB_SWORD_TYPE = 222,
    IDD_DB_SWORD_POS = 223,
    IDC_SWORD_LEFT = 1208,
    IDC_SWORD_LEFT_BROWSE = 1209,
    IDC_SWORD_RIGHT = 1210,
    IDC_SWORD_RIGHT_BROWSE = 1211,
    IDC_SWORD_EDIT = 1212,
    IDC_SWORD_DELETE = 1213,
    IDC_SWORD_INSERT = 1214,
    IDC_SWORD_POSITIONS = 1215,
    IDC_SWORD_DIRECTION = 1128,
};

class cDlgSwordPos;

class cDlgSwordType : public cDbPage<cDlgSwordType, cEdSwordType>
{
public:
    cDlgSwordType(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);

    void AttachOwn();
    void AfterSelectFirst();
    void EnablingRules();
    eOwn OwnCommand(WPARAM wParam);
    void OwnListCommand(WPARAM wParam) { PartListCommand(m_Positions.m_Ctrl, wParam); }
    void OpenPopup() { OpenPopupWith(m_Positions.m_Ctrl); }

    static void PositionLine(std::string& str, int nIndex, const cEdSwordPos* pRecord);

    std::vector<cCtrlEntry<cCtrlText>> m_vPaths; // 1208, 1210
    cCtrlEntry<cCtrlCheck<int>> m_NameFromFile;
    cCtrlEntry<cListCtrl<cEdSwordPos>> m_Positions;
    cDlgSwordPos* m_pPosDlg = nullptr;
};

// "ソードの位置": the position at the caret of the sword type page's position list, edited in place;
// OK writes the controls into it, Cancel leaves it as it was.
class cDlgSwordPos : public cPartDlg
{
public:
    cDlgSwordPos(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cCtrl* pAnchor,
                 int bCentre);
    ~cDlgSwordPos() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static inline cDlgSwordPos* s_pInstance = nullptr;

    // The position edited; null when the page has no position at its caret.
    cEdSwordPos* m_pPos = nullptr;
    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_vEdits;
    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_vChecks;
    cCtrlEntry<cKeptCombo<int>> m_Direction;
};

// The position at the caret of the open database window's sword type page, or null.
cEdSwordPos* SwordPosAtCaret();
