// The two palette windows of the world-map editor, one open at a time beside it: the chip palette
// (154), the map chips five to a row, whose click makes a chip the brush; and the event palette
// (158), the event templates with the three placing options, whose selection is what the left button
// places.
#pragma once

#include "common/ctrl.h"
#include "common/dlg.h"
#include "editor/controls/list_instances.h"
#include "project/world_map_event.h"

#include <windows.h>

class cWindowList;
class cWorldMapWnd;

enum
{
    IDD_CHIP_PALETTE = 154,
    IDD_EVENT_PALETTE = 158,
    IDC_EVENT_EDIT_PLACED = 1037,
    IDC_EVENT_EDIT_BEFORE = 1035,
    IDC_EVENT_AUTO_NUMBER = 1036,
    IDC_EVENT_INSERT = 1066,
    IDC_EVENT_EDIT = 1226,
    IDC_EVENT_DELETE = 1067,
    IDC_EVENT_COUNT = 11071,
    IDC_EVENT_TEMPLATES = 1241,
};

class cChipPaletteWnd : public cDlg
{
public:
    static constexpr int kCellDots = 32;
    static constexpr int kColumns = 5;
    static constexpr int kViewWidth = kColumns * kCellDots;
    static constexpr int kMaxRows = 2;

    cChipPaletteWnd(cWorldMapWnd* pParent, cWindowList* pRegistry);
    ~cChipPaletteWnd() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(WPARAM wParam, LPARAM lParam) override;

    // The view and the scroll bar after a change of size or of the number of chips.
    void OnSize();

    static inline cChipPaletteWnd* s_pInstance = nullptr;
    int m_nTopRow = 0;
    int m_bSetUp = 0;

private:
    void StorePlacement();
};

class cEventPaletteWnd : public cDlg
{
public:
    cEventPaletteWnd(cWorldMapWnd* pParent, cWindowList* pRegistry);
    ~cEventPaletteWnd() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // The hidden picture's empty surface; the list draws itself.
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The list's current line becomes what the left button places (nothing for the extra line).
    void UpdateSelection();
    // The lines again from the templates.
    void RefreshList();
    // The list's clipboard becomes the event, as the world-map window's cut and copy leave it.
    void TakeClipboard(const cWorldMapEvent& event);

    static inline cEventPaletteWnd* s_pInstance = nullptr;
    cCtrlEntry<cListCtrl<cWorldMapEvent>> m_List;
    cCtrlEntry<cCtrlCheck<int>> m_Checks[3]; // 1037, 1035, 1036
    cDlg* m_pEventDlg = nullptr;

private:
    // The event dialog on template nIndex with every other registered window disabled; its result.
    int EditTemplate(int nIndex);
    void InsertTemplate();
    void ChangeCount();
    void StorePlacement();
};
