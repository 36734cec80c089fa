// The character data window: a modeless sheet "キャラデータ" whose pages edit a character placed on
// the stage (mode 0), an entry of the stage or the common character palette (modes 1 and 2, stepped
// with ←/→) or the project's default character (mode 3), as the stage document's edit context says.
// Page 1 (140) holds the inheritance, the basics and the appearance conditions, page 2 (200) the
// display and the state, page 3 (143) the abilities, the action condition and the rewards, the flow
// page (201, flow_page.h) the flows.
//
// Every page edits its own copy of the record and hands it to the others when it loses
// activation; only page 1 writes the result back when the sheet applies, so OK on any page writes
// what every page shows. Page 1 also keeps the copy of the palette that ←/→ step through.
#pragma once

#include "common/dlg.h"
#include "editor/palette/entry_page.h"
#include "project/common_palette.h"
#include "project/edit_config.h"
#include "common/prop_sheet.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/list_instances.h"
#include "editor/controls/page_helpers.h"
#include "project/chara_entry.h"

#include <windows.h>

#include <string>

class cWindowList;

enum
{
    IDD_CHARA_PAGE1 = 140,
    IDD_CHARA_PAGE2 = 200,
    IDD_CHARA_PAGE3 = 143,
};

extern const cInheritBoxGroup CharaPage1Groups[9];
extern const cInheritBoxGroup CharaPage2Groups[14];
extern const cInheritBoxGroup CharaPage3Groups[13];

class cCharaDataWnd;

template <> struct cEntryRecordKind<cEdChara>
{
    static cCharaDataWnd* Window() { return g_StageDoc.m_pCharaDataWnd; }
    static cEdChara*& Target() { return g_StageDoc.m_pEditChara; }
    static void Draw(cBitmap& surface, const cEdChara& chara);
    static cVector<cEdChara>& StagePalette() { return g_Stage.m_vCharaPalette; }
    static cVector<cEdChara>& CommonPalette() { return g_CommonPalette.m_vChara; }
    static int& SheetPage() { return g_EditConfig.m_nCharaSheetPage; }
    static constexpr int kLayer = LAYER_CHARA;
    static constexpr void (cStage::*pfnRefreshStage)(const cEntryContext&) = &cStage::RefreshCharaListInherit;
    static constexpr void (cStage::*pfnRefreshCommon)(const cEntryContext&) = &cStage::RefreshCharaInherit;
};
using cCharaPageBase = cRecordPageBase<cEdChara>;

class cCharaPage1 : public cRecordPage1Base<cEdChara>
{
public:
    cCharaPage1(cDlg* pParent, cWindowList* pRegistry);
    ~cCharaPage1() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void Setup(cEdChara* pEntry) override;
    void FillInheritEntries();
    void RunHandlers() override;
    void EnableByControlKind();
    void DrawPreview() override;

    void OnPrev();
    void OnNext();
    void OnInheritPaletteChanged();
    void OnInheritEntryChanged();
    void OnControlKind() { EnableByControlKind(); }
    void OnFacing() { DrawPreview(); }
    void OnNothing() {}

    static inline cCharaPage1* s_pInstance = nullptr;

    cHandlerEntry<cCharaPage1> m_Handlers[7];
};

class cCharaPage2 : public cCharaPageBase
{
public:
    cCharaPage2(cDlg* pParent, cWindowList* pRegistry);
    ~cCharaPage2() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override { DrawPreview(); }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void Setup(cEdChara* pEntry) override;
    void FillLists();
    void RunHandlers() override;
    void OnSetActive() override;
    void EnableByControlKind();
    void DrawPreview();

    void OnPrev() { StepAndRefresh(-1); }
    void OnNext() { StepAndRefresh(1); }
    void OnGraphicKindChanged();
    void OnPreviewField() { DrawPreview(); }
    void OnPickGraphic();
    void OnMarkKindChanged();
    void OnPickMark();
    void OnSightChanged();

    static inline cCharaPage2* s_pInstance = nullptr;

    cCheckUByteTable m_vChecks;
    cEditValByteTable m_vByteEdits;
    cEditValShortTable m_vShortEdits;
    cComboShortTable m_vNameCombos;
    cComboSByteTable m_vSByteCombos;
    cComboUByteTable m_vUByteCombos;
    cVector<std::string> m_vAnimeSetNames;
    cVector<std::string> m_vEffectNames;
    cHandlerEntry<cCharaPage2> m_Handlers[13];

private:
    void StepAndRefresh(int nDelta);
    template <class T> int ComboData(cVector<cCtrlEntry<cCtrlCombo<T>>>& combos, int nId);
};

class cCharaPage3 : public cCharaPageBase
{
public:
    cCharaPage3(cDlg* pParent, cWindowList* pRegistry);
    ~cCharaPage3() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override { DrawInto(1060, m_Work); }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void Setup(cEdChara* pEntry) override;
    void FillEffects();
    void RunHandlers() override;
    void OnSetActive() override;
    void EnableByControlKind();

    void OnPrev() { StepAndRefresh(-1); }
    void OnNext() { StepAndRefresh(1); }
    void OnGroupChanged();
    void OnNothing() {}

    static inline cCharaPage3* s_pInstance = nullptr;

    cCheckUByteTable m_vChecks;
    cEditValByteTable m_vByteEdits;
    cEditValShortTable m_vShortEdits;
    cEditValTable m_vEdits;
    cComboShortTable m_vNameCombos;
    cComboSByteTable m_vSByteCombos;
    cVector<std::string> m_vEffectNames;
    cHandlerEntry<cCharaPage3> m_Handlers[5];

private:
    void StepAndRefresh(int nDelta);
};

class cCharaFlowPage;

class cCharaDataWnd : public cPropSheet
{
public:
    static constexpr int kPageCount = 4;

    // Registered with the window list together with the owner's slot that holds it.
    cCharaDataWnd(int nMode, cDlg* pOwner, cWindowList* pRegistry, cPropSheet** ppSlot);
    ~cCharaDataWnd() override;

    void CreatePages();
    // The record into every page's copy but the source page's (0 to 3).
    void SyncPages(const cEdChara& chara, int nSource);

    cDlg* m_pOwner = nullptr;
    cCharaPage1* m_pPage1 = nullptr;
    cCharaPage2* m_pPage2 = nullptr;
    cCharaPage3* m_pPage3 = nullptr;
    cCharaFlowPage* m_pFlowPage = nullptr;
};

// The condition list the kind selector is centred on while a character or an item is edited: the
// page's or the flow page's (g_pfnEntryCondAnchor, which the pages install).
cCtrl* EntryCondAnchor();

// The opener of the shell's opener table: the character of the stage document's edit context in a
// new window held in the owner's slot.
void OpenCharaWindow(cDlg* pOwner, cPropSheet*& rpSlot);
