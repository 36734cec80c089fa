// The system settings sheet "システムの設定": eight pages over the project's system data, applied
// straight into g_SystemData (there is no working copy) and saved to "data\System.dat": general
// switches and the font (248), the play modes (277), stock, sounds, music and bitmap format (249),
// the status window, menus and ranking kinds (250), the terms (251), the "System.ini" keys (272) and
// the compatibility switches (278, 282).
#pragma once

#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "common/prop_sheet.h"
#include "editor/controls/combo.h"
#include "editor/controls/edit_val.h"
#include "common/checked_vector.h"

#include <windows.h>

#include <string>
#include <vector>

class cWindowList;

enum
{
    IDD_SYS_PAGE1 = 248,
    IDD_SYS_PAGE2 = 277,
    IDD_SYS_PAGE3 = 249,
    IDD_SYS_PAGE4 = 250,
    IDD_SYS_PAGE5 = 251,
    IDD_SYS_PAGE6 = 272,
    IDD_SYS_PAGE7 = 278,
    IDD_SYS_PAGE8 = 282,
    // The stage editor's command (its ID_SYSTEM).
    IDM_TOOL_SYSTEM_SETTINGS = 40122,

    IDC_SYS_FONT = 1454,
    IDC_SYS_FONT_PREVIEW = 1076,
};

// Element i of a list of the system data, the list grown to hold it when a file gave it short.
template <class T> T* SysElement(cVector<T>& v, int nIndex)
{
    if (v.Count() <= nIndex)
        v.resize(static_cast<size_t>(nIndex) + 1);
    return v.PtrAt(nIndex);
}

// Bindings appended to a page's vectors before its window exists.
template <class T> void AddCheck(std::vector<cCtrlEntry<cCtrlCheck<T>>>& v, int nId, T* pValue)
{
    v.emplace_back();
    v.back().m_Bind.Set(nId, pValue);
}
template <class T>
void AddValue(std::vector<cCtrlEntry<cCtrlEditVal<T>>>& v, int nId, int nSpin, T* pValue, T min, T max)
{
    v.emplace_back();
    v.back().m_Bind.Set(nId, pValue, min, max, nSpin, 1);
}
inline void AddText(std::vector<cCtrlEntry<cCtrlText>>& v, int nId, std::string* pText, int nMax, int bDbcs)
{
    v.emplace_back();
    v.back().m_Bind.Set(nId, pText, nMax, bDbcs);
}

// What the eight pages share: typed vectors of bound controls, the initialisation, the refresh on
// activation, the command handling and, for pages 1, 2, 7 and 8, the sheet's apply and the close.
class cSysPage : public cDlg
{
public:
    // bOwnsApply: the page answers PSN_APPLY with the sheet's ApplyAll and its destruction brings
    // the editor back (pages 1, 2, 7 and 8).
    cSysPage(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, int bOwnsApply);
    ~cSysPage() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void OnActivate();
    virtual void UpdateEnables() {}
    void Apply() { CtrlsToData(); }

    // The state of a check box of the page; the enabled state of a bound control (its buddy with it).
    bool IsChecked(int nId) const;
    void EnableId(int nId, bool bEnable);
    // A dependent check that its controller turns off is cleared too.
    void ClearCheck(int nId);

    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_vValues;
    std::vector<cCtrlEntry<cCtrlEditVal<unsigned char>>> m_vByteValues;
    std::vector<cCtrlEntry<cCtrlText>> m_vTexts;
    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_vChecks;
    std::vector<cCtrlEntry<cCtrlCheck<unsigned char>>> m_vByteChecks;
    std::vector<cCtrlEntry<cCtrlCombo<int>>> m_vCombos;
    std::vector<cCtrlEntry<cCtrlButton>> m_vButtons;
    int m_bOwnsApply = 0;
    int m_bInitialised = 0;

protected:
    // The page's own buttons, before the enabling runs.
    virtual void OnButton(WORD) {}
};

// The routing of one page class: its live instance and the procedure the sheet gives its window.
template <class P> class cSysPageOf : public cSysPage
{
public:
    cSysPageOf(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, int bOwnsApply)
        : cSysPage(nTemplateId, pParent, pRegistry, bOwnsApply)
    {
        s_pInstance = this;
        m_pfnClassProc = &DialogProc;
    }
    ~cSysPageOf() override
    {
        DestroyIfOpen();
        if (s_pInstance == this)
            s_pInstance = nullptr;
    }
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
    }

    // The page object of the class that lives now (the derived part is not yet built while the
    // base's constructor runs, so the pointer is kept as the base).
    static inline cSysPage* s_pInstance = nullptr;
};

// General: title, switches, the font with its preview, the 1UP score and the invincibility effect.
class cSysPage1 : public cSysPageOf<cSysPage1>
{
public:
    cSysPage1(cDlg* pParent, cWindowList* pRegistry);
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void UpdateEnables() override;
    // The sample text in the face the combo shows now; a position outside the table draws the
    // face the game takes then.
    void OnPaint() override;

    cCtrlEntry<cCtrlBitmap> m_Preview;
};

// The play modes: lives, rankings and the switches of story, challenge and free play.
class cSysPage2 : public cSysPageOf<cSysPage2>
{
public:
    cSysPage2(cDlg* pParent, cWindowList* pRegistry);
    void UpdateEnables() override;
};

// Stock and reset flags, sound effects, menu music, bitmap format.
class cSysPage3 : public cSysPageOf<cSysPage3>
{
public:
    cSysPage3(cDlg* pParent, cWindowList* pRegistry);
    void UpdateEnables() override;

    cVector<std::string> m_vBgmTexts;

protected:
    void OnButton(WORD wId) override;

private:
    void BrowseSound(int nRow);
    void PlaySound(int nRow);
    void PlayMusic(int nRow);
};

// The status window, the three menus, the ranking kinds and the title image.
class cSysPage4 : public cSysPageOf<cSysPage4>
{
public:
    cSysPage4(cDlg* pParent, cWindowList* pRegistry);
    void UpdateEnables() override;
};

// The terms the game prints.
class cSysPage5 : public cSysPageOf<cSysPage5>
{
public:
    cSysPage5(cDlg* pParent, cWindowList* pRegistry);
};

// The "System.ini" keys with their defaults, and the depths of the automatic colour depth.
class cSysPage6 : public cSysPageOf<cSysPage6>
{
public:
    cSysPage6(cDlg* pParent, cWindowList* pRegistry);
};

// The compatibility switches.
class cSysPage7 : public cSysPageOf<cSysPage7>
{
public:
    cSysPage7(cDlg* pParent, cWindowList* pRegistry);
};

class cSysPage8 : public cSysPageOf<cSysPage8>
{
public:
    cSysPage8(cDlg* pParent, cWindowList* pRegistry);
};

class cSystemSheet : public cPropSheet
{
public:
    static constexpr int kPages = 8;

    cSystemSheet(int nMode, cDlg* pParent, cWindowList* pRegistry, cPropSheet** ppHolder);
    ~cSystemSheet() override;

    void Create();
    // Every page's Apply in tab order, twice, then "data\System.dat". The first page starts each
    // press of OK or Apply (bNewPress): a save that fails is told once per press, however many
    // pages run this.
    void ApplyAll(bool bNewPress);

    cDlg* m_pParentDlg = nullptr;
    cSysPage* m_pPages[kPages] = {};
    int m_bSaveFailureShown = 0;
};

// The stage editor's command 40122, as the stage settings open.
void OpenSystemSheet(cDlg* pOwner, cPropSheet*& rpSlot);
