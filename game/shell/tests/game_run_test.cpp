// The real Game, headless on the null host, on a copy of the default project: each run has its own
// project copy and runtime folder, ends by the frame count (or earlier, by a key or an answer), and
// is judged by its exit code, its standard error and the files it leaves.
#include "game/shell/second_copy.h"
#include "game/shell/tests/support/game_run_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace gamerun;

TEST_F(GameRunTest, PlaysItsFramesAndEndsInOrder)
{
    const cRunResult r =
        Run(m_Project, "MOSSGROVE_FRAMES=30 MOSSGROVE_SHOT=last.bmp MOSSGROVE_SHOT_EVERY=10");
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
    const std::string report = Report(m_Project);
    EXPECT_NE(std::string::npos, report.find("App : ver 779")) << report;
    EXPECT_NE(std::string::npos, report.find("OS : ")) << report;
    // The glyph counts are the shutdown's first lines: the run ended through WM_CLOSE and UnInitGame.
    EXPECT_NE(std::string::npos, report.find("Font10 : ")) << report;
    // The default project opens a window: its placement is kept for the next start.
    const std::string placement = Slurp(m_Project / "user_data" / "Window.dat");
    ASSERT_EQ(32u, placement.size());
    EXPECT_EQ(std::string("\x0b\x03\0\0\x05\0\0\0", 8), placement.substr(0, 8));
    // The frames as pictures: the last one and every tenth.
    for (const char* name : {"last.bmp", "last_000010.bmp", "last_000030.bmp"})
        EXPECT_EQ(54u + 640u * 480u * 3u, Slurp(m_Project / name).size()) << name;
}

TEST_F(GameRunTest, TheFrontEndLeadsFromTheTitleThroughOptionsAndTheWorldMapBackToTheTitle)
{
    // The frames alone tell the screens apart: no frame-rate text.
    SetIni(m_Project, "ShowFps", "0");
    // Keys (held two frames each): on the title five rows down to the options and Z; X leaves them;
    // five rows up to the new game and Z; on the world map X opens its menu; there up to
    // "タイトルへ" (from the first row up wraps to the last) and Z; up to "タイトルへ戻る" and Z.
    const std::string keys = "20:DOWN,26:DOWN,32:DOWN,38:DOWN,44:DOWN,52:Z,90:X,125:UP,131:UP,137:UP,143:UP,"
                             "149:UP,157:Z,195:X,230:UP,236:Z,242:UP,248:Z";
    const cRunResult r = Run(
        m_Project, "MOSSGROVE_FRAMES=300 MOSSGROVE_SHOT=f.bmp MOSSGROVE_SHOT_EVERY=5 MOSSGROVE_KEYS=" + keys);
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
    const std::string report = Report(m_Project);
    EXPECT_NE(std::string::npos, report.find("Font10 : ")) << report;
    EXPECT_EQ(std::string::npos, report.find("はこのプログラムにありません"))
        << "every scene asked for exists";
    // Leaving the options wrote the option file (the default record).
    EXPECT_EQ(36u, Slurp(m_Project / "user_data" / "Option.dat").size());
    auto shot = [&](int n) { return Shot(m_Project, n); };
    const std::string title = shot(15), titleOnOptions = shot(50), options = shot(85), worldMap = shot(190),
                      mapMenu = shot(225), toTitle = shot(245);
    EXPECT_NE(title, titleOnOptions) << "the cursor moved to the options";
    EXPECT_EQ(titleOnOptions, shot(120)) << "back from the options, on their row";
    EXPECT_EQ(title, shot(155)) << "up again to the new game";
    const std::vector<const std::string*> screens{&title,    &titleOnOptions, &options,
                                                  &worldMap, &mapMenu,        &toTitle};
    for (size_t i = 0; i < screens.size(); ++i)
        for (size_t j = i + 1; j < screens.size(); ++j)
            EXPECT_NE(*screens[i], *screens[j]) << "screens " << i << " and " << j;
    EXPECT_EQ(title, shot(290)) << "the title again";
}

