// The control framework's test owner: a dialog that edits one record through a control of every
// bound kind, made as the editor's record dialogs are made: the entries are built in the
// constructor, registered when the window is initialised, shown, and then the ready flag is set;
// a command runs the base dispatch, then the dialog's own commands, then the apply when it changed
// a bound value.
#pragma once

#include "common/dlg.h"
#include "common/window_list.h"
#include "editor/controls/ctrl_tables.h"

#include "data/controls_res.h"

#include <windows.h>

#include <functional>
#include <string>

namespace ctrltest
{

// The record the dialog edits.
struct cTestRecord
{
    int m_nCount = 5;                 // value edit, 1 ... 999, step 1
    short m_sLevel = 100;             // value edit, 0 ... 32767, step 100
    char m_cSmall = 3;                // value edit, -50 ... 50, step 1
    double m_dSpeed = 1.5;            // value edit, -10 ... 10, step 0.25
    char m_cKind = 0;                 // combo of three texts, offset -1
    short m_sVar = 1;                 // combo of the variable name lines, offset 1
    int m_nMode = 2;                  // combo of four texts, offset 0
    int m_bFlag = 1;                  // check box
    signed char m_byFlag = 0;         // three-state check box
    std::string m_strName = "なまえ"; // text, at most 10 bytes
    int m_nLight = 128;               // slider with display, 0 ... 255
    int m_nAlone = 40;                // slider alone, 0 ... 100
};

inline const char* const kKindTexts[] = {"小", "中", "大", ""};
inline const char* const kModeTexts[] = {"なし", "歩く", "走る", "飛ぶ", ""};

class cOwnerDlg : public cDlg
{
public:
    // Another template (the lists' dialogs) binds none of the record's controls: its owner adds its
    // own entries from m_OnInit and routes its commands through m_OnCommand.
    cOwnerDlg(cTestRecord& record, cWindowList* pRegistry, const cVector<std::string>& varLines,
              int nTemplateId = IDD_CTRL_OWNER)
        : cDlg(nTemplateId, nullptr, 0, pRegistry), m_vVarLines(varLines)
    {
        s_pInstance = this;
        m_pfnClassProc = &Proc;
        if (nTemplateId == IDD_CTRL_OWNER)
            BindRecord(record);
    }

    void BindRecord(cTestRecord& record)
    {
        // Every vector gets its final size here: the control list points into them.
        m_vEditInt.resize(1);
        m_vEditInt.At(0).m_Bind.Set(IDC_CTRL_INT, &record.m_nCount, 1, 999, IDC_CTRL_INT_SPIN, 1);
        m_vEditShort.resize(1);
        m_vEditShort.At(0).m_Bind.Set(IDC_CTRL_SHORT, &record.m_sLevel, 0, 32767, IDC_CTRL_SHORT_SPIN, 100);
        m_vEditChar.resize(1);
        m_vEditChar.At(0).m_Bind.Set(IDC_CTRL_CHAR, &record.m_cSmall, -50, 50, IDC_CTRL_CHAR_SPIN, 1);
        m_vEditDouble.resize(1);
        m_vEditDouble.At(0).m_Bind.Set(IDC_CTRL_DOUBLE, &record.m_dSpeed, -10.0, 10.0, IDC_CTRL_DOUBLE_SPIN,
                                       0.25);

        m_vComboChar.resize(1);
        m_vComboChar.At(0).m_Bind.Set(IDC_CTRL_COMBO_CHAR, &record.m_cKind, kKindTexts, -1);
        m_vComboShort.resize(1);
        m_vComboShort.At(0).m_Bind.Set(IDC_CTRL_COMBO_SHORT, &record.m_sVar, &m_vVarLines, 1);
        m_vComboInt.resize(1);
        m_vComboInt.At(0).m_Bind.Set(IDC_CTRL_COMBO_INT, &record.m_nMode, kModeTexts, 0);

        m_vCheck.resize(1);
        m_vCheck.At(0).m_Bind.Set(IDC_CTRL_CHECK_INT, &record.m_bFlag);
        m_vCheckByte.resize(1);
        m_vCheckByte.At(0).m_Bind.Set(IDC_CTRL_CHECK_BYTE, &record.m_byFlag);

        m_vText.resize(1);
        m_vText.At(0).m_Bind.Set(IDC_CTRL_TEXT, &record.m_strName, 10, 0);

        m_vPicture.resize(2);
        m_vPicture.At(0).m_Bind.Set(IDC_CTRL_PICTURE, 0, 0);
        m_vPicture.At(1).m_Bind.Set(IDC_CTRL_PICTURE_SIZED, 64, 48);

        m_vSlider.resize(2);
        m_vSlider.At(0).m_Bind.Set(IDC_CTRL_SLIDER, &record.m_nLight, 0, 255, 30, 1, IDC_CTRL_SLIDER_DISPLAY);
        m_vSlider.At(1).m_Bind.Set(IDC_CTRL_SLIDER_ALONE, &record.m_nAlone, 0, 100, 10, 1, 0);

        m_vScroll.resize(1);
        m_vScroll.At(0).m_Bind.wId = IDC_CTRL_SCROLL;
        m_vScroll.At(0).m_Bind.nMin = 0;
        m_vScroll.At(0).m_Bind.nMax = 20;
        m_vScroll.At(0).m_Bind.nPage = 1;
        m_vScroll.At(0).m_Bind.bRedraw = 1;

        m_vButton.resize(1);
        m_vButton.At(0).m_Bind.SetId(IDC_CTRL_BUTTON);
        m_vStatic.resize(1);
        m_vStatic.At(0).m_Bind.SetId(IDC_CTRL_LABEL);
    }
    ~cOwnerDlg() override
    {
        DestroyIfOpen();
        if (s_pInstance == this)
            s_pInstance = nullptr;
    }

