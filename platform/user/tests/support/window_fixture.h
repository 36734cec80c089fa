// Windows for tests: a class whose procedure records what it gets, and pumping the queue.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct cRecorded
{
    HWND hWnd;
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
};

// Every window of the recording class writes here; a test may also give a handler that answers
// messages before DefWindowProcA (returning true with *pResult set).
struct cRecorder
{
    std::vector<cRecorded> m_Messages;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> m_Handler;

    int Count(UINT uMsg, HWND hWnd = nullptr) const
    {
        int n = 0;
        for (const cRecorded& r : m_Messages)
            if (r.uMsg == uMsg && (!hWnd || r.hWnd == hWnd))
                ++n;
        return n;
    }
    // The messages of the window (all when null), in order, filtered to the given numbers.
    std::vector<UINT> Sequence(HWND hWnd, const std::vector<UINT>& only) const
    {
        std::vector<UINT> out;
        for (const cRecorded& r : m_Messages)
            if ((!hWnd || r.hWnd == hWnd))
                for (UINT u : only)
                    if (u == r.uMsg)
                        out.push_back(r.uMsg);
        return out;
    }
};

cRecorder& Recorder();
// Registers the recording class once: "MgRecord", CS_DBLCLKS, white background, arrow cursor.
const char* RecordingClass();
// A visible top-level popup at (x, y) with a client area of w x h (no frame).
HWND MakeTopWindow(int x, int y, int w, int h, DWORD dwExtraStyle = 0);
HWND MakeChild(HWND hParent, int id, int x, int y, int w, int h, DWORD dwExtraStyle = 0);
// Retrieves, translates and dispatches until the queue has nothing more.
void PumpMessages();
// Destroys every top-level window of the thread and empties the recorder (fixtures' TearDown).
void CleanUpWindows();

// Steps run one per timer tick inside whatever modal loop is running; a script that has not ended
// its dialog nIdleTicks ticks after its steps ends it with -2, so a fault fails the test instead of hanging
// it.
class cScript
{
public:
    explicit cScript(std::vector<std::function<void()>> steps, int nIdleTicks = 200)
        : m_Steps(std::move(steps)), m_nIdleTicks(nIdleTicks)
    {
        s_pCurrent = this;
        m_Timer = SetTimer(nullptr, 0, 10, &cScript::Tick);
    }
    ~cScript()
    {
        KillTimer(nullptr, m_Timer);
        s_pCurrent = nullptr;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        cScript* s = s_pCurrent;
        if (!s)
            return;
        if (s->m_nNext < s->m_Steps.size())
            s->m_Steps[s->m_nNext++]();
        else if (++s->m_nIdle > s->m_nIdleTicks)
        {
            HWND active = GetActiveWindow();
            if (active)
                EndDialog(active, -2);
        }
    }
    static inline cScript* s_pCurrent = nullptr;
    std::vector<std::function<void()>> m_Steps;
    size_t m_nNext = 0;
    int m_nIdle = 0;
    int m_nIdleTicks;
    UINT_PTR m_Timer = 0;
};