TEST_F(GameRunTest, EscapeEndsTheRunEarlyAndTheExitSaysSo)
{
    const cRunResult r = Run(m_Project, "MOSSGROVE_FRAMES=2000 MOSSGROVE_KEYS=5:ESCAPE");
    EXPECT_EQ(2, r.m_nExit) << r.m_strErr;
    EXPECT_NE(std::string::npos, r.m_strErr.find("ended after")) << r.m_strErr;
    // Escape closes the window, so the end is the ordinary one.
    EXPECT_NE(std::string::npos, Report(m_Project).find("Font10 : "));
}

TEST_F(GameRunTest, RunsOnBothImplementationsInAWindowAndFullScreen)
{
    struct cMode
    {
        const char* m_pszDirect3D;
        const char* m_pszWindowMode;
        const char* m_pszBpp;
    };
    const cMode modes[] = {
        {"1", "1", "0"}, {"1", "0", "16"}, {"1", "0", "32"}, {"0", "0", "16"}, {"0", "0", "0"}};
    for (const cMode& m : modes)
    {
        SetIni(m_Project, "Direct3D", m.m_pszDirect3D);
        SetIni(m_Project, "WindowMode", m.m_pszWindowMode);
        SetIni(m_Project, "Bpp", m.m_pszBpp);
        for (const char* pszShot : {"f_000010.bmp", "f_000020.bmp"})
            fs::remove(m_Project / pszShot);
        const cRunResult r =
            Run(m_Project, "MOSSGROVE_FRAMES=20 MOSSGROVE_SHOT=f.bmp MOSSGROVE_SHOT_EVERY=10");
        const std::string what = std::string("Direct3D=") + m.m_pszDirect3D +
                                 " WindowMode=" + m.m_pszWindowMode + " Bpp=" + m.m_pszBpp;
        EXPECT_EQ(0, r.m_nExit) << what << "\n" << r.m_strErr;
        // Frames were played: pictures, not a blank screen, and the title moved between them.
        const std::string tenth = Shot(m_Project, 10), twentieth = Shot(m_Project, 20);
        EXPECT_NE(std::string::npos, twentieth.find_first_not_of(twentieth[100], 54)) << what;
        EXPECT_NE(tenth, twentieth) << what;
        // DirectDraw keeps glyph caches by default (DD_FontCache=1), whose counts the shutdown reports.
        if (m.m_pszDirect3D[0] == '0')
        {
            EXPECT_NE(std::string::npos, Report(m_Project).find("Font10 : ")) << what;
        }
    }
}

TEST_F(GameRunTest, WithoutDirect3DTheGameRunsOnDirectDraw)
{
    SetIni(m_Project, "Direct3D", "1");
    const cRunResult r = Run(m_Project, "MOSSGROVE_NO_DIRECT3D=1 MOSSGROVE_FRAMES=20");
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
    const std::string report = Report(m_Project);
    EXPECT_EQ(std::string::npos, report.find("Device HAL-SOFT")) << report;
    // DirectDraw's glyph caches, whose counts only its shutdown reports.
    EXPECT_NE(std::string::npos, report.find("Font10 : ")) << report;
}

TEST_F(GameRunTest, TheStartDialogAsksForTheDrawingModeAndKeepsTheChoice)
{
    SetIni(m_Project, "Direct3D", "2");
    {
        // "ゲーム中止" ends the start-up before the display.
        const std::string strAnswers = m_strAnswers + ";#103=1001";
        const cRunResult r = Run(m_Project, "MOSSGROVE_ANSWERS='" + strAnswers + "' MOSSGROVE_FRAMES=10");
        EXPECT_NE(0, r.m_nExit) << r.m_strErr;
        EXPECT_EQ(std::string::npos, r.m_strErr.find("unanswered")) << r.m_strErr;
        EXPECT_EQ(std::string::npos, Report(m_Project).find("Device HAL-SOFT"));
    }
    // Its default button starts with the stored mode, Direct3D at first, and keeps the choice.
    const cRunResult r = Run(m_Project, "MOSSGROVE_FRAMES=10");
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
    EXPECT_NE(std::string::npos, r.m_strErr.find("(#103)")) << r.m_strErr;
    EXPECT_NE(std::string::npos, Report(m_Project).find("Device HAL-SOFT"));
    EXPECT_TRUE(fs::exists(m_Project / "user_data" / "Boot.dat"));
}

