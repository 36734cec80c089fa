// The project options sheet "プロジェクトオプション": the general page (193: the default palette
// entries, how test play finds the game program, what saving does with a stage file of an older
// version) and the page of default inheritance (146: the source and the flag set that new palette
// entries and placed entries inherit with, per kind and case). Applying writes "data\PrjOption.dat".
//
// The pages bind the project options themselves; the sheet's Apply copies the controls of every page
// that has a window (a page never shown has none) into them.
#pragma once

#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "common/prop_sheet.h"
#include "editor/controls/combo.h"
#include "project/prj_option.h"

#include <windows.h>

#include <vector>

class cWindowList;

enum
{
    IDD_PRJ_GENERAL = 193,
    IDD_INHERIT_DEF = 146,
    IDC_PRJ_GAME_BROWSE = 1371,
    IDC_PRJ_GAME_PATH = 1372,
    IDC_PRJ_GAME_AUTO = 1373,
    IDC_PRJ_DEF_BLOCK = 1430,
    IDC_PRJ_DEF_CHARA = 1431,
    IDC_PRJ_DEF_ITEM = 1432,
    IDC_PRJ_OLD_VERSION = 1436,
};

// The check boxes of the inheritance page: kind by kind (block, character, item), case by case
// ("ステージ", "コモン→配置", "ステージ→配置"), the rows in flag order; closed by -1.
extern const int g_InheritCheckIds[];
constexpr int kInheritCheckCount = 183;
// The combos of each kind, by case.
extern const int g_InheritComboIds[cPrjOption::KIND_COUNT][cPrjOption::CASE_COUNT];
// The ids before the end mark.
int CountInheritIds(const int* pIds);
// The table holds exactly kInheritCheckCount ids; otherwise the user is told, the report says so and
// the main window goes.
bool CheckInheritIds(const int* pIds);

extern const char* const g_OldVerStageTexts[];
extern const char* const g_InheritCommonTexts[];
extern const char* const g_InheritStageTexts[];

class cPrjGeneralPage : public cDlg
{
public:
    cPrjGeneralPage(cDlg* pParent, cWindowList* pRegistry);
    ~cPrjGeneralPage() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The stored path is used only while the search is off.
    void UpdateEnabling();

    static inline cPrjGeneralPage* s_pInstance = nullptr;

    cCtrlEntry<cCtrlText> m_GamePath;
    cCtrlEntry<cCtrlCheck<int>> m_GameAuto;
    cCtrlEntry<cCtrlCombo<int>> m_OldVersion;
    cCtrlEntry<cCtrlButton> m_Buttons[4]; // 1371, 1430, 1431, 1432
    // The data windows of the default block, character and item.
    cPropSheet* m_pDefDataWnd[3] = {nullptr, nullptr, nullptr};

private:
    void BrowseGame();
    // The data window of the default entry of a kind (0 blocks, 1 characters, 2 items), when the
    // program installed its opener; false without one.
    bool OpenDefaultDataWnd(int nKind);
};

class cInheritDefPage : public cDlg
{
public:
    cInheritDefPage(cDlg* pParent, cWindowList* pRegistry);
    ~cInheritDefPage() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static inline cInheritDefPage* s_pInstance = nullptr;

    // Sized before the window exists and never grown while it does.
    std::vector<cCtrlEntry<cCtrlCheck<unsigned char>>> m_vChecks;
    std::vector<cCtrlEntry<cCtrlCombo<int>>> m_vCombos;
};

class cPrjOptionWnd : public cPropSheet
{
public:
    // Registers with the window list together with the holder that keeps it.
    cPrjOptionWnd(int nMode, cDlg* pParent, cWindowList* pRegistry, cPropSheet** ppHolder);
    ~cPrjOptionWnd() override;

    // Makes the two pages and the modeless sheet.
    void Create();
    // The controls of the pages that have a window into the options, then the file.
    void Apply();

    cDlg* m_pParentDlg = nullptr;
    cPrjGeneralPage* m_pGeneralPage = nullptr;
    cInheritDefPage* m_pInheritPage = nullptr;
};

// The stage editor's opening of the sheet: every registered window hidden and disabled (the closing
// general page brings them back), the previous sheet deleted, a new one made in the holder.
void OpenPrjOptionWnd(cPropSheet*& pHolder, cDlg* pParent, cWindowList* pRegistry);

// What the sheet does when the general page closes (after OK and after Cancel): the stage editor's
// refresh after the project options. Null: nothing; the stage editor sets it.
extern void (*g_pfnAfterProjectOptions)();
