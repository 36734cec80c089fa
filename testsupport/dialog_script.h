// Acting inside modal loops: steps run from a thread timer, answers to error boxes, and pumping.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Retrieves, translates and dispatches until the queue has nothing more.
void PumpMessages();

// Steps run one per timer tick inside whatever modal loop is running (DoModal, a message box, a
// common dialog). A step runs only after everything queued before it was handled, since timer
// messages come last. A script that has not ended its dialog nIdleTicks ticks after its steps ends
// the active one with -2, so a fault fails the test instead of hanging it.
class cScript
{
public:
    explicit cScript(std::vector<std::function<void()>> steps, int nIdleTicks = 200);
    ~cScript();
    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

    // Called with the active window just before the script ends it for want of an answer.
    void SetUnansweredHook(std::function<void(HWND)> hook) { m_Unanswered = std::move(hook); }
    // All the steps have run.
    bool Done() const { return m_nNext >= m_Steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static inline cScript* s_pCurrent = nullptr;
    std::vector<std::function<void()>> m_Steps;
    size_t m_nNext = 0;
    int m_nIdle = 0;
    int m_nIdleTicks;
    UINT_PTR m_Timer = 0;
    std::function<void(HWND)> m_Unanswered;
};

// Answers every message box captioned "エラー" that opens while it lives, keeping its texts (those
// of its children, each followed by "|").
class cErrorBoxAnswer
{
public:
    cErrorBoxAnswer();
    ~cErrorBoxAnswer();
    cErrorBoxAnswer(const cErrorBoxAnswer&) = delete;
    cErrorBoxAnswer& operator=(const cErrorBoxAnswer&) = delete;

    std::vector<std::string> m_vTexts;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static inline cErrorBoxAnswer* s_pCurrent = nullptr;
    UINT_PTR m_Timer = 0;
};
