// StoreDetail of a numbered multi-selection list of 999 records (refill and restore), which a
// database page runs on every keystroke in its detail edit, against adding the same 999 lines,
// formatted beforehand, with LB_ADDSTRING alone. The ratio is what the list's own work costs over
// the list box's.
#include "common/dlg.h"
#include "common/main_window.h"
#include "editor/controls/list_ctrl.h"

#include "../tests/data/controls_res.h"

#include <platform_startup.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The least a record needs here: a name for the list to show, and a reset that empties it.
struct cBenchRec
{
    std::string m_strName;
    void SetDefault() { m_strName.clear(); }
};

// Supplies the name alone and ignores the index, so the three-digit number in front of a line does
// not come from here.
void NameLine(std::string& str, int, const cBenchRec* pRecord)
{
    str = pRecord->m_strName;
}

class cBenchDlg : public cDlg
{
public:
    cBenchDlg() : cDlg(IDD_LIST_OWNER, nullptr, 0, nullptr)
    {
        s_pInstance = this;
        m_pfnClassProc = &Proc;
    }
    // Closing the window here, not in the base destructor, means that messages sent while it
    // closes still reach this class's DlgProc; by the time ~cDlg runs, the virtual call would no
    // longer arrive here.
    ~cBenchDlg() override { DestroyIfOpen(); }
    // A window procedure gets no this pointer, so messages go through s_pInstance, which the
    // constructor sets before any window exists. It holds one pointer, so only one such dialog can
    // be served at a time.
    static INT_PTR CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        return s_pInstance ? s_pInstance->DlgProc(h, u, w, l) : FALSE;
    }
    int DlgProc(HWND h, UINT u, WPARAM w, LPARAM l) override
    {
        const int nResult = WndProc(h, u, w, l);
        // TRUE for WM_INITDIALOG lets the system set the initial keyboard focus, whatever WndProc
        // returned.
        return u == WM_INITDIALOG ? TRUE : nResult;
    }
    static inline cBenchDlg* s_pInstance = nullptr;
};

// Only the difference of two results means anything, as the counter's starting point is arbitrary.
double Seconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The median of the runs' times of one pass.
template <class F> double Median(F pass, int nRuns)
{
    std::vector<double> times;
    for (int i = 0; i < nRuns; ++i)
    {
        const double dStart = Seconds();
        pass();
        times.push_back(Seconds() - dStart);
    }
    std::sort(times.begin(), times.end());
    // With 41 runs this is index 20, which has 20 times on either side, so a few slow runs do not
    // move the result. nRuns must be at least 1.
    return times[times.size() / 2];
}

} // namespace

int main()
{
    PlatformStartup(PLATFORM_HOST_NULL);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MgListBenchMain";
    RegisterClassA(&wc);
    HWND hMain = CreateWindowExA(0, "MgListBenchMain", "main", WS_POPUP, 9999, 9999, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SetMainWindow(hMain);

    cBenchDlg dlg;
    dlg.CreateModeless(0, true);
    if (!dlg.m_hWnd)
    {
        std::fprintf(stderr, "list_bench: the dialog did not open\n");
        return 1;
    }

    cVector<cBenchRec> records(999);
    for (int i = 0; i < 999; ++i)
        records[static_cast<size_t>(i)].m_strName = "record name " + std::to_string(i);
    cBenchRec detail;
    cCtrlEntry<cListCtrl<cBenchRec>> entry;
    entry.m_Bind.Set(1160, nullptr, &records, &detail, 1, NameLine, 1, 1, 999, 0, 1, 0);
    dlg.AddListCtrl(entry);
    cListCtrl<cBenchRec>& list = entry.m_Ctrl;
    list.SetCurSel(500, 1);
    list.RestoreSel();

    // Built outside the timed pass and in the same form as the list's lines: record 0 gives "001
    // record name 0".
    std::vector<std::string> lines;
    for (int i = 0; i < 999; ++i)
    {
        char szNumber[8];
        std::snprintf(szNumber, sizeof szNumber, "%03d", i + 1);
        lines.push_back(std::string(szNumber) + " " + records[static_cast<size_t>(i)].m_strName);
    }
    const HWND hList = list.m_hWnd;

    const int nRuns = 41;
    int nKey = 0;
    const double dStore = Median(
        [&]
        {
            // The counter makes the name differ on every run ("typed 1", "typed 2"), so each pass
            // stores a changed record.
            detail.m_strName = "typed " + std::to_string(++nKey);
            list.StoreDetail();
        },
        nRuns);
    const double dAdd = Median(
        [&]
        {
            // Each run starts from an empty list box, so clearing it is part of the time. This
            // pass overwrites the lines behind the control's back and therefore comes after the
            // StoreDetail runs.
            SendMessageA(hList, LB_RESETCONTENT, 0, 0);
            for (const std::string& line : lines)
                SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        },
        nRuns);
    std::printf("list StoreDetail, 999 numbered records, multi-selection: %.3f ms\n", dStore * 1000.0);
    std::printf("LB_ADDSTRING of the same 999 lines:                      %.3f ms\n", dAdd * 1000.0);
    std::printf("ratio: %.2f\n", dAdd > 0 ? dStore / dAdd : 0.0);

    // The entry, records and detail are declared after dlg and so are destroyed before it. The
    // control table is emptied and the window closed while they still exist.
    dlg.m_vCtrls.clear();
    dlg.DestroyIfOpen();
    SetMainWindow(nullptr);
    DestroyWindow(hMain);
    return 0;
}
