// Worker threads of both programs (stage loader, game, pause and result threads).
//
// A thread is never killed: its procedure must run a message loop of its own, or look at its queue
// regularly, and return when it sees WM_QUIT. Quit asks it to end and waits a bounded time (up to 200
// polls of at most 1 ms each, a poll ending as soon as the thread does). A thread that has not ended by then
// is reported to the report file and the error log and stays this object's thread: its handle is kept,
// IsRunning stays true, and a later Quit (or the destructor) asks and waits again. Whoever owns what the
// procedure works on must not free it while IsRunning is true.
//
// One thread starts and waits for the thread (its owner); any other may look at it, suspend it, resume
// it or ask it to end (the window ends the game thread's workers when it closes). Whichever of the
// owner's wait and another's Quit sees the end first releases the handle, once.
#pragma once

#include <windows.h>

#include <atomic>

class cThread
{
public:
    typedef unsigned (*Proc)(void* lpArg);

    cThread() = default;
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;
    // Quits a thread that still runs. When it does not end within the bounded wait, its handle is left
    // open on purpose (and reported), so that nothing the thread may still use is released under it.
    ~cThread();

    // Starts the procedure at once on a new thread; 0 when it cannot be created, else 1. A thread that
    // this object still holds and that has ended is released first; one that still runs is not
    // replaced (0, reported to the error log).
    int Start(Proc lpProc, void* lpArg);
    // True when there is no thread or the call succeeds.
    bool Suspend();
    bool Resume();
    // Asks the thread to end and waits for it (see above); nothing happens without a thread. True when
    // there is no thread afterwards, false when it still runs. bServeSent: the caller's thread owns
    // windows the thread may send to, and handles what is sent to it while it waits, so that a thread
    // held in such a send goes on to see its quit.
    bool Quit(bool bServeSent = false);

    // Waits without limit until the thread has ended by itself, then releases its handle. Nothing is asked of
    // the thread: the caller knows it is about to end.
    void WaitEnd();

    bool IsRunning() const { return m_hThread.load() != nullptr; }
    // True when there is no thread or its procedure has returned (the handle may still be held).
    bool HasEnded() const;
    DWORD GetThreadId() const { return m_dwThreadId.load(); }

private:
    // Resumes the thread until it no longer is suspended; false when resuming fails.
    static bool ResumeFully(HANDLE hThread);
    // Closes the handle unless another thread has released it already.
    void Release(HANDLE hThread, DWORD dwThreadId);

    // Start stores the id before the handle, so that a thread that finds the handle finds its id.
    std::atomic<DWORD> m_dwThreadId{0};
    std::atomic<HANDLE> m_hThread{nullptr};
};
