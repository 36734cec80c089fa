#include "support/desktop_session.h"

#include "testsupport/temp_folder.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace desktop
{
namespace
{

// Single quotes for the shell.
std::string Quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A command's standard output (its standard error goes to the test's log).
std::string Capture(const std::string& strCommand)
{
    std::string out;
    if (FILE* pipe = popen(strCommand.c_str(), "r"))
    {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

bool Found(const std::string& strTool)
{
    return std::system(("command -v " + strTool + " >/dev/null 2>&1").c_str()) == 0;
}

// The test process, which every process started here watches: a case that crashes or is killed
// leaves no server or program behind.
const std::string& TestPid()
{
    static const std::string s = []
    {
        std::string pid = Capture("echo $PPID");
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
            pid.pop_back();
        return pid;
    }();
    return s;
}

// Starts the command in the background, ended with the test process at the latest; its process id.
int Background(const std::string& strCommand)
{
    const std::string watch = "(while kill -0 " + TestPid() +
                              " 2>/dev/null && kill -0 $c 2>/dev/null; do sleep 1; "
                              "done; kill $c 2>/dev/null) >/dev/null 2>&1 </dev/null &";
    const std::string out = Capture("{ " + strCommand + " ; } </dev/null & c=$!; " + watch + " echo $c");
    return std::atoi(out.c_str());
}

bool Alive(int nPid)
{
    return nPid > 0 && std::system(("kill -0 " + std::to_string(nPid) + " 2>/dev/null").c_str()) == 0;
}

void End(int nPid)
{
    if (!Alive(nPid))
        return;
    std::system(("kill " + std::to_string(nPid) + " 2>/dev/null").c_str());
    if (!cDesktop::WaitFor([nPid] { return !Alive(nPid); }, 10000))
        std::system(("kill -9 " + std::to_string(nPid) + " 2>/dev/null").c_str());
}

uint32_t BigEndian(const std::string& s, size_t at)
{
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

} // namespace

cRgb cPicture::At(int x, int y) const
{
    if (!Contains(x, y))
        return cRgb{-1, -1, -1};
    const uint32_t p = m_vPixels[static_cast<size_t>(y) * m_nWidth + x];
    return cRgb{static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                static_cast<int>(p & 0xFF)};
}

bool cPicture::SaveBmp(const fs::path& path) const
{
    std::ofstream out(path, std::ios::binary);
    const int nRow = (m_nWidth * 3 + 3) & ~3;
    const uint32_t nData = static_cast<uint32_t>(nRow) * m_nHeight;
    auto put = [&out](uint32_t v, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
            out.put(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    out.put('B');
    out.put('M');
    put(54 + nData, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<uint32_t>(m_nWidth), 4);
    put(static_cast<uint32_t>(m_nHeight), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(nData, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = m_nHeight - 1; y >= 0; --y)
    {
        for (int x = 0; x < m_nWidth; ++x)
            put(m_vPixels[static_cast<size_t>(y) * m_nWidth + x], 3);
        for (int i = m_nWidth * 3; i < nRow; ++i)
            out.put(0);
    }
    return static_cast<bool>(out);
}

cDesktop::~cDesktop()
{
    for (const cProgram& p : m_vPrograms)
        End(p.m_nPid);
    End(m_nManagerPid);
    End(m_nServerPid);
}

bool cDesktop::Available(std::string* pstrWhy)
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwd", "xwininfo", "xprop"})
        if (!Found(tool))
        {
            *pstrWhy = std::string(tool) + " is not installed (scripts/setup-deps installs it)";
            return false;
        }
    return true;
}

bool cDesktop::WaitFor(const std::function<bool()>& condition, int nBoundMs)
{
    const DWORD dwStart = GetTickCount();
    while (!condition())
    {
        if (static_cast<int>(GetTickCount() - dwStart) > nBoundMs)
            return condition();
        Sleep(20);
    }
    return true;
}

std::string cDesktop::X(const std::string& strCommand) const
{
    return Capture("DISPLAY=" + m_strDisplay + " " + strCommand + " 2>/dev/null");
}

bool cDesktop::StartServer()
{
    // The server picks a free display and writes its number once it takes connections.
    const fs::path number = m_Work / "display";
    m_nServerPid =
        Background("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>" +
                   Quote(number.string()) + " >" + Quote((m_Work / "xvfb.log").string()) + " 2>&1");
    if (!WaitFor([&] { return Slurp(number).find('\n') != std::string::npos; }))
        return false;
    m_strDisplay = ":" + Slurp(number).substr(0, Slurp(number).find('\n'));
    // The window manager gives new windows no focus of their own, as a desktop that keeps the focus
    // with the window the user worked in last does: what comes to the front is what the programs
    // bring there themselves.
    m_nManagerPid = Background("DISPLAY=" + m_strDisplay + " exec openbox --sm-disable --config-file " +
                               Quote(std::string(MG_TEST_DATA_DIR) + "/openbox_rc.xml") + " >" +
                               Quote((m_Work / "openbox.log").string()) + " 2>&1");
    return WaitFor(
        [&] { return X("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; });
}

bool cDesktop::Start(const fs::path& work)
{
    m_Work = work;
    if (!StartServer())
    {
        ADD_FAILURE() << "no virtual display with a window manager: " << Slurp(m_Work / "xvfb.log")
                      << Slurp(m_Work / "openbox.log");
        return false;
    }
    m_Runtime = m_Work / "run";
    fs::create_directory(m_Runtime);
    fs::permissions(m_Runtime, fs::perms::owner_all, fs::perm_options::replace);
    m_Project = m_Work / "project";
    fs::copy(MG_DEFAULT_PROJECT_DIR, m_Project, fs::copy_options::recursive);
    // The project folder holds both programs, as the editor's search for the game expects.
    fs::create_symlink(MG_EDITOR_PROGRAM, m_Project / "Editor");
    fs::create_symlink(MG_GAME_PROGRAM, m_Project / "Game");
    fs::copy_file(fs::path(MG_GAME_PROGRAM).parent_path() / "Vox.so", m_Project / "Vox.so");
    return true;
}

cProgram cDesktop::Launch(const std::string& strProgram, const std::string& strArgs)
{
    cProgram p;
    p.m_Log = m_Work / (strProgram + "_" + std::to_string(m_vPrograms.size()) + ".log");
    // The SDL host on this display; no sound device; a leak report of the system's libraries at the
    // end is no part of what is judged here (memory errors still end the program with a report).
    const std::string cmd =
        "cd " + Quote(m_Project.string()) +
        " && exec env -u MOSSGROVE_HOST -u MOSSGROVE_FRAMES DISPLAY=" + m_strDisplay +
        " XDG_RUNTIME_DIR=" + Quote(m_Runtime.string()) +
        " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1 ./" +
        strProgram + (strArgs.empty() ? "" : " " + strArgs) + " >" + Quote(p.m_Log.string()) + " 2>&1";
    p.m_nPid = Background(cmd);
    EXPECT_GT(p.m_nPid, 0) << cmd;
    m_vPrograms.push_back(p);
    return p;
}

bool cDesktop::Running(const cProgram& program) const
{
    return Alive(program.m_nPid);
}

bool cDesktop::WaitEnd(const cProgram& program)
{
    return WaitFor([&] { return !Alive(program.m_nPid); });
}

void cDesktop::Stop(const cProgram& program)
{
    End(program.m_nPid);
}

std::string cDesktop::SanitizerReport(const cProgram& program)
{
    const std::string log = Slurp(program.m_Log);
    for (const char* mark : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"})
        if (size_t at = log.find(mark); at != std::string::npos)
            return log.substr(at, 4000);
    return "";
}

std::vector<cWindow> cDesktop::Windows() const
{
    std::vector<cWindow> out;
    static const std::regex line(
        R"re(^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \("([^"]*)" "([^"]*)"\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+))re");
    std::istringstream tree(X("xwininfo -root -tree"));
    for (std::string s; std::getline(tree, s);)
    {
        std::smatch m;
        if (!std::regex_search(s, m, line))
            continue;
        cWindow w;
        w.m_nId = std::stoul(m[1].str(), nullptr, 16);
        w.m_strTitle = m[2].str();
        w.m_strClass = m[4].str();
        w.m_nWidth = std::stoi(m[5].str());
        w.m_nHeight = std::stoi(m[6].str());
        w.m_nX = std::stoi(m[7].str());
        w.m_nY = std::stoi(m[8].str());
        if (w.m_strClass == "Editor" || w.m_strClass == "Game")
            out.push_back(w);
    }
    std::istringstream shown(X("xdotool search --onlyvisible --class '^(Editor|Game)$'"));
    for (std::string s; std::getline(shown, s);)
        for (cWindow& w : out)
            if (!s.empty() && w.m_nId == std::stoul(s))
                w.m_bMapped = true;
    return out;
}

cWindow cDesktop::Find(const std::string& strClass, const std::string& strTitle) const
{
    cWindow found;
    for (const cWindow& w : Windows())
        if (w.m_strClass == strClass && w.m_strTitle == strTitle &&
            (!found.m_nId || (w.m_bMapped && !found.m_bMapped)))
            found = w;
    return found;
}

cWindow cDesktop::WaitShown(const std::string& strClass, const std::string& strTitle)
{
    // A window shows where the window manager put it, and the SDL host then moves it back by the
    // manager's frame to where the program asked: the window is where it stays once its place has
    // held for a while.
    cWindow w;
    cWindow last;
    DWORD dwSince = 0;
    const bool bShown = WaitFor(
        [&]
        {
            w = Find(strClass, strTitle);
            if (!w.m_bMapped)
                return false;
            if (!last.m_nId || w.m_nX != last.m_nX || w.m_nY != last.m_nY || w.m_nWidth != last.m_nWidth ||
                w.m_nHeight != last.m_nHeight)
            {
                last = w;
                dwSince = GetTickCount();
            }
            return GetTickCount() - dwSince >= kSettledMs;
        });
    EXPECT_TRUE(bShown) << strClass << " \"" << strTitle << "\" did not show";
    return w;
}

bool cDesktop::WaitHidden(const std::string& strClass, const std::string& strTitle)
{
    return WaitFor([&] { return !Find(strClass, strTitle).m_bMapped; });
}

bool cDesktop::WaitGone(const cWindow& window)
{
    return WaitFor(
        [&]
        {
            const std::vector<cWindow> all = Windows();
            return std::none_of(all.begin(), all.end(),
                                [&](const cWindow& w) { return w.m_nId == window.m_nId && w.m_bMapped; });
        });
}

cWindow cDesktop::WaitPopup(const std::string& strClass)
{
    cWindow popup;
    // The programs keep a few unshown helper windows without a title; a popup is shown and larger.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            for (const cWindow& w : Windows())
                if (w.m_strClass == strClass && w.m_strTitle.empty() && w.m_bMapped && w.m_nWidth > 8 &&
                    w.m_nHeight > 8)
                    popup = w;
            return popup.m_nId != 0;
        }))
        << "no popup of " << strClass << " showed";
    return popup;
}

unsigned long cDesktop::ActiveWindow() const
{
    return std::strtoul(X("xdotool getactivewindow").c_str(), nullptr, 10);
}

unsigned long cDesktop::FocusWindow() const
{
    return std::strtoul(X("xdotool getwindowfocus -f").c_str(), nullptr, 10);
}

std::vector<unsigned long> cDesktop::Stacking() const
{
    std::vector<unsigned long> out;
    const std::string s = X("xprop -root _NET_CLIENT_LIST_STACKING");
    static const std::regex id("0x[0-9a-f]+");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), id); it != std::sregex_iterator(); ++it)
        out.push_back(std::stoul(it->str(), nullptr, 16));
    return out;
}

void cDesktop::Minimize(const cWindow& window)
{
    X("xdotool windowminimize " + std::to_string(window.m_nId));
}

void cDesktop::MoveTo(int x, int y)
{
    X("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
}

void cDesktop::Click(int x, int y, int nButton)
{
    MoveTo(x, y);
    X("xdotool click " + std::to_string(nButton));
}

void cDesktop::Press(int nButton)
{
    X("xdotool mousedown " + std::to_string(nButton));
}

void cDesktop::Release(int nButton)
{
    X("xdotool mouseup " + std::to_string(nButton));
}

void cDesktop::Key(const std::string& strKeys)
{
    X("xdotool key " + strKeys);
}

void cDesktop::Type(const std::string& strText)
{
    X("xdotool type " + Quote(strText));
}

cPicture cDesktop::Screen() const
{
    cPicture pic;
    const std::string xwd = X("xwd -root -silent");
    // The dump's header: 25 big-endian words, the window's name, then the colour map and the pixels.
    if (xwd.size() < 100)
        return pic;
    const uint32_t nHeader = BigEndian(xwd, 0), nWidth = BigEndian(xwd, 16), nHeight = BigEndian(xwd, 20);
    const uint32_t nByteOrder = BigEndian(xwd, 28), nBytes = BigEndian(xwd, 44) / 8,
                   nLine = BigEndian(xwd, 48);
    const uint32_t nColours = BigEndian(xwd, 76);
    const size_t nAt = nHeader + static_cast<size_t>(nColours) * 12;
    // A screen of 24-bit colour keeps a pixel in three bytes or in a word of four, as the dump's
    // bits per pixel say; each row starts at its own multiple of the line's length.
    if (nWidth == 0 || (nBytes != 3 && nBytes != 4) || nLine < nWidth * nBytes ||
        xwd.size() < nAt + static_cast<size_t>(nLine) * nHeight)
        return pic;
    pic.m_nWidth = static_cast<int>(nWidth);
    pic.m_nHeight = static_cast<int>(nHeight);
    pic.m_vPixels.resize(static_cast<size_t>(nWidth) * nHeight);
    for (uint32_t y = 0; y < nHeight; ++y)
        for (uint32_t x = 0; x < nWidth; ++x)
        {
            const size_t i = nAt + static_cast<size_t>(y) * nLine + static_cast<size_t>(x) * nBytes;
            auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(xwd[i + k])); };
            // Least significant byte first: blue, green, red (and a spare byte in a word of four).
            const uint32_t v = nByteOrder == 0 ? b(0) | b(1) << 8 | b(2) << 16
                                               : b(nBytes - 1) | b(nBytes - 2) << 8 | b(nBytes - 3) << 16;
            pic.m_vPixels[static_cast<size_t>(y) * nWidth + x] = v;
        }
    return pic;
}

bool cDesktop::WaitPicture(const std::function<bool(const cPicture&)>& condition, cPicture* pLast)
{
    cPicture pic;
    const bool bHeld = WaitFor([&] { return condition(pic = Screen()); });
    if (pLast)
        *pLast = pic;
    return bHeld;
}

void cDesktop::Keep(const std::string& strName) const
{
    const fs::path folder = fs::current_path() / "desktop_pictures";
    fs::create_directories(folder);
    Screen().SaveBmp(folder / (strName + ".bmp"));
}

void cDesktopTest::SetUp()
{
    std::string why;
    if (!cDesktop::Available(&why))
        GTEST_SKIP() << why;
    m_Work = MakeTempFolder();
    ASSERT_FALSE(m_Work.empty());
    m_pDesktop = std::make_unique<cDesktop>();
    ASSERT_TRUE(m_pDesktop->Start(m_Work));
}

void cDesktopTest::TearDown()
{
    if (m_pDesktop)
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_pDesktop->Keep(std::string(info->test_suite_name()) + "." + info->name());
    }
    m_pDesktop.reset();
    if (!m_Work.empty())
        RemoveFolder(m_Work.string());
}

cProgram cDesktopTest::StartEditor(const std::string& strStage)
{
    cProgram editor = Desk().Launch("Editor");
    // A fresh copy of the project has no data yet: the editor offers to make it.
    const cWindow box = Desk().WaitShown("Editor", U8(u8"デフォルトデータ作成の確認"));
    EXPECT_TRUE(cDesktop::WaitFor([&] { return Desk().ActiveWindow() == box.m_nId; }));
    Desk().Key("Return");
    const cWindow main = Desk().WaitShown("Editor", U8(u8"モスグローブ"));
    EXPECT_TRUE(cDesktop::WaitFor([&] { return Desk().ActiveWindow() == main.m_nId; }));
    if (strStage.empty())
        return editor;
    Desk().Key("ctrl+o");
    Desk().WaitShown("Editor", U8(u8"読み込むファイルの選択"));
    Desk().Type(strStage);
    Desk().Key("Return");
    Desk().WaitShown("Editor", U8(u8"モスグローブ  .\\data\\vexa\\") + strStage);
    return editor;
}

} // namespace desktop
