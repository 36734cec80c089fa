// The block data window: a modeless sheet "ブロックデータ" with the one page "1" (137) that edits a
// block placed on the stage (mode 0), an entry of the stage or the common block palette (modes 1
// and 2, stepped with ←/→) or the project's default block (mode 3), as the stage document's edit
// context says. The page edits a copy; the sheet's Apply writes it to the target.
#pragma once

#include "common/dlg.h"
#include "common/prop_sheet.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/list_instances.h"
#include "editor/controls/page_helpers.h"
#include "project/block_entry.h"

#include <windows.h>

#include <string>

class cWindowList;

enum
{
    IDD_BLOCK_PAGE = 137,
};

// The range and default of the action value X by action.
struct cBlockActionLimit
{
    int m_nMin;
    int m_nMax;
    int m_nDefault;
};
extern const cBlockActionLimit BlockActionLimits[6];

// The choices of an entry page's inherit palette combo in an edit mode (EDIT_*): the placed entry
// inherits from either palette, a stage palette entry from the common one, the others from none.
const char* const* InheritChoices(int nMode);

// The controls each inherit box (1024 + group) disables while it is ticked.
extern const WORD BlockInheritGroups[cEdBlock::kGroupCount][6];

class cBlockPage : public cDlg, public cBlockStepPage
{
public:
    cBlockPage(cDlg* pParent, cWindowList* pRegistry);
    ~cBlockPage() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The working copy becomes the record, and every control is bound to it again.
    void Setup(cEdBlock* pEntry) override;
    void FillNameLists();
    void RunHandlers();
    void EnableInheritGroup(int nGroup);
    void EnableId(int nId, bool bEnable);
    void ApplyInheritNow();
    void DrawPreview();

    void OnPrev();
    void OnNext();
    void OnInheritPalette();
    void OnInheritEntry();
    void OnGraphicKind();
    void OnPreviewField();
    void OnGraphicList();
    void OnMarkMode();
    void OnMarkList();
    void OnAction();
    void OnItemPalette();
    void OnItem() {}

    // cBlockStepPage
    void CtrlsToData() override { cDlg::CtrlsToData(); }
    cEdBlock& WorkingCopy() override { return m_Work; }
    cVector<cEdBlock>& PaletteCopy() override { return *m_pvPalette; }
    void DataToCtrls() override { cDlg::DataToCtrls(); }
    void Repaint() override { OnPaint(); }

    static inline cBlockPage* s_pInstance = nullptr;

    cVector<cEdBlock> m_vPalette;
    cVector<cEdBlock>* m_pvPalette = &m_vPalette;
    cEdBlock m_Work;
    signed char m_cPrevAction = -1;
    cCondListEntry m_CondList;
    // The list's own records; its clipboard is the page's condition clipboard.
    cVector<cCond> m_vCondWork;

    cCheckUByteTable m_vInherit;
    cCheckUByteTable m_vChecks;
    cEditValShortTable m_vShortEdits;
    cEditValTable m_vEdits;
    cTextEditTable m_vTexts;
    cComboShortTable m_vNameCombos;
    cComboSByteTable m_vSByteCombos;
    cComboUByteTable m_vUByteCombos;
    cBitmapTable m_vPictures;
    cButtonTable m_vButtons;
    cStaticTable m_vStatics;
    cVector<std::string> m_vInheritNames;
    cVector<std::string> m_vItemNames;
    cHandlerEntry<cBlockPage> m_Handlers[14];

private:
    int Mode() const;
    void Apply();
    void ShowNumber();
    // ←/→: the working copy back into the palette copy, the entry nDelta away shown.
    void Step(int nDelta);
    void RememberPage();
    // An id is looked up in the page's tables in turn: only the last lookup may report it missing.
    template <class E> auto* Find(cVector<E>& v, int nId) { return FindCtrlEntry(v, nId); }
    int ComboData(int nId);
};

class cBlockDataWnd : public cPropSheet
{
public:
    // Registered with the window list together with the owner's slot that holds it.
    cBlockDataWnd(int nMode, cDlg* pOwner, cWindowList* pRegistry, cPropSheet** ppSlot);
    ~cBlockDataWnd() override;

    void CreatePages();

    cDlg* m_pOwner = nullptr;
    cBlockPage* m_pPage = nullptr;
};

// The opener of the shell's opener table: the block of the stage document's edit context in a new
// window held in the owner's slot.
void OpenBlockWindow(cDlg* pOwner, cPropSheet*& rpSlot);
