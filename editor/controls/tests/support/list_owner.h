// The editable lists on the test owner dialog: the dialog made from a list template, each list
// registered and set up in the window initialisation as the editor's pages do (AddListCtrl, its ids,
// the first line selected, then the refresh), and every command offered to the lists first (their
// accelerator and popup ids, LBN_SELCHANGE to SaveSel); the dialog restores the lists' selection at
// the end of every command. A stand-in record dialog ends in OK or
// Cancel and records how it was made.
#pragma once

#include "editor/controls/list_ctrl.h"
#include "editor/controls/list_instances.h"

#include "support/owner_fixture.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

namespace ctrltest
{

// The record of the generic list tests.
struct cListRec
{
    std::string m_strName;
    int m_nValue = 0;

    cListRec() = default;
    cListRec(const char* lpName, int nValue) : m_strName(lpName), m_nValue(nValue) {}
    void SetDefault() { *this = cListRec(); }
    bool operator==(const cListRec&) const = default;
};

inline void RecLine(std::string& str, int, const cListRec* pRecord)
{
    str = pRecord->m_strName;
}

// Records named "r0", "r1", ... with their index as value.
inline cVector<cListRec> Recs(int nCount)
{
    cVector<cListRec> v;
    for (int i = 0; i < nCount; ++i)
        v.push_back(cListRec(("r" + std::to_string(i)).c_str(), i));
    return v;
}

inline std::vector<std::string> NamesOf(const cVector<cListRec>& v)
{
    std::vector<std::string> names;
    for (const cListRec& r : v)
        names.push_back(r.m_strName.empty() ? "-" : r.m_strName);
    return names;
}

inline std::vector<std::string> LinesOf(HWND hList)
{
    std::vector<std::string> lines;
    const int n = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
    {
        char buf[256] = "";
        SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        lines.push_back(buf);
    }
    return lines;
}

// The lines the list box shows selected (multi-selection) or current (single selection).
inline std::vector<int> SelectedOf(HWND hList)
{
    std::vector<int> sel;
    const int n = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
    const bool bMulti = (GetWindowLongA(hList, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
    if (!bMulti)
    {
        const int nCur = static_cast<int>(SendMessageA(hList, LB_GETCURSEL, 0, 0));
        if (nCur >= 0)
            sel.push_back(nCur);
        return sel;
    }
    for (int i = 0; i < n; ++i)
        if (SendMessageA(hList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            sel.push_back(i);
    return sel;
}

inline const std::string kDashes(64, '-');

// A stand-in for a record dialog: ends itself with OK (1) or Cancel (0) once it shows, after the
// test's step inside it; it notes how it was made and where it stood.
struct cStandInLog
{
    int m_nResult = 1;
    std::function<void(HWND)> m_OnShow;
    int m_nMade = 0;
    int m_nTemplateId = 0;
    cDlg* m_pParent = nullptr;
    int m_nKind = 0;
    cWindowList* m_pList = nullptr;
    cCtrl* m_pRelCtrl = nullptr;
    int m_bCentre = 0;
    cEditTarget m_Target;
    RECT m_rcWindow{0, 0, 0, 0};
    HWND m_hWnd = nullptr;
};

class cStandInDlg : public cDlg
{
public:
    // The OpenFrameDialog form.
    cStandInDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pList, cCtrl* pRel, int bCentre)
        : cDlg(IDD_LIST_RECORD, pParent, nKind, pList, pRel, bCentre)
    {
        Note(nTemplateId, pParent, nKind, pList, pRel, bCentre);
    }
    // The EditItem form with an edit target.
    cStandInDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pList,
                cCtrl* pRel, int bCentre)
        : cDlg(IDD_LIST_RECORD, pParent, nKind, pList, pRel, bCentre), m_Target(target)
    {
        Note(nTemplateId, pParent, nKind, pList, pRel, bCentre);
        s_Log.m_Target = target;
    }
    ~cStandInDlg() override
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
        if (u == WM_INITDIALOG)
        {
            GetWindowRect(h, &s_Log.m_rcWindow);
            s_Log.m_hWnd = h;
            PostMessageA(h, WM_APP, 0, 0);
            return TRUE;
        }
        if (u == WM_APP)
        {
            if (s_Log.m_OnShow)
                s_Log.m_OnShow(h);
            Close(s_Log.m_nResult);
            return TRUE;
        }
        return nResult;
    }

    static inline cStandInLog s_Log;
    static inline cStandInDlg* s_pInstance = nullptr;
    cEditTarget m_Target;

private:
    void Note(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pList, cCtrl* pRel, int bCentre)
    {
        s_pInstance = this;
        m_pfnClassProc = &Proc;
        ++s_Log.m_nMade;
        s_Log.m_nTemplateId = nTemplateId;
        s_Log.m_pParent = pParent;
        s_Log.m_nKind = nKind;
        s_Log.m_pList = pList;
        s_Log.m_pRelCtrl = pRel;
        s_Log.m_bCentre = bCentre;
    }
};

class ListOwner : public OwnerDialog
{
protected:
    ListOwner() { m_nTemplateId = IDD_LIST_OWNER; }
    void SetUp() override
    {
        OwnerDialog::SetUp();
        cStandInDlg::s_Log = cStandInLog();
    }
    // A test's own entries are gone by now: the dialog, closed last, must not reach them.
    void TearDown() override
    {
        m_vInits.clear();
        m_vRoutes.clear();
        if (m_pDlg)
        {
            m_pDlg->m_vCtrls.clear();
            m_pDlg->m_OnCommand = {};
        }
        OwnerDialog::TearDown();
    }

    // The list joins the dialog when it opens; setUp gives it its ids (after AddListCtrl).
    template <class T>
    void Use(cCtrlEntry<cListCtrl<T>>& entry,
             std::type_identity_t<std::function<void(cListCtrl<T>&)>> setUp = {})
    {
        m_vInits.push_back(
            [this, &entry, setUp]
            {
                m_pDlg->AddListCtrl(entry);
                if (setUp)
                    setUp(entry.m_Ctrl);
                entry.m_Ctrl.SetCurSel(0, 1);
            });
        m_vRoutes.push_back(
            [this, &entry](WPARAM w)
            {
                cListCtrl<T>& list = entry.m_Ctrl;
                if (list.OnAccelCommand(w) || list.OnMenuCommand(w))
                {
                    m_vHandled.push_back(LOWORD(w));
                    return true;
                }
                if (LOWORD(w) == list.m_wId && HIWORD(w) == LBN_SELCHANGE)
                {
                    list.SaveSel();
                    return true;
                }
                return false;
            });
    }

    void Make()
    {
        OwnerDialog::Make();
        m_pDlg->m_OnInit = [this]
        {
            for (auto& init : m_vInits)
                init();
            m_pDlg->Refresh(0);
        };
        m_pDlg->m_OnCommand = [this](WPARAM w)
        {
            for (auto& route : m_vRoutes)
                if (route(w))
                    return true;
            // Menu (0) and accelerator (1) commands that no list took.
            if (HIWORD(w) <= 1 && LOWORD(w) >= 40000)
                m_vOther.push_back(LOWORD(w));
            return false;
        };
    }
    void Open()
    {
        Make();
        OwnerDialog::Open();
    }

    // Messages as the editor's loop takes them: the window list's accelerators first.
    void PumpLoop()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (m_Registry.PreTranslate(&msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // A key typed with the window list's loop, Ctrl held when asked.
    void Press(UINT vk, bool bCtrl)
    {
        if (bCtrl)
            PlatformTest_Key(VK_CONTROL, TRUE, "");
        PlatformTest_Key(vk, TRUE, nullptr);
        PumpLoop();
        PlatformTest_Key(vk, FALSE, nullptr);
        if (bCtrl)
            PlatformTest_Key(VK_CONTROL, FALSE, "");
        PumpLoop();
    }
    // A click on line n of a list box (lines 12 pixels high below a 2-pixel border).
    void ClickLine(HWND hList, int nLine, bool bCtrl = false, bool bShift = false)
    {
        if (bCtrl)
            PlatformTest_Key(VK_CONTROL, TRUE, "");
        if (bShift)
            PlatformTest_Key(VK_SHIFT, TRUE, "");
        PumpLoop();
        // Clicks alternate between two points far enough apart never to make a double click.
        PlatformTest_Click(hList, 10 + 20 * (m_nClicks++ % 2), nLine * 12 + 6, VK_LBUTTON);
        PumpLoop();
        if (bShift)
            PlatformTest_Key(VK_SHIFT, FALSE, "");
        if (bCtrl)
            PlatformTest_Key(VK_CONTROL, FALSE, "");
        PumpLoop();
    }
    // Chooses entry nEntry of the popup menu open now with the mouse, or with nEntry -1 clicks
    // beside it, which dismisses it. The menu has nEntries entries; the separators (8 pixels high)
    // are those listed, the items share the rest of the height inside its 3-pixel edge.
    static void ChooseFromPopup(int nEntry, int nEntries, std::initializer_list<int> separators)
    {
        HWND hPopup = FindWindowA("#32768", nullptr);
        if (!hPopup)
            return;
        if (nEntry < 0)
        {
            RECT rw;
            GetWindowRect(hPopup, &rw);
            PlatformTest_MouseMove(rw.right + 40, rw.bottom + 40);
            PlatformTest_MouseButton(VK_LBUTTON, TRUE);
            PlatformTest_MouseButton(VK_LBUTTON, FALSE);
            return;
        }
        RECT rc;
        GetClientRect(hPopup, &rc);
        const int nSeparators = static_cast<int>(separators.size());
        const int nItemHeight = (rc.bottom - 2 * 3 - 8 * nSeparators) / (nEntries - nSeparators);
        int y = 3;
        for (int i = 0; i < nEntry; ++i)
            y += std::find(separators.begin(), separators.end(), i) != separators.end() ? 8 : nItemHeight;
        PlatformTest_Click(hPopup, 20, y + nItemHeight / 2, VK_LBUTTON);
    }

    // The screen point of a window-relative offset.
    static POINT ScreenPoint(HWND hWnd, int x, int y)
    {
        RECT rc;
        GetWindowRect(hWnd, &rc);
        return POINT{rc.left + x, rc.top + y};
    }

    std::vector<std::function<void()>> m_vInits;
    std::vector<std::function<bool(WPARAM)>> m_vRoutes;
    std::vector<WORD> m_vHandled;
    std::vector<WORD> m_vOther;
    int m_nClicks = 0;
};

} // namespace ctrltest