    static INT_PTR CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        return s_pInstance ? s_pInstance->DlgProc(h, u, w, l) : FALSE;
    }

    int DlgProc(HWND h, UINT u, WPARAM w, LPARAM l) override
    {
        const int nResult = WndProc(h, u, w, l);
        switch (u)
        {
            case WM_INITDIALOG:
                return TRUE;
            case WM_APP:
                if (m_OnApp)
                    m_OnApp();
                return TRUE;
            default:
                return nResult;
        }
    }

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override
    {
        cDlg::OnInitDialog(wParam, lParam);
        AddCtrls(m_vEditInt);
        AddCtrls(m_vEditShort);
        AddCtrls(m_vEditChar);
        AddCtrls(m_vEditDouble);
        AddCtrls(m_vComboChar);
        AddCtrls(m_vComboShort);
        AddCtrls(m_vComboInt);
        AddCtrls(m_vCheck);
        AddCtrls(m_vCheckByte);
        AddCtrls(m_vText);
        AddCtrls(m_vPicture);
        AddCtrls(m_vSlider);
        AddCtrls(m_vScroll);
        AddCtrls(m_vButton);
        AddCtrls(m_vStatic);
        Refresh(0);
        m_bReady = 1;
        if (m_OnInit)
            m_OnInit();
    }

    void OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        cDlg::OnCommand(wParam, lParam);
        if (m_OnCommand && m_OnCommand(wParam))
        {
            RestoreListSel();
            return;
        }
        const WORD wId = LOWORD(wParam);
        if (wId == IDOK || wId == IDCANCEL)
        {
            Close(wId == IDOK ? 1 : 0);
            return;
        }
        const WORD wChanged = ChangedCtrlId(wParam);
        if (m_bReady && wChanged)
        {
            ++m_nApplies;
            m_wLastChanged = wChanged;
            CtrlsToData();
        }
        RestoreListSel();
    }

    static inline cOwnerDlg* s_pInstance = nullptr;

    cVector<std::string> m_vVarLines;
    cEditValTable m_vEditInt;
    cEditValShortTable m_vEditShort;
    cEditValByteTable m_vEditChar;
    cEditValDoubleTable m_vEditDouble;
    cComboByteTable m_vComboChar;
    cComboShortTable m_vComboShort;
    cComboTable m_vComboInt;
    cCheckTable m_vCheck;
    cCheckByteTable m_vCheckByte;
    cTextEditTable m_vText;
    cBitmapTable m_vPicture;
    cSliderTable m_vSlider;
    cVector<cCtrlEntry<cCtrlScroll>> m_vScroll;
    cButtonTable m_vButton;
    cStaticTable m_vStatic;

    int m_nApplies = 0;
    WORD m_wLastChanged = 0;
    std::function<void()> m_OnInit;
    std::function<void()> m_OnApp;
    // The dialog's own commands, after the base dispatch; true when one was handled.
    std::function<bool(WPARAM)> m_OnCommand;
};

} // namespace ctrltest
