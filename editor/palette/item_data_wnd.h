// The item data window: a modeless sheet "アイテムデータ" whose two pages edit an item placed on the
// stage (mode 0), an entry of the stage or the common item palette (modes 1 and 2, stepped with
// ←/→) or the project's default item (mode 3). Page 1 (202) holds the inheritance, the name, the
// appearance conditions, the offset and the look; page 2 (203) the taking and the effect commands,
// each made in the item command chooser (216).
//
// As in the character window, each page edits its own copy and hands it to the other when it lets
// go; only page 1 writes the result back when the sheet applies.
#pragma once

#include "common/prop_sheet.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/list_instances.h"
#include "editor/controls/page_helpers.h"
#include "editor/palette/entry_page.h"
#include "project/common_palette.h"
#include "project/edit_config.h"
#include "project/item_entry.h"

#include <windows.h>

#include <string>

class cWindowList;

enum
{
    IDD_ITEM_PAGE1 = 202,
    IDD_ITEM_PAGE2 = 203,
};

extern const cInheritBoxGroup ItemPage1Groups[8];
extern const cInheritBoxGroup ItemPage2Groups[5];

class cItemDataWnd;

template <> struct cEntryRecordKind<cEdItem>
{
    static cItemDataWnd* Window() { return g_StageDoc.m_pItemDataWnd; }
    static cEdItem*& Target() { return g_StageDoc.m_pEditItem; }
    static void Draw(cBitmap& surface, const cEdItem& item);
    static cVector<cEdItem>& StagePalette() { return g_Stage.m_vItemPalette; }
    static cVector<cEdItem>& CommonPalette() { return g_CommonPalette.m_vItem; }
    static int& SheetPage() { return g_EditConfig.m_nItemSheetPage; }
    static constexpr int kLayer = LAYER_ITEM;
    static constexpr void (cStage::*pfnRefreshStage)(const cEntryContext&) = &cStage::RefreshItemListInherit;
    static constexpr void (cStage::*pfnRefreshCommon)(const cEntryContext&) = &cStage::RefreshItemInherit;
};
using cItemPageBase = cRecordPageBase<cEdItem>;

class cItemPage1 : public cRecordPage1Base<cEdItem>
{
public:
    cItemPage1(cDlg* pParent, cWindowList* pRegistry);
    ~cItemPage1() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void Setup(cEdItem* pEntry) override;
    void RunHandlers() override;
    void DrawPreview() override;

    void OnPrev() { StepPage1(-1); }
    void OnNext() { StepPage1(1); }
    void OnInheritPalette();
    void OnInheritEntry() { ApplyInheritNow(); }
    void OnGraphicKind();
    void OnPreviewField() { DrawPreview(); }
    void OnGraphicList();
    void OnMarkMode();
    void OnMarkList();

    static inline cItemPage1* s_pInstance = nullptr;

    cHandlerEntry<cItemPage1> m_Handlers[11];
};

class cItemPage2 : public cItemPageBase
{
public:
    cItemPage2(cDlg* pParent, cWindowList* pRegistry);
    ~cItemPage2() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override { DrawInto(1060, m_Work); }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void Setup(cEdItem* pEntry) override;
    void RunHandlers() override;
    void OnSetActive() override;

    void OnPrev() { StepAndRefresh(-1); }
    void OnNext() { StepAndRefresh(1); }
    void OnSound() {}

    static inline cItemPage2* s_pInstance = nullptr;

    cCmdListEntry m_CmdList;
    cVector<cEdCmd> m_vCmdWork;
    cCheckUByteTable m_vChecks;
    cComboShortTable m_vNameCombos;
    cComboSByteTable m_vSByteCombos;
    cComboUByteTable m_vUByteCombos;
    cVector<std::string> m_vSoundNames;
    cHandlerEntry<cItemPage2> m_Handlers[3];

private:
    void StepAndRefresh(int nDelta);
    void EditCommand(bool bNew);
};

class cItemDataWnd : public cPropSheet
{
public:
    static constexpr int kPageCount = 2;

    cItemDataWnd(int nMode, cDlg* pOwner, cWindowList* pRegistry, cPropSheet** ppSlot);
    ~cItemDataWnd() override;

    void CreatePages();
    // Source 0 copies the record into page 2's copy, source 1 into page 1's.
    void SyncPages(const cEdItem& item, int nSource);

    cDlg* m_pOwner = nullptr;
    cItemPage1* m_pPage1 = nullptr;
    cItemPage2* m_pPage2 = nullptr;
};

// The opener of the shell's opener table: the item of the stage document's edit context.
void OpenItemWindow(cDlg* pOwner, cPropSheet*& rpSlot);

// The command list a command dialog of an item's effect stands over: the flow page of a running
// flow-change command, else item page 2's effect list.
cCtrl* ItemCmdAnchor();