TEST_F(GameRunTest, FullScreenLeavesWindowDatAlone)
{
    SetIni(m_Project, "WindowMode", "0");
    const cRunResult r = Run(m_Project, "MOSSGROVE_FRAMES=10");
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
    EXPECT_FALSE(fs::exists(m_Project / "user_data" / "Window.dat"));
}

TEST_F(GameRunTest, AStoredPlaceBeyondTheScreenPutsTheWindowBackOnIt)
{
    // Five numbers in the common framing: the version, the count, x, y, the client size, not
    // maximized, and no strings. The place lies far beyond any screen.
    const int32_t anRecord[] = {779, 5, 8573, 25631, 640, 480, 0, 0};
    fs::create_directories(m_Project / "user_data");
    std::ofstream(m_Project / "user_data" / "Window.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(anRecord), sizeof anRecord);
    // A window that nobody sees presents no frame: the watchdog would end the run.
    const cRunResult r = Run(m_Project, "MOSSGROVE_FRAMES=20 MOSSGROVE_WATCHDOG=40");
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
    // The place kept at the end is the one the window had: on the work area, all of it.
    const std::string placement = Slurp(m_Project / "user_data" / "Window.dat");
    ASSERT_EQ(32u, placement.size());
    int32_t anKept[8];
    std::memcpy(anKept, placement.data(), sizeof anKept);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GE(anKept[2], work.left);
    EXPECT_GE(anKept[3], work.top);
    EXPECT_LE(anKept[2] + anKept[4], work.right) << "x " << anKept[2];
    EXPECT_LE(anKept[3] + anKept[5], work.bottom) << "y " << anKept[3];
}

TEST_F(GameRunTest, AStageArgumentThatIsNoFileGetsTheLoadFailureAndNoHang)
{
    // The data folder first, from a run of its own.
    ASSERT_EQ(0, Run(m_Project, "MOSSGROVE_FRAMES=2").m_nExit);
    ASSERT_EQ(0, std::system(
                     ("mkfifo '" + (m_Project / "data" / "vexa" / "Pipe.vexa_779").string() + "'").c_str()));
    // A stage copied to a name without a dot, which no numbered stage file answers.
    fs::copy_file(m_Project / "data" / "vexa" / "Stage1-1.vexa_779", m_Project / "data" / "vexa" / "NoDot");
    for (const std::string strStage :
         {"data\\vexa", "data\\vexa\\Pipe.vexa_779", "/dev/null", "data\\vexa\\NoDot"})
    {
        SCOPED_TRACE(strStage);
        const cRunResult r =
            Run(m_Project, "MOSSGROVE_FRAMES=20 MOSSGROVE_WATCHDOG=40", "'" + strStage + "'");
        EXPECT_NE(3, r.m_nExit) << "hung: " << r.m_strErr;
        // Told in a box, and kept in the report (in the game's own code page), which outlives it.
        EXPECT_NE(std::string::npos,
                  r.m_strErr.find(U8(u8"ステージファイル ") + strStage + U8(u8" の読み込みに失敗しました！")))
            << r.m_strErr;
        EXPECT_NE(std::string::npos,
                  Report(m_Project).find("ステージファイル " + strStage + " の読み込みに失敗しました！"));
    }
}

TEST_F(GameRunTest, AFolderThatCannotBeWrittenIsSaidAndTheStartFails)
{
    // Its report file cannot be made (a folder stands at its name), as in a folder the user may not
    // write, whoever runs the test.
    fs::create_directory(m_Project / "Report_Game.txt");
    const cRunResult r = Run(m_Project, "MOSSGROVE_FRAMES=20");
    EXPECT_EQ(1, r.m_nExit) << r.m_strErr;
    EXPECT_NE(std::string::npos, r.m_strErr.find("Report_Game.txt " + U8(u8"を作成できません！")))
        << r.m_strErr;
}

TEST_F(GameRunTest, PlaysAStageGivenOnItsCommandLine)
{
    // The default stage played at once as a single stage: walking, jumping and firing for a few
    // hundred frames, then the window closed; the run ends in order and reports no failure.
    const cRunResult r = Run(m_Project,
                             "MOSSGROVE_FRAMES=400 MOSSGROVE_SHOT=play.bmp "
                             "MOSSGROVE_KEYS=90:RIGHT,92:RIGHT,94:RIGHT,100:Z,130:X,160:X,200:Z,220:LEFT",
                             "data\\\\vexa\\\\Default.vexa_779");
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
    const std::string report = Report(m_Project);
    for (const char* pszFailure : {"失敗", "エラー", "err V[", "シーン 4"})
        EXPECT_EQ(std::string::npos, report.find(pszFailure)) << report;
    // The last frame was drawn: a whole picture, not an empty or uniform screen.
    const std::string shot = Slurp(m_Project / "play.bmp");
    ASSERT_EQ(shot.size(), 54u + 640u * 480u * 3u);
    EXPECT_NE(std::string::npos, shot.find_first_not_of(shot[100], 54));
}

TEST_F(GameRunTest, AStagePlaysFromTheWorldMapTheStageSelectAndAChosenFileAndIsLeftFromItsPauseMenu)
{
    // Each road into a stage from the title, then the pause menu (Space) and its quit, which leads
    // back to the title with the cursor on the road's row. Keys are held two frames each.
    struct cRoad
    {
        const char* m_pszName;
        std::string m_strKeys;
        std::string m_strAnswer; // a file dialog's answer, if the road opens one
        int m_nFrames;
        int m_nTitle;  // the title with the cursor on the road's row
        int m_nBefore; // the screen the stage is entered from
        int m_nPlay, m_nPause, m_nEnd;
    };
    const cRoad roads[] = {
        // New game; on the world map two steps right onto world 1, whose menu opens on
        // "やっぱりやめる": up to "ステージに挑む" and Z.
        {"world map", "30:Z,90:RIGHT,130:RIGHT,170:UP,210:Z,310:SPACE,340:UP,370:Z", "", 500, 20, 190, 290,
         330, 480},
        // "FREE" asks for a stage file.
        {"chosen file", "20:DOWN,26:DOWN,32:DOWN,50:Z,200:SPACE,230:UP,260:Z",
         U8(u8";ステージファイルの読み込み=FILE:Stage1-1.vexa_779"), 400, 40, 40, 150, 220, 380},
        // "CHALLENGE" opens the stage select on world 1.
        {"stage select", "20:DOWN,26:DOWN,40:Z,100:Z,200:SPACE,230:UP,260:Z", "", 400, 30, 80, 160, 220, 380},
    };
    SetIni(m_Project, "ShowFps", "0");
    const std::string answers = m_strAnswers;
    std::vector<std::string> plays;
    for (const cRoad& road : roads)
    {
        SCOPED_TRACE(road.m_pszName);
        m_strAnswers = answers + road.m_strAnswer;
        const cRunResult r = Run(
            m_Project, "MOSSGROVE_FRAMES=" + std::to_string(road.m_nFrames) +
                           " MOSSGROVE_SHOT=f.bmp MOSSGROVE_SHOT_EVERY=10 MOSSGROVE_KEYS=" + road.m_strKeys);
        EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
        EXPECT_EQ(std::string::npos, r.m_strErr.find("unanswered")) << r.m_strErr;
        const std::string report = Report(m_Project);
        for (const char* pszFailure : {"失敗", "エラー", "err V[", "はこのプログラムにありません"})
            EXPECT_EQ(std::string::npos, report.find(pszFailure)) << report;
        auto shot = [&](int n) { return Shot(m_Project, n); };
        const std::string title = shot(road.m_nTitle), before = shot(road.m_nBefore),
                          play = shot(road.m_nPlay), pause = shot(road.m_nPause), end = shot(road.m_nEnd);
        if (road.m_nBefore != road.m_nTitle)
        {
            EXPECT_NE(title, before);
        }
        EXPECT_NE(before, play) << "the stage is playing";
        EXPECT_NE(play, pause) << "the pause menu is shown";
        EXPECT_EQ(title, end) << "back on the title";
        plays.push_back(play);
    }
    // The world map's world 1 and the chosen file are the same stage, standing at its start.
    ASSERT_EQ(3u, plays.size());
    EXPECT_EQ(plays[0], plays[1]);
    EXPECT_NE(plays[0], plays[2]) << "the challenge plays a stage of its own";
}

TEST_F(GameRunTest, ALostOrCutStageWithAWholeBackupIsPutBackOnEveryRoadIntoIt)
{
    // The data folder first, from a run of its own.
    ASSERT_EQ(0, Run(m_Project, "MOSSGROVE_FRAMES=2").m_nExit);
    struct cRoad
    {
        const char* m_pszName;
        const char* m_pszStage; // in "data\vexa\"
        bool m_bLost;           // gone, or else cut short
        std::string m_strEnv;
        std::string m_strArgs;
        std::string m_strAnswer;
    };
    const cRoad roads[] = {
        // New game; on the world map two steps right onto world 1 and "ステージに挑む".
        {"world map", "Stage1-1.vexa_779", true,
         "MOSSGROVE_FRAMES=260 MOSSGROVE_KEYS=30:Z,90:RIGHT,130:RIGHT,170:UP,210:Z", "", ""},
        {"chosen file", "Stage1-1.vexa_779", false,
         "MOSSGROVE_FRAMES=120 MOSSGROVE_KEYS=20:DOWN,26:DOWN,32:DOWN,50:Z", "",
         U8(u8";ステージファイルの読み込み=FILE:Stage1-1.vexa_779")},
        // "CHALLENGE": the stage select's world 1.
        {"stage select", "c01-1.vexa_779", true,
         "MOSSGROVE_FRAMES=160 MOSSGROVE_KEYS=20:DOWN,26:DOWN,40:Z,100:Z", "", ""},
        // The name without its number: the newest one is the backup's.
        {"command line", "Stage1-2.vexa_779", true, "MOSSGROVE_FRAMES=30", "data\\\\vexa\\\\Stage1-2.vexa",
         ""},
        // As the editor starts it for a test play, on the stage it names.
        {"test play", "Default.vexa_779", false, "MOSSGROVE_FRAMES=30 MOSSGROVE_SHOW_COMMAND=5",
         "data\\\\vexa\\\\Default.vexa_779", ""},
    };
    const std::string answers = m_strAnswers;
    for (const cRoad& road : roads)
    {
        SCOPED_TRACE(road.m_pszName);
        const fs::path stage = m_Project / "data" / "vexa" / road.m_pszStage;
        const fs::path backup = m_Project / "data" / "work" / road.m_pszStage;
        const std::string strWhole = Slurp(stage);
        ASSERT_GT(strWhole.size(), 100u);
        std::ofstream(backup, std::ios::binary) << strWhole;
        if (road.m_bLost)
            fs::remove(stage);
        else
            std::ofstream(stage, std::ios::binary) << strWhole.substr(0, strWhole.size() / 2);
        m_strAnswers = answers + road.m_strAnswer;
        const cRunResult r = Run(m_Project, road.m_strEnv, road.m_strArgs);
        EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
        EXPECT_NE(std::string::npos, r.m_strErr.find(U8(u8"\"ファイルの復旧\" | 破損ファイル data\\vexa\\") +
                                                     road.m_pszStage + U8(u8" を復旧しました！")))
            << r.m_strErr;
        EXPECT_EQ(strWhole, Slurp(stage));
        EXPECT_FALSE(fs::exists(backup));
        const std::string report = Report(m_Project);
        // The boxes' text as the host shows it, the report's in the game's code page.
        for (const std::string& strFailure : {U8(u8"読み込めません"), U8(u8"失敗"), U8(u8"破損しています")})
            EXPECT_EQ(std::string::npos, r.m_strErr.find(strFailure)) << r.m_strErr;
        for (const char* pszFailure : {"読み込めません", "失敗", "破損しています", "err V["})
            EXPECT_EQ(std::string::npos, report.find(pszFailure)) << pszFailure;
    }
}

TEST_F(GameRunTest, CommandLineStagesThatCannotBeLoadedFallBackToTheTitle)
{
    struct cCase
    {
        std::string m_strArg;
        std::string m_strReported;
    };
    const std::string overlong(300, 'a');
    const cCase cases[] = {
        {"data\\\\vexa\\\\none.vexa_779", "「data\\vexa\\none.vexa_779」の読み込みに失敗しました！"},
        {overlong, "「" + std::string(259, 'a') + "」の読み込みに失敗しました！"},
    };
    for (const cCase& c : cases)
    {
        const cRunResult r = Run(m_Project, "MOSSGROVE_FRAMES=10", c.m_strArg);
        EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
        EXPECT_NE(std::string::npos, Report(m_Project).find(c.m_strReported)) << c.m_strArg << "\n"
                                                                              << Report(m_Project);
    }
}

TEST_F(GameRunTest, ASecondCopyAnsweredNoEndsAndTheFirstPlaysOn)
{
    const fs::path second = CopyProject("second");
    std::atomic<bool> bFirstDone{false};
    cRunResult first;
    std::thread t(
        [&]
        {
            // In real time: its frames must last while the second starts beside it.
            first = Run(m_Project, "MOSSGROVE_FAST_CLOCK=0 MOSSGROVE_FRAMES=150");
            bFirstDone = true;
        });
    // The first holds the mutex once it has started; its report file appears before that.
    for (int i = 0; i < 200 && !fs::exists(m_Project / "Report_Game.txt"); ++i)
        std::this_thread::yield(), std::system("sleep 0.02");
    std::system("sleep 0.5");
    // The second's answers go on its own command line: the first's thread reads the member.
    const std::string strAnswers = m_strAnswers + U8(u8";二重起動=NO");
    const cRunResult r = Run(second, "MOSSGROVE_ANSWERS='" + strAnswers + "' MOSSGROVE_FRAMES=10");
    EXPECT_FALSE(bFirstDone.load()) << "the first copy must still run while the second asks";
    t.join();
    EXPECT_EQ(0, first.m_nExit) << first.m_strErr;
    // The second ended before its frames, having shown nothing but the question.
    EXPECT_EQ(2, r.m_nExit) << r.m_strErr;
    EXPECT_EQ(std::string::npos, r.m_strErr.find("unanswered")) << r.m_strErr;
    EXPECT_EQ(std::string::npos, Report(second).find("Font10"));
}

TEST_F(GameRunTest, ASecondCopyAnsweredYesEndsTheFirstInOrderAndRuns)
{
    const fs::path second = CopyProject("second");
    std::atomic<bool> bFirstDone{false};
    cRunResult first;
    std::thread t(
        [&]
        {
            // In real time: it waits to be closed, and frames made as fast as they can be would
            // take the processor from its own close and from the second's start.
            first = Run(m_Project, "MOSSGROVE_FAST_CLOCK=0 MOSSGROVE_FRAMES=100000");
            bFirstDone = true;
        });
    for (int i = 0; i < 200 && !fs::exists(m_Project / "Report_Game.txt"); ++i)
        std::this_thread::yield(), std::system("sleep 0.02");
    std::system("sleep 0.5");
    // The second's answers go on its own command line: the first's thread reads the member.
    const std::string strAnswers = m_strAnswers + U8(u8";二重起動=YES");
    const cRunResult r = Run(second, "MOSSGROVE_ANSWERS='" + strAnswers + "' MOSSGROVE_FRAMES=10");
    t.join();
    // The first was closed through its window (an early end, not the watchdog, not a kill), then
    // the second played its frames.
    EXPECT_EQ(2, first.m_nExit) << first.m_strErr;
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
}

TEST(GameProgramTest, OnlyAProgramMarkedAsAGameIsOne)
{
    EXPECT_TRUE(IsGameProgram(MG_GAME_PROGRAM));
    // This test program carries no resources; a missing file is no program.
    char self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
    EXPECT_FALSE(IsGameProgram(self));
    EXPECT_FALSE(IsGameProgram("no_such_program"));
}

// The editor's side of the notices: a window of its class and title in this test program.
struct cNotice
{
    ULONG_PTR m_dwKind;
    int32_t m_nValue;
    bool operator==(const cNotice& o) const { return m_dwKind == o.m_dwKind && m_nValue == o.m_nValue; }
};
std::vector<cNotice> g_Notices;

LRESULT CALLBACK EditorProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_COPYDATA)
    {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        int32_t value = -1;
        if (cds->cbData == sizeof value)
            std::memcpy(&value, cds->lpData, sizeof value);
        g_Notices.push_back(cNotice{cds->dwData, value});
        return 1;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

class GameNoticeTest : public GameRunTest
{
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        // This program and the game share a runtime folder of their own, so that a notice test
        // running beside this one cannot find this editor window, nor this game the other's.
        UseProcessRuntimeFolder();
        g_Notices.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &EditorProc;
        wc.lpszClassName = "Mossgrove_Editor";
        RegisterClassA(&wc);
        m_hEditor = CreateWindowExA(0, "Mossgrove_Editor", "モスグローブ", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hEditor);
    }
    void TearDown() override
    {
        DestroyWindow(m_hEditor);
        UnregisterClassA("Mossgrove_Editor", nullptr);
        GameRunTest::TearDown();
    }
    // Started as the editor starts a test play (SW_SHOW), in this program's runtime folder so that
    // the game finds the window; the notices arrive while this thread pumps.
    cRunResult RunAsTestPlay(const std::string& env)
    {
        std::atomic<bool> bDone{false};
        cRunResult r;
        std::thread t(
            [&]
            {
                r = Run(m_Project, "MOSSGROVE_SHOW_COMMAND=5 " + env, "", false);
                bDone = true;
            });
        while (!bDone.load())
        {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            Sleep(1);
        }
        t.join();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        return r;
    }
    HWND m_hEditor = nullptr;
};

