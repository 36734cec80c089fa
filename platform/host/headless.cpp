// The headless run: a whole program on the null host, ended by the number of frames it presented.
#include "host/headless.h"

#include "host/host.h"
#include "kernel/cp932.h"

#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    std::vector<unsigned char> file(54 + cbImage, 0);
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
        unsigned char* row = &file[54 + stride * static_cast<size_t>(h - 1 - y)];
        for (LONG x = 0; x < w; ++x)
        {
            const DWORD p = pixels[static_cast<size_t>(y) * w + x];
            row[x * 3] = static_cast<unsigned char>(p);
            row[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(p >> 16);
        }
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

void WatchdogLoop(unsigned nSeconds)
{
    Sleep(nSeconds * 1000);
    std::fprintf(stderr, "headless run: still running after %u s (%u of %u frames); ended\n", nSeconds,
                 Run().m_nPresented.load(), Run().m_nFrames);
    std::fflush(stderr);
    _exit(3);
}

} // namespace

bool StartHeadlessRun()
{
    cRun& r = Run();
    if (r.m_bActive)
        return true;
    const char* frames = std::getenv("MOSSGROVE_FRAMES");
    if (!frames || !*frames)
        return false;
    char* end = nullptr;
    const unsigned long n = std::strtoul(frames, &end, 10);
    if (*end != 0 || n == 0 || n > 10000000)
        BadSetting("MOSSGROVE_FRAMES", frames);
    r.m_nFrames = static_cast<unsigned>(n);
    r.m_nWatchdogSec = 60 + r.m_nFrames / 30;
    if (const char* w = std::getenv("MOSSGROVE_WATCHDOG"))
    {
        const unsigned long s = std::strtoul(w, &end, 10);
        if (*end != 0 || s == 0 || s > 86400)
            BadSetting("MOSSGROVE_WATCHDOG", w);
        r.m_nWatchdogSec = static_cast<unsigned>(s);
    }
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
            if (eq != std::string::npos && eq > 0)
            {
                a.m_strWhat = Utf8ToCp932(item.substr(0, eq)); // the environment is UTF-8, windows CP932
                a.m_nButton = ButtonOfName(item.substr(eq + 1));
            }
            if (!a.m_nButton)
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
    r.m_bActive = true;
    std::thread(WatchdogLoop, r.m_nWatchdogSec).detach();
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
        if (nFrame >= r.m_nFrames && !r.m_bClosePosted)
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
            (a.m_nButton == IDCANCEL || GetDlgItem(hDlg, a.m_nButton)))
        {
            nButton = a.m_nButton;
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
    const unsigned n = r.m_nPresented.load();
    if (n >= r.m_nFrames)
        return nProgramCode;
    std::fprintf(stderr, "headless run: ended after %u of %u frames\n", n, r.m_nFrames);
    std::fflush(stderr);
    return nProgramCode != 0 ? nProgramCode : 2;
}

} // namespace plat
