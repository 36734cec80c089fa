// Whole programs on a desktop of their own: an X server (Xvfb, its display number chosen by the server
// itself, so that runs side by side never meet), a window manager (openbox), a fresh copy of the
// default project holding both programs, and those programs started there on the SDL host as a user
// starts them. Input is real X input through the X test extension (xdotool); what the programs show
// is read back from the screen (xwd), and what they store from the project's files.
//
// Every wait polls for the window, the picture or the file it needs, with a bound far above what a
// loaded machine takes; none waits for a fixed time.
#pragma once

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktop
{

namespace fs = std::filesystem;

// How long a wait for a window, a picture or a file may take before the case fails: a sanitized
// program on a busy two-core machine starts within a few seconds.
constexpr int kBoundMs = 60000;
// How long a shown window keeps its place before a case takes that place as its own.
constexpr unsigned kSettledMs = 1000;

struct cRgb
{
    int m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
    bool operator==(const cRgb&) const = default;
};

// The screen as xwd reads it: rows from the top, 0x00RRGGBB.
struct cPicture
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint32_t> m_vPixels;

    cRgb At(int x, int y) const;
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
    // Writes a 24-bit BMP (to look at what a failing case saw).
    bool SaveBmp(const fs::path& path) const;
};

// A top-level window of a program as the X server has it (the client window, not the manager's
// frame): its title (UTF-8), its place on the screen and whether it is shown.
struct cWindow
{
    unsigned long m_nId = 0;
    std::string m_strTitle;
    std::string m_strClass; // the program's name ("Editor", "Game")
    int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
    bool m_bMapped = false;
};

// A program started on the desktop.
struct cProgram
{
    int m_nPid = 0;
    fs::path m_Log; // its standard output and error
};

class cDesktop
{
public:
    cDesktop() = default;
    cDesktop(const cDesktop&) = delete;
    cDesktop& operator=(const cDesktop&) = delete;
    // Ends every program started here, then the window manager and the server.
    ~cDesktop();

    // Whether the tools are installed (scripts/setup-deps installs them); the reason when not.
    static bool Available(std::string* pstrWhy);

    // Starts the server and the window manager and copies the default project below the folder, with
    // both programs in it; false (and a test failure) when any of it could not be done.
    bool Start(const fs::path& work);
    const fs::path& Project() const { return m_Project; }

    // Starts "Editor" or "Game" of the project folder with the arguments as a user does, from the
    // project folder.
    cProgram Launch(const std::string& strProgram, const std::string& strArgs = "");
    bool Running(const cProgram& program) const;
    // Waits for the program to end by itself.
    bool WaitEnd(const cProgram& program);
    void Stop(const cProgram& program);
    // The sanitizers' reports a program wrote, empty when none.
    static std::string SanitizerReport(const cProgram& program);

    std::vector<cWindow> Windows() const;
    // The window of the program with exactly this title (UTF-8), mapped or not; m_nId 0 when none.
    cWindow Find(const std::string& strClass, const std::string& strTitle) const;
    // Waits until the window is shown (mapped) and has kept its place for kSettledMs, and returns it.
    cWindow WaitShown(const std::string& strClass, const std::string& strTitle);
    // Waits until the window is no longer shown (or gone).
    bool WaitHidden(const std::string& strClass, const std::string& strTitle);
    bool WaitGone(const cWindow& window);
    // Waits for a popup of the program (a menu, a drop-down list: a window without a title) to show.
    cWindow WaitPopup(const std::string& strClass);
    // The window that the window manager has active, and the one that has the keyboard (0: none).
    unsigned long ActiveWindow() const;
    unsigned long FocusWindow() const;
    // The managed windows from the bottom of the stack to its top.
    std::vector<unsigned long> Stacking() const;
    // Asks the window manager to iconify the window, as its title bar's button does.
    void Minimize(const cWindow& window);

    // Input through the X test extension, at screen coordinates.
    void MoveTo(int x, int y);
    void Click(int x, int y, int nButton = 1);
    void Press(int nButton);
    void Release(int nButton);
    // An X key name ("Return", "ctrl+o", "F5") or text typed as it stands.
    void Key(const std::string& strKeys);
    void Type(const std::string& strText);

    cPicture Screen() const;
    // Waits until the condition holds of a fresh picture of the screen; the last picture in *pLast.
    bool WaitPicture(const std::function<bool(const cPicture&)>& condition, cPicture* pLast = nullptr);
    // Keeps a picture of the screen beside the test's log (build folder), named after the case.
    void Keep(const std::string& strName) const;

    // Polls the condition until it holds or the bound passes.
    static bool WaitFor(const std::function<bool()>& condition, int nBoundMs = kBoundMs);

private:
    std::string X(const std::string& strCommand) const; // a command on this display, its output
    bool StartServer();

    fs::path m_Work;
    fs::path m_Project;
    fs::path m_Runtime;
    std::string m_strDisplay; // ":N"
    int m_nServerPid = 0;
    int m_nManagerPid = 0;
    std::vector<cProgram> m_vPrograms;
};

// A case on a desktop of its own in a temporary folder; skipped only when the tools are missing.
class cDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    cDesktop& Desk() { return *m_pDesktop; }

    // The Editor started on the project, its stage editor window shown and active; with a stage
    // file, that stage opened through Ctrl+O.
    cProgram StartEditor(const std::string& strStage = "");

    std::unique_ptr<cDesktop> m_pDesktop;
    fs::path m_Work;
};

} // namespace desktop