TEST_F(GameNoticeTest, ATestPlayTellsTheEditorOfItsStartAndEnd)
{
    const cRunResult r = RunAsTestPlay("MOSSGROVE_FRAMES=10");
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
    EXPECT_EQ((std::vector<cNotice>{{1, 1}, {0, 1}}), g_Notices) << r.m_strErr;
}

TEST_F(GameNoticeTest, AFailedStartUpSendsTheFailureValue)
{
    // Without "default" the data folder cannot be made: the start-up ends after its message.
    fs::remove_all(m_Project / "default");
    const cRunResult r = RunAsTestPlay("MOSSGROVE_FRAMES=10");
    EXPECT_NE(std::string::npos, r.m_strErr.find("unanswered")) << r.m_strErr;
    EXPECT_EQ((std::vector<cNotice>{{1, 1}, {0, 0}}), g_Notices);
}

// A program that holds the game's mutex and owns a window of the game's class but is no game,
// and does not close when asked.
LRESULT CALLBACK StubbornProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CLOSE)
        return 0;
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

TEST_F(GameNoticeTest, ASecondCopyLeavesAProgramThatIsNoGameRunning)
{
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, "ゲーム");
    ASSERT_NE(nullptr, hMutex);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &StubbornProc;
    wc.lpszClassName = "Mossgrove";
    RegisterClassA(&wc);
    HWND hOwn = CreateWindowExA(0, "Mossgrove", "stubborn", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(nullptr, hOwn);
    m_strAnswers += U8(u8";二重起動=YES");
    const cRunResult r = RunAsTestPlay("MOSSGROVE_FRAMES=10");
    // Asked to close, this program stayed; it is not a game, so it was not ended, and the second
    // copy said so and ended before its frames.
    EXPECT_TRUE(IsWindow(hOwn));
    EXPECT_EQ(2, r.m_nExit) << r.m_strErr;
    EXPECT_NE(std::string::npos, r.m_strErr.find(U8(u8"プログラムの終了に失敗しました。"))) << r.m_strErr;
    EXPECT_NE(std::string::npos, Report(m_Project).find("プログラムの終了に失敗しました。"));
    DestroyWindow(hOwn);
    UnregisterClassA("Mossgrove", nullptr);
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
}

} // namespace
