// Acting inside modal loops: steps run from a thread timer, answers to error boxes, and pumping.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Retrieves, translates and dispatches until the queue has nothing more.
void PumpMessages();

// Steps run one per timer tick inside whatever modal loop is running (DoModal, a message box, a
// common dialog, a popup menu). A step runs only after everything queued before it was handled,
// since timer messages come last, and never inside another step: the tests' own pumping
// (PumpMessages, dlgtest::RunLoop) holds the script's ticks back while a step runs, so a step's
// input is all handled before the next step acts, however slow the machine; a modal loop that a
// step opens runs the next steps inside it. A step may wait for a condition (the dialog it acts
// on): it runs once the condition holds, or reports its failure after kStepWaitTicks ticks (20 s at
// least) without, and the steps after it are given up. A script that has not ended its dialog nIdleTicks
// ticks after its steps ends the active one with -2, so a fault fails the test instead of hanging it.
class cScript
{
public:
    struct cStep
    {
        std::function<void()> m_Act;
        // Null: the step acts at the next tick.
        std::function<bool()> m_Ready;
        // Reports why the step never became ready.
        std::function<void()> m_TimedOut;
    };
    // A bound far above what a loaded machine needs for a dialog to come up.
    static constexpr int kStepWaitTicks = 2000;

    explicit cScript(std::vector<std::function<void()>> steps, int nIdleTicks = 200);
    ~cScript();
    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

    // One more step after those given.
    void Add(cStep step) { m_Steps.push_back(std::move(step)); }
    // Called with the active window just before the script ends it for want of an answer.
    void SetUnansweredHook(std::function<void(HWND)> hook) { m_Unanswered = std::move(hook); }
    // All the steps have run (or were given up after one timed out).
    bool Done() const { return m_nNext >= m_Steps.size(); }

    // A tick of the running script retrieved by a pump of the tests while one of its steps runs:
    // the pump drops it (the timer ticks again an interval later).
    static bool HeldBack(const MSG& msg);

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static inline cScript* s_pCurrent = nullptr;
    std::vector<cStep> m_Steps;
    size_t m_nNext = 0;
    int m_nIdle = 0;
    int m_nIdleTicks;
    // Steps running now: more than one when a step's modal loop runs the next.
    int m_nRunning = 0;
    // The ticks the next step has waited so far.
    int m_nWaited = 0;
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
