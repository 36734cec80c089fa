// A message sent to another thread's window as the game sends its sounds: the window's thread runs
// the game's UI loop (one look at its queue, then Sleep(1), every pass), and a worker sends it
// messages one after another, as a busy frame's hits do. Printed: the processor time of the whole
// process a send (the median of several repetitions), against the same round trip made with a bare
// condition variable (a receiver that sleeps 1 ms a pass and is woken by the sender, which waits for
// its answer) - what a send from one thread to another costs at the least.
//
// Not a test: ninja user_send_bench in an optimised build, then run it on one core (taskset -c 1).
#include <windows.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr int kSends = 20000;
constexpr int kRepeats = 7;
constexpr UINT kMsgSound = WM_USER + 5;

double ProcessMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::atomic<long> g_nHandled{0};

LRESULT CALLBACK SoundProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kMsgSound)
    {
        g_nHandled.fetch_add(1, std::memory_order_relaxed);
        return static_cast<LRESULT>(wParam) + 1;
    }
    if (uMsg == WM_DESTROY)
    {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Processor microseconds of the whole process a send to a window whose thread runs the UI loop.
double LayerSendUs()
{
    std::atomic<HWND> hWnd{nullptr};
    std::thread ui(
        [&]
        {
            HWND h = CreateWindowExA(0, "SendBench", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
            hWnd.store(h);
            MSG msg{};
            for (;;)
            {
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                {
                    if (msg.message == WM_QUIT)
                        break;
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
                Sleep(1);
            }
        });
    while (!hWnd.load())
        Sleep(1);
    const double dStart = ProcessMs();
    for (int i = 0; i < kSends; ++i)
        SendMessageA(hWnd.load(), kMsgSound, static_cast<WPARAM>(i), 0);
    const double dMs = ProcessMs() - dStart;
    PostMessageA(hWnd.load(), WM_CLOSE, 0, 0);
    ui.join();
    return dMs * 1000.0 / kSends;
}

// The same round trip made on a bare condition variable.
double BareSendUs()
{
    std::mutex lock;
    std::condition_variable changed;
    int nAsked = 0, nAnswered = 0;
    bool bQuit = false;
    std::thread ui(
        [&]
        {
            std::unique_lock<std::mutex> l(lock);
            while (!bQuit)
            {
                if (nAsked != nAnswered)
                {
                    g_nHandled.fetch_add(1, std::memory_order_relaxed);
                    nAnswered = nAsked;
                    l.unlock();
                    changed.notify_all();
                    l.lock();
                    continue;
                }
                changed.wait_for(l, std::chrono::milliseconds(1));
            }
        });
    const double dStart = ProcessMs();
    for (int i = 0; i < kSends; ++i)
    {
        std::unique_lock<std::mutex> l(lock);
        const int nMine = ++nAsked;
        l.unlock();
        changed.notify_all();
        l.lock();
        while (nAnswered != nMine)
            changed.wait(l);
    }
    const double dMs = ProcessMs() - dStart;
    {
        std::lock_guard<std::mutex> l(lock);
        bQuit = true;
    }
    changed.notify_all();
    ui.join();
    return dMs * 1000.0 / kSends;
}

} // namespace

int main()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = SoundProc;
    wc.lpszClassName = "SendBench";
    if (!RegisterClassA(&wc))
        return 1;
    std::vector<double> ours, bare;
    for (int r = 0; r < kRepeats; ++r)
    {
        ours.push_back(LayerSendUs());
        bare.push_back(BareSendUs());
    }
    if (g_nHandled.load() != 2L * kRepeats * kSends)
    {
        std::fprintf(stderr, "sends lost: %ld handled\n", g_nHandled.load());
        return 1;
    }
    const double dOurs = Median(ours), dBare = Median(bare);
    std::printf("SendMessageA to another thread's window in its UI loop: %.2f us of processor time a send, "
                "bare condition variable round trip %.2f us, ratio %.2fx, goal <=1.5x\n",
                dOurs, dBare, dOurs / dBare);
    return 0;
}
