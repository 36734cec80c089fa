// The headless run: a whole program on the null host, ended by the number of frames it presented.
#include "host/headless.h"

#include "host/host.h"
#include "kernel/cp932.h"
#include "kernel/message_queue.h"
#include "kernel/thread.h"
#include "kernel/wait.h"
#include "user/window_manager.h"

#include <winprocess.h>

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat
{
namespace
{

struct cKeyPress
{
    unsigned m_nFrame = 0;
    UINT m_uVk = 0;
};

struct cAnswer
{
    std::string m_strWhat; // caption (CP932) or "#template"
    int m_nButton = 0;
    std::string m_strFile;  // a file dialog's file name (CP932), taken with OK
    bool m_bScript = false; // left to the script's steps, as a user works it
};

struct cStep
{
    std::string m_strText; // as written, for the reports
    std::string m_strVerb;
    std::vector<std::string> m_vArgs;
};

struct cRun
{
    bool m_bActive = false;
    unsigned m_nFrames = 0;
    unsigned m_nWatchdogSec = 0;
    std::vector<cKeyPress> m_vKeys;
    std::vector<cAnswer> m_vAnswers;
    std::string m_strShot;
    unsigned m_nShotEvery = 0;
    bool m_bScript = false;
    std::vector<cStep> m_vSteps;
    std::atomic<size_t> m_nStepsDone{0};
    // The other programs whose windows the script's waits found, by the step's target: an "ended"
    // step waits on them. Only the script thread touches this.
    std::map<std::string, HANDLE> m_Programs;

    std::mutex m_Lock;
    std::atomic<unsigned> m_nPresented{0};
    bool m_bClosePosted = false;
    std::vector<DWORD> m_LastFrame;
    LONG m_nLastWidth = 0;
    LONG m_nLastHeight = 0;
};

cRun& Run()
{
    static cRun* run = new cRun; // the watchdog and late frames may outlive static destruction
    return *run;
}

thread_local std::string t_strTemplate;

UINT VkOfName(const std::string& name)
{
    struct cName
    {
        const char* m_pszName;
        UINT m_uVk;
    };
    static const cName names[] = {
        {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE},   {"ESC", VK_ESCAPE},
        {"SPACE", VK_SPACE},   {"LEFT", VK_LEFT},    {"RIGHT", VK_RIGHT},     {"UP", VK_UP},
        {"DOWN", VK_DOWN},     {"SHIFT", VK_SHIFT},  {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL},
        {"TAB", VK_TAB},       {"BACK", VK_BACK},    {"F1", VK_F1},           {"F2", VK_F2},
        {"F3", VK_F3},         {"F4", VK_F4},        {"F5", VK_F5},           {"F12", VK_F12},
    };
    for (const cName& n : names)
        if (name == n.m_pszName)
            return n.m_uVk;
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return static_cast<UINT>(name[0]);
    char* end = nullptr;
    const long v = std::strtol(name.c_str(), &end, 0);
    if (end != name.c_str() && *end == 0 && v > 0 && v < 256)
        return static_cast<UINT>(v);
    return 0;
}

int ButtonOfName(const std::string& name)
{
    if (name == "OK")
        return IDOK;
    if (name == "CANCEL")
        return IDCANCEL;
    if (name == "YES")
        return IDYES;
    if (name == "NO")
        return IDNO;
    char* end = nullptr;
    const long v = std::strtol(name.c_str(), &end, 10);
    return end != name.c_str() && *end == 0 && v > 0 && v < 65536 ? static_cast<int>(v) : 0;
}

std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find(sep, start);
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// A bad setting ends the run at once: a test that misspelt its script should not pass by chance.
[[noreturn]] void BadSetting(const char* pszName, const std::string& value)
{
    std::fprintf(stderr, "headless run: bad %s \"%s\"\n", pszName, value.c_str());
    std::fflush(stderr);
    _exit(2);
}

bool WriteBmp(const std::string& path, const std::vector<DWORD>& pixels, LONG w, LONG h)
{
    if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return false;
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    const size_t cbImage = stride * static_cast<size_t>(h);
    // One buffer for every picture of the thread: a run that keeps each frame writes hundreds of the
    // same size, and a new one each time would cost its pages again.
    static thread_local std::vector<unsigned char> file;
    file.resize(54 + cbImage);
    std::fill(file.begin(), file.begin() + 54, 0);
    auto put32 = [&](size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    file[26] = 1;
    file[28] = 24;
    put32(34, static_cast<uint32_t>(cbImage));
    for (LONG y = 0; y < h; ++y)
    {
        unsigned char* out = &file[54 + stride * static_cast<size_t>(h - 1 - y)];
        unsigned char* const end = out + stride;
        const DWORD* in = &pixels[static_cast<size_t>(y) * w];
        for (LONG x = 0; x < w; ++x, out += 3)
        {
            const DWORD p = in[x];
            out[0] = static_cast<unsigned char>(p);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p >> 16);
        }
        std::fill(out, end, 0); // the row's padding
    }
    // Written aside and renamed, so a reader never sees half a picture.
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0)
    {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string NumberedShot(const std::string& path, unsigned nFrame)
{
    char number[16];
    std::snprintf(number, sizeof number, "_%06u", nFrame);
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + number;
    return path.substr(0, dot) + number + path.substr(dot);
}

std::string WindowText(HWND h)
{
    char text[1024] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
}

BOOL CALLBACK CollectTexts(HWND h, LPARAM lParam)
{
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (strcasecmp(cls, "Static") == 0 || strcasecmp(cls, "Edit") == 0)
    {
        const std::string text = WindowText(h);
        if (!text.empty())
            reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(text);
    }
    return TRUE;
}

// ThreadSanitizer checks every memory access, so a program built with it makes the same frames with
// four times the processor time of the other builds, at most: its watchdog waits four times as long,
// as its test cases' limits do (cmake/modules.cmake).
#if defined(__SANITIZE_THREAD__)
constexpr unsigned kWatchdogScale = 4;
#else
constexpr unsigned kWatchdogScale = 1;
#endif

// In real time, outside the layer: neither the fast clock nor a program that has stopped moving
// shortens it.
void WatchdogLoop(unsigned nSeconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(nSeconds));
    std::fprintf(stderr, "headless run: still running after %u s (%u of %u frames); ended\n", nSeconds,
                 Run().m_nPresented.load(), Run().m_nFrames);
    std::fflush(stderr);
    _exit(3);
}

// ---- The script ---------------------------------------------------------------------------------

// This program's name as a script names it: its file name without folder and ".exe".
std::string ProgramName()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name = path;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

// The steps of MOSSGROVE_SCRIPT when it names this program; false when there is none for it.
bool ParseScript(const char* pszScript, std::vector<cStep>& steps)
{
    steps.clear();
    if (!pszScript || !*pszScript)
        return false;
    const std::vector<std::string> items = Split(pszScript, ';');
    if (items.empty() || items[0].compare(0, 8, "program=") != 0 || items[0].size() == 8)
        BadSetting("MOSSGROVE_SCRIPT (its first step names the program)", pszScript);
    if (items[0].substr(8) != ProgramName())
        return false;
    static const char* const verbs[] = {"wait",     "gone",  "ended", "post", "command", "call",
                                        "idle",     "key",   "text",  "move", "down",    "up",
                                        "dblclick", "click", "shot",  "sleep"};
    for (size_t i = 1; i < items.size(); ++i)
    {
        cStep step;
        step.m_strText = items[i];
        const size_t eq = items[i].find('=');
        step.m_strVerb = items[i].substr(0, eq);
        const std::string args = eq == std::string::npos ? "" : items[i].substr(eq + 1);
        bool bKnown = false;
        for (const char* v : verbs)
            bKnown = bKnown || step.m_strVerb == v;
        if (!bKnown || args.empty())
            BadSetting("MOSSGROVE_SCRIPT step", items[i]);
        if (step.m_strVerb == "text")
            step.m_vArgs.push_back(args);
        else
            step.m_vArgs = Split(args, ',');
        steps.push_back(step);
    }
    return true;
}

[[noreturn]] void ScriptFailed(const cStep& step, const char* pszWhy)
{
    std::fprintf(stderr, "headless run: script step \"%s\" %s\n", step.m_strText.c_str(), pszWhy);
    std::fflush(stderr);
    _exit(4);
}

int Number(const cStep& step, const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (end == text.c_str() || *end != 0)
        ScriptFailed(step, "has a bad number");
    return static_cast<int>(v);
}

// This program's windows (top-level ones, hidden too, and every window for templates) whose class,
// title or template is the one asked for.
HWND FindLocal(const std::string& kind, const std::string& value, bool bShownOnly)
{
    cWmGuard guard(WmLock());
    for (auto& [hWnd, w] : Wm().m_Windows)
    {
        if (!w || w->m_bDestroying || (bShownOnly && !(w->m_dwStyle & WS_VISIBLE)))
            continue;
        if (kind == "#")
        {
            if (w->m_strTemplate == value)
                return hWnd;
            continue;
        }
        if (w->m_hParent)
            continue;
        if ((kind == "class" && w->m_pClass &&
             strcasecmp(w->m_pClass->m_strName.c_str(), value.c_str()) == 0) ||
            (kind == "title" && w->m_strText == value))
            return hWnd;
    }
    return nullptr;
}

// TARGET[@ctrl]: "#104", "class:NAME", "title:TEXT" (UTF-8). Another program's window counts by
// class or title unless only this program's will do.
HWND FindTarget(const cStep& step, const std::string& target, bool bShownOnly, bool bLocalOnly = false)
{
    std::string what = target;
    int nCtrl = -1;
    const size_t at = what.rfind('@');
    if (at != std::string::npos && at > 0)
    {
        nCtrl = Number(step, what.substr(at + 1));
        what.resize(at);
    }
    HWND h = nullptr;
    if (what.size() > 1 && what[0] == '#')
        h = FindLocal("#", what, bShownOnly);
    else if (what.compare(0, 6, "class:") == 0)
    {
        h = FindLocal("class", what.substr(6), bShownOnly);
        if (!h && !bLocalOnly)
            h = FindWindowA(what.substr(6).c_str(), nullptr);
    }
    else if (what.compare(0, 6, "title:") == 0)
    {
        const std::string title = Utf8ToCp932(what.substr(6));
        h = FindLocal("title", title, bShownOnly);
        if (!h && !bLocalOnly)
            h = FindWindowA(nullptr, title.c_str());
    }
    else
        ScriptFailed(step, "names no window (#id, class:NAME or title:TEXT)");
    if (h && nCtrl >= 0)
        h = GetDlgItem(h, nCtrl);
    return h;
}

HWND WaitForTarget(const cStep& step, const std::string& target, int nTimeoutMs, bool bLocalOnly = false)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        if (HWND h = FindTarget(step, target, true, bLocalOnly))
            return h;
        if (std::chrono::steady_clock::now() >= until)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

UINT MessageOfName(const cStep& step, const std::string& name)
{
    struct cName
    {
        const char* m_pszName;
        UINT m_uMsg;
    };
    static const cName names[] = {{"WM_CLOSE", WM_CLOSE},     {"WM_COMMAND", WM_COMMAND},
                                  {"WM_KEYDOWN", WM_KEYDOWN}, {"WM_KEYUP", WM_KEYUP},
                                  {"WM_USER", WM_USER},       {"WM_SYSCOMMAND", WM_SYSCOMMAND},
                                  {"WM_DESTROY", WM_DESTROY}, {"WM_QUIT", WM_QUIT}};
    for (const cName& n : names)
        if (name == n.m_pszName)
            return n.m_uMsg;
    return static_cast<UINT>(Number(step, name));
}

// How long a thread may take over the input that one step gave it: generous, since a click may
// repaint many windows on a loaded machine under the sanitizers.
constexpr DWORD kHandledMs = 60000;

// The step goes on once the thread that got its input has handled it: the windows read the
// pointer's position and the buttons' state when they handle a message, so a pointer moved on
// before would land an earlier click elsewhere, and a later sent call would overtake it.
void WaitHandled(const cStep& step, DWORD dwThread, DWORD dwTimeoutMs = kHandledMs)
{
    if (!dwThread)
        return; // no window took the input
    const std::shared_ptr<cMessageQueue> queue = QueueOfThread(dwThread);
    if (queue && !WaitQueueIdle(queue, dwTimeoutMs))
        ScriptFailed(step, "timed out before its input was handled");
}

UINT ButtonOfStep(const cStep& step, size_t nArg)
{
    if (step.m_vArgs.size() <= nArg || step.m_vArgs[nArg] == "L")
        return VK_LBUTTON;
    if (step.m_vArgs[nArg] == "R")
        return VK_RBUTTON;
    if (step.m_vArgs[nArg] == "M")
        return VK_MBUTTON;
    ScriptFailed(step, "names no mouse button (L, R or M)");
}

void Pointer(const cStep& step)
{
    if (step.m_vArgs.size() < 3)
        ScriptFailed(step, "needs a window and x, y");
    const POINT ptClient{Number(step, step.m_vArgs[1]), Number(step, step.m_vArgs[2])};
    POINT pt = ptClient;
    const bool bScreen = step.m_vArgs[0] == "screen";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
    while (!bScreen)
    {
        // The pointer can only be put on this program's windows: another's has no place here.
        HWND h = WaitForTarget(step, step.m_vArgs[0], 5000, true);
        if (!h)
            ScriptFailed(step, "found no such window");
        // A window is shown before its thread has finished making and placing it: the pointer
        // goes where the window stands once that thread has nothing left to do, and a point inside
        // it waits until the window shows there (a point outside, as for a drag, goes at once).
        WaitHandled(step, GetWindowThreadProcessId(h, nullptr));
        pt = ptClient;
        ClientToScreen(h, &pt);
        RECT rc{};
        GetClientRect(h, &rc);
        const bool bInside =
            ptClient.x >= 0 && ptClient.y >= 0 && ptClient.x < rc.right && ptClient.y < rc.bottom;
        const HWND hAt = bInside ? WindowFromPoint(pt) : nullptr;
        if (!bInside || (hAt && GetAncestor(hAt, GA_ROOT) == GetAncestor(h, GA_ROOT)))
            break;
        if (std::chrono::steady_clock::now() >= until)
            ScriptFailed(step, "finds another window or none at its point");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const UINT vk = ButtonOfStep(step, 3);
    const DWORD dwThread = InputMouseMove(pt);
    if (!dwThread && !bScreen)
        ScriptFailed(step, "reached no window");
    WaitHandled(step, dwThread);
    const std::string& v = step.m_strVerb;
    if (v == "click")
    {
        // The press is handled while the button is still down, as a hand would hold it; and as a
        // hand lets go at once, no timer the press started fires before the release, however long
        // this thread takes to give it.
        WaitHandled(step, InputMouseClickPress(vk));
        WaitHandled(step, InputMouseButton(vk, false));
    }
    else if (v == "dblclick")
    {
        // Both clicks in one go: the second press must come within the double-click time, however
        // long the first one takes to handle.
        DWORD dwThread = 0;
        for (int i = 0; i < 4; ++i)
            dwThread = InputMouseButton(vk, i % 2 == 0);
        WaitHandled(step, dwThread);
    }
    else if (v == "down" || v == "up")
        WaitHandled(step, InputMouseButton(vk, v == "down"));
}

void WriteShot(const cStep& step)
{
    if (step.m_vArgs.size() != 2)
        ScriptFailed(step, "needs a window and a file");
    // A window that has just appeared may not have painted yet, and one that a program builds again
    // (the stage editor window after a stage opened) is another window by then: the target is
    // looked for again until it has pixels.
    HWND h = nullptr, hTop = nullptr;
    std::vector<DWORD> pixels;
    LONG w = 0, hh = 0;
    RECT rc{};
    bool bPixels = false;
    for (int nWait = 0; !bPixels && nWait < 250; ++nWait)
    {
        if (nWait)
            Sleep(20);
        h = WaitForTarget(step, step.m_vArgs[0], nWait ? 20 : 5000, true);
        hTop = h ? GetAncestor(h, GA_ROOT) : nullptr;
        // The pixels are read on the window's thread, which paints them.
        bPixels = false;
        if (hTop)
            RunOnWindowThread(hTop, [&] { bPixels = CopyWindowPixels(hTop, pixels, &w, &hh, false); });
        bPixels = bPixels && GetClientRect(h, &rc);
    }
    if (!bPixels)
        ScriptFailed(step, "found no pixels");
    // A control: its client area inside its top-level window's store.
    POINT origin{0, 0}, top{0, 0};
    ClientToScreen(h, &origin);
    ClientToScreen(hTop, &top);
    const LONG x0 = origin.x - top.x, y0 = origin.y - top.y;
    const LONG cw = std::min<LONG>(rc.right, w - x0), ch = std::min<LONG>(rc.bottom, hh - y0);
    if (x0 < 0 || y0 < 0 || cw <= 0 || ch <= 0)
        ScriptFailed(step, "found no pixels");
    std::vector<DWORD> part(static_cast<size_t>(cw) * static_cast<size_t>(ch));
    for (LONG y = 0; y < ch; ++y)
        std::memcpy(&part[static_cast<size_t>(y) * cw], &pixels[static_cast<size_t>(y0 + y) * w + x0],
                    static_cast<size_t>(cw) * sizeof(DWORD));
    if (!WriteBmp(step.m_vArgs[1], part, cw, ch))
        ScriptFailed(step, "could not write its file");
}

// A program that has ended already leaves no handle: there is nothing to wait for.
void NoteProgram(const std::string& target, DWORD dwProcess)
{
    HANDLE& hProcess = Run().m_Programs[target];
    if (hProcess)
        CloseHandle(hProcess);
    hProcess = OpenProcess(SYNCHRONIZE, FALSE, dwProcess);
}

void RunStep(const cStep& step)
{
    const std::string& v = step.m_strVerb;
    const std::vector<std::string>& a = step.m_vArgs;
    if (v == "wait" || v == "gone")
    {
        const int nTimeout = a.size() > 1 ? Number(step, a[1]) : 10000;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeout);
        HWND h = nullptr;
        while (((h = FindTarget(step, a[0], true)) != nullptr) != (v == "wait"))
        {
            if (std::chrono::steady_clock::now() >= until)
                ScriptFailed(step, "timed out");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        DWORD dwProcess = 0;
        if (h && GetWindowThreadProcessId(h, &dwProcess) && dwProcess != GetCurrentProcessId())
            NoteProgram(a[0], dwProcess);
    }
    else if (v == "ended")
    {
        // Another program's window goes from the searches as soon as its destruction begins, before
        // the program's last words (an end notice sent from its WM_DESTROY) have been heard.
        const auto it = Run().m_Programs.find(a[0]);
        if (it == Run().m_Programs.end())
            ScriptFailed(step, "names no other program that an earlier wait found");
        const DWORD dwTimeout = a.size() > 1 ? static_cast<DWORD>(Number(step, a[1])) : 10000;
        if (it->second && WaitForSingleObject(it->second, dwTimeout) != WAIT_OBJECT_0)
            ScriptFailed(step, "timed out");
    }
    else if (v == "post" || v == "command" || v == "call")
    {
        if (a.size() < 2)
            ScriptFailed(step, "needs a window and a message");
        HWND h = WaitForTarget(step, a[0], 5000);
        if (!h)
            ScriptFailed(step, "found no such window");
        const bool bCommand = v != "post";
        const UINT uMsg = bCommand ? WM_COMMAND : MessageOfName(step, a[1]);
        const WPARAM wParam = bCommand       ? static_cast<WPARAM>(MAKELONG(Number(step, a[1]), 0))
                              : a.size() > 2 ? static_cast<WPARAM>(Number(step, a[2]))
                                             : 0;
        const LPARAM lParam = v == "post" && a.size() > 3 ? static_cast<LPARAM>(Number(step, a[3])) : 0;
        // A call is sent: the window's thread carries it out at its next look at its queue (inside
        // a question's loop too), and the step ends only when the handler has returned.
        if (v == "call")
            SendMessageA(h, uMsg, wParam, lParam);
        else if (!PostMessageA(h, uMsg, wParam, lParam))
            ScriptFailed(step, "could not post");
    }
    else if (v == "idle")
    {
        HWND h = WaitForTarget(step, a[0], 5000, true);
        if (!h)
            ScriptFailed(step, "found no such window of this program");
        const DWORD dwThread = GetWindowThreadProcessId(h, nullptr);
        WaitHandled(step, dwThread, a.size() > 1 ? static_cast<DWORD>(Number(step, a[1])) : 10000);
    }
    else if (v == "key")
    {
        const UINT vk = VkOfName(a[0]);
        if (!vk)
            ScriptFailed(step, "names no key");
        WaitHandled(step, InputKey(vk, ScanCodeOfVk(vk), false, true, ""));
        WaitHandled(step, InputKey(vk, ScanCodeOfVk(vk), false, false, ""));
    }
    else if (v == "text")
        WaitHandled(step, InputCompositionResult(Utf8ToCp932(a[0])));
    else if (v == "shot")
        WriteShot(step);
    else if (v == "sleep")
        std::this_thread::sleep_for(std::chrono::milliseconds(Number(step, a[0])));
    else
        Pointer(step);
}

void ScriptLoop()
{
    // The steps wait for other programs and for real time: the program's clock keeps pace with them.
    const cHoldClock hold;
    cRun& r = Run();
    for (const cStep& step : r.m_vSteps)
    {
        RunStep(step);
        r.m_nStepsDone++;
    }
}

} // namespace

bool StartHeadlessRun()
{
    cRun& r = Run();
    if (r.m_bActive)
        return true;
    const char* frames = std::getenv("MOSSGROVE_FRAMES");
    const bool bScript = ParseScript(std::getenv("MOSSGROVE_SCRIPT"), r.m_vSteps);
    if ((!frames || !*frames) && !bScript)
        return false;
    char* end = nullptr;
    if (frames && *frames)
    {
        const unsigned long n = std::strtoul(frames, &end, 10);
        if (*end != 0 || n == 0 || n > 10000000)
            BadSetting("MOSSGROVE_FRAMES", frames);
        r.m_nFrames = static_cast<unsigned>(n);
    }
    r.m_bScript = bScript;
    r.m_nWatchdogSec = 60 + r.m_nFrames / 30 + (bScript ? 60 : 0);
    if (const char* w = std::getenv("MOSSGROVE_WATCHDOG"))
    {
        const unsigned long s = std::strtoul(w, &end, 10);
        if (*end != 0 || s == 0 || s > 86400)
            BadSetting("MOSSGROVE_WATCHDOG", w);
        r.m_nWatchdogSec = static_cast<unsigned>(s);
    }
    r.m_nWatchdogSec *= kWatchdogScale;
    if (const char* keys = std::getenv("MOSSGROVE_KEYS"))
        for (const std::string& item : Split(keys, ','))
        {
            const size_t colon = item.find(':');
            cKeyPress k;
            if (colon != std::string::npos)
            {
                k.m_nFrame = static_cast<unsigned>(std::strtoul(item.c_str(), &end, 10));
                k.m_uVk = end == item.c_str() + colon ? VkOfName(item.substr(colon + 1)) : 0;
            }
            if (!k.m_uVk)
                BadSetting("MOSSGROVE_KEYS", item);
            r.m_vKeys.push_back(k);
        }
    if (const char* answers = std::getenv("MOSSGROVE_ANSWERS"))
        for (const std::string& item : Split(answers, ';'))
        {
            const size_t eq = item.rfind('=');
            cAnswer a;
            const size_t file = item.find("=FILE:");
            if (file != std::string::npos && file > 0)
            {
                a.m_strWhat = Utf8ToCp932(item.substr(0, file));
                a.m_strFile = Utf8ToCp932(item.substr(file + 6));
                a.m_nButton = a.m_strFile.empty() ? 0 : IDOK;
            }
            else if (eq != std::string::npos && eq > 0)
            {
                a.m_strWhat = Utf8ToCp932(item.substr(0, eq)); // the environment is UTF-8, windows CP932
                a.m_bScript = item.substr(eq + 1) == "SCRIPT";
                a.m_nButton = a.m_bScript ? 0 : ButtonOfName(item.substr(eq + 1));
            }
            if (!a.m_nButton && !a.m_bScript)
                BadSetting("MOSSGROVE_ANSWERS", item);
            r.m_vAnswers.push_back(a);
        }
    if (const char* shot = std::getenv("MOSSGROVE_SHOT"))
        r.m_strShot = shot;
    if (const char* every = std::getenv("MOSSGROVE_SHOT_EVERY"))
    {
        const unsigned long k = std::strtoul(every, &end, 10);
        if (*end != 0 || k == 0 || r.m_strShot.empty())
            BadSetting("MOSSGROVE_SHOT_EVERY", every);
        r.m_nShotEvery = static_cast<unsigned>(k);
    }
    if (const char* fast = std::getenv("MOSSGROVE_FAST_CLOCK"))
    {
        if (std::strcmp(fast, "1") == 0)
        {
            CurrentThreadId(); // the starting thread is counted before any other can wait
            SetFastClock(true);
        }
        else if (*fast && std::strcmp(fast, "0") != 0)
            BadSetting("MOSSGROVE_FAST_CLOCK", fast);
    }
    r.m_bActive = true;
    std::thread(WatchdogLoop, r.m_nWatchdogSec).detach();
    if (r.m_bScript)
        std::thread(ScriptLoop).detach();
    return true;
}

bool HeadlessRunActive()
{
    return Run().m_bActive;
}

void HeadlessFrame(HWND hWnd, const DWORD* pPixels, LONG nWidth, LONG nHeight)
{
    cRun& r = Run();
    if (!r.m_bActive)
        return;
    HWND hTop = GetAncestor(hWnd, GA_ROOT);
    bool bClose = false;
    std::vector<UINT> down, up;
    unsigned nFrame = 0;
    {
        std::lock_guard<std::mutex> g(r.m_Lock);
        nFrame = ++r.m_nPresented;
        if (!r.m_strShot.empty())
        {
            r.m_LastFrame.assign(pPixels,
                                 pPixels + static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
            r.m_nLastWidth = nWidth;
            r.m_nLastHeight = nHeight;
            if (r.m_nShotEvery && nFrame % r.m_nShotEvery == 0 &&
                !WriteBmp(NumberedShot(r.m_strShot, nFrame), r.m_LastFrame, nWidth, nHeight))
                std::fprintf(stderr, "headless run: frame %u not written\n", nFrame);
        }
        for (const cKeyPress& k : r.m_vKeys)
        {
            if (k.m_nFrame == nFrame)
                down.push_back(k.m_uVk);
            if (k.m_nFrame + 2 == nFrame)
                up.push_back(k.m_uVk);
        }
        if (r.m_nFrames && nFrame >= r.m_nFrames && !r.m_bClosePosted)
            r.m_bClosePosted = bClose = true;
    }
    for (UINT vk : up)
        InputKey(vk, ScanCodeOfVk(vk), false, false, "");
    for (UINT vk : down)
        InputKey(vk, ScanCodeOfVk(vk), false, true, "");
    if (bClose && hTop)
        PostMessageA(hTop, WM_CLOSE, 0, 0);
}

void NoteModalTemplate(LPCSTR lpTemplate)
{
    if (!lpTemplate)
        t_strTemplate.clear();
    else if (IS_INTRESOURCE(lpTemplate))
        t_strTemplate = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(lpTemplate));
    else
        t_strTemplate = std::string("#") + lpTemplate;
}

void NoteWindowTemplate(HWND hWnd, LPCSTR lpTemplate)
{
    if (!hWnd)
        return;
    std::string strName;
    if (lpTemplate && IS_INTRESOURCE(lpTemplate))
        strName = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(lpTemplate));
    else if (lpTemplate)
        strName = std::string("#") + lpTemplate;
    cWmGuard guard(WmLock());
    if (cWindow* w = FindWnd(hWnd))
        w->m_strTemplate = strName;
}

void HeadlessModalStarted(HWND hDlg)
{
    cRun& r = Run();
    const std::string strTemplate = t_strTemplate;
    t_strTemplate.clear();
    if (!r.m_bActive)
        return;
    const std::string caption = WindowText(hDlg);
    int nButton = 0;
    // An answer names a button of the box it meant: one that this box lacks (Yes for a box of
    // the same caption that has only OK) is not its answer, so the box does not wait for ever.
    for (const cAnswer& a : r.m_vAnswers)
        if ((a.m_strWhat == caption || (!strTemplate.empty() && a.m_strWhat == strTemplate)) &&
            (a.m_bScript || a.m_nButton == IDCANCEL || GetDlgItem(hDlg, a.m_nButton)))
        {
            // The script's steps work it, and it ends by what they do; the watchdog ends a script
            // that never does.
            if (a.m_bScript)
                return;
            nButton = a.m_nButton;
            // The file dialogs' file name edit (edt1).
            if (!a.m_strFile.empty())
                SetDlgItemTextA(hDlg, 0x480, a.m_strFile.c_str());
            break;
        }
    if (!nButton)
    {
        const LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
        nButton = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : (GetDlgItem(hDlg, IDOK) ? IDOK : IDCANCEL);
        std::vector<std::string> texts;
        EnumChildWindows(hDlg, &CollectTexts, reinterpret_cast<LPARAM>(&texts));
        std::string line = "headless run: unanswered \"" + Cp932ToUtf8(caption) + "\"";
        if (!strTemplate.empty())
            line += " (" + strTemplate + ")";
        for (const std::string& t : texts)
            line += " | " + Cp932ToUtf8(t);
        std::fprintf(stderr, "%s -> button %d\n", line.c_str(), nButton);
        std::fflush(stderr);
    }
    PostMessageA(hDlg, WM_COMMAND, static_cast<WPARAM>(MAKELONG(nButton, BN_CLICKED)),
                 reinterpret_cast<LPARAM>(GetDlgItem(hDlg, nButton)));
}

int HeadlessExitCode(int nProgramCode)
{
    cRun& r = Run();
    if (!r.m_bActive)
        return nProgramCode;
    std::lock_guard<std::mutex> g(r.m_Lock);
    if (!r.m_strShot.empty() && !r.m_LastFrame.empty() &&
        !WriteBmp(r.m_strShot, r.m_LastFrame, r.m_nLastWidth, r.m_nLastHeight))
        std::fprintf(stderr, "headless run: %s not written\n", r.m_strShot.c_str());
    // The program's end can come before the script thread saw the window go that it waited for:
    // a "gone" step whose window is gone now is done.
    while (r.m_bScript && r.m_nStepsDone.load() < r.m_vSteps.size())
    {
        const cStep& step = r.m_vSteps[r.m_nStepsDone.load()];
        if (step.m_strVerb != "gone" || FindTarget(step, step.m_vArgs[0], true))
            break;
        r.m_nStepsDone++;
    }
    if (r.m_bScript && r.m_nStepsDone.load() < r.m_vSteps.size())
    {
        const size_t nDone = r.m_nStepsDone.load();
        std::fprintf(stderr, "headless run: the script ended before step %zu of %zu (%s)\n", nDone + 1,
                     r.m_vSteps.size(), r.m_vSteps[nDone].m_strText.c_str());
        std::fflush(stderr);
        return nProgramCode != 0 ? nProgramCode : 2;
    }
    const unsigned n = r.m_nPresented.load();
    // The frames are counted by the program that presents them: one that ran its script to the end
    // and presented none (the editor beside the game it started) is judged by its script.
    if (n >= r.m_nFrames || (r.m_bScript && n == 0))
        return nProgramCode;
    std::fprintf(stderr, "headless run: ended after %u of %u frames\n", n, r.m_nFrames);
    std::fflush(stderr);
    return nProgramCode != 0 ? nProgramCode : 2;
}

} // namespace plat
