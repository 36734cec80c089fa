/*
 * Runs test code inside modal loops from 10 ms timers that have no window, so whichever loop is
 * dispatching calls the static Tick. Tick finds its object through s_pCurrent, which the
 * constructor sets and the destructor clears; one object of each class may therefore live at a
 * time. cScript works through its steps and then counts idle ticks, while cErrorBoxAnswer closes
 * error boxes as they appear.
 */
#include "testsupport/dialog_script.h"

void PumpMessages()
{
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
    {
        if (msg.message == WM_QUIT || cScript::HeldBack(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

cScript::cScript(std::vector<std::function<void()>> steps, int nIdleTicks) : m_nIdleTicks(nIdleTicks)
{
    for (auto& step : steps)
        m_Steps.push_back(cStep{std::move(step), nullptr, nullptr});
    s_pCurrent = this;
    m_Timer = SetTimer(nullptr, 0, 10, &cScript::Tick);
}

cScript::~cScript()
{
    KillTimer(nullptr, m_Timer);
    s_pCurrent = nullptr;
}

bool cScript::HeldBack(const MSG& msg)
{
    return msg.message == WM_TIMER && s_pCurrent && s_pCurrent->m_nRunning > 0 &&
           msg.lParam == reinterpret_cast<LPARAM>(&cScript::Tick);
}

void CALLBACK cScript::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    cScript* s = s_pCurrent;
    if (!s)
        return;
    if (s->m_nNext < s->m_Steps.size())
    {
        // This reference points into m_Steps, so a step must not call Add, which could move the
        // elements.
        cStep& step = s->m_Steps[s->m_nNext];
        if (step.m_Ready && !step.m_Ready())
        {
            if (++s->m_nWaited >= kStepWaitTicks)
            {
                // The rest of the script was written for the dialog that never came.
                if (step.m_TimedOut)
                    step.m_TimedOut();
                s->m_nNext = s->m_Steps.size();
                s->m_nWaited = 0;
            }
            return;
        }
        s->m_nWaited = 0;
        // Advanced before the act runs: a modal loop opened by the act re-enters Tick, which must
        // find the following step.
        ++s->m_nNext;
        ++s->m_nRunning;
        step.m_Act();
        --s->m_nRunning;
    }
    else if (++s->m_nIdle > s->m_nIdleTicks)
    {
        HWND hActive = GetActiveWindow();
        if (hActive)
        {
            if (s->m_Unanswered)
                s->m_Unanswered(hActive);
            // The idle count is not reset, so each later tick ends the next active window too,
            // until the nested loops have unwound.
            EndDialog(hActive, -2);
        }
    }
}

namespace
{

BOOL CALLBACK CollectText(HWND hChild, LPARAM lParam)
{
    char text[256] = "";
    GetWindowTextA(hChild, text, sizeof(text));
    if (text[0])
        reinterpret_cast<std::string*>(lParam)->append(text).append("|");
    return TRUE;
}

} // namespace

cErrorBoxAnswer::cErrorBoxAnswer()
{
    s_pCurrent = this;
    m_Timer = SetTimer(nullptr, 0, 10, &cErrorBoxAnswer::Tick);
}

cErrorBoxAnswer::~cErrorBoxAnswer()
{
    KillTimer(nullptr, m_Timer);
    s_pCurrent = nullptr;
}

void CALLBACK cErrorBoxAnswer::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hBox = GetActiveWindow();
    char caption[64] = "";
    GetWindowTextA(hBox, caption, sizeof(caption));
    if (!s_pCurrent || std::string(caption) != "エラー")
        return;
    std::string all;
    EnumChildWindows(hBox, &CollectText, reinterpret_cast<LPARAM>(&all));
    s_pCurrent->m_vTexts.push_back(all);
    EndDialog(hBox, IDOK);
}
