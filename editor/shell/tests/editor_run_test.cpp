// The real Editor, headless on the null host, on a fresh copy of the default project: each run has
// its own project copy and runtime folder, follows a script, and is judged by its exit status, its
// standard error and the files it leaves.
#include "common/record.h"
#include "project/edit_config.h"
#include "project/var_names.h"
#include "testsupport/bounded_wait.h"
#include "testsupport/temp_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{

namespace fs = std::filesystem;

struct cRunResult
{
    int m_nExit = -1;
    std::string m_strErr;
};

// Starts the editor, waits for its stage editor window (template 104), closes the application
// window and answers the quit question: the orderly end.
const std::string kStartAndClose = "program=Editor;wait=#104,30000;post=class:Mossgrove_Editor,WM_CLOSE;"
                                   "gone=#104,60000";

// This process looks for the programs' windows in the runtime folder they were given, while it
// lives.
class cRuntimeFolderHere
{
public:
    explicit cRuntimeFolderHere(const fs::path& folder)
    {
        if (const char* pszOld = std::getenv("XDG_RUNTIME_DIR"))
            m_strOld = pszOld;
        m_bHadOld = std::getenv("XDG_RUNTIME_DIR") != nullptr;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~cRuntimeFolderHere()
    {
        if (m_bHadOld)
            setenv("XDG_RUNTIME_DIR", m_strOld.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    cRuntimeFolderHere(const cRuntimeFolderHere&) = delete;
    cRuntimeFolderHere& operator=(const cRuntimeFolderHere&) = delete;

private:
    std::string m_strOld;
    bool m_bHadOld = false;
};

class EditorRunTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_Runtime = Folder() / "run";
        fs::create_directory(m_Runtime);
        fs::permissions(m_Runtime, fs::perms::owner_all, fs::perm_options::replace);
        m_Project = CopyProject("editor");
    }

    fs::path CopyProject(const std::string& name)
    {
        const fs::path to = Folder() / name;
        fs::copy(MG_DEFAULT_PROJECT_DIR, to, fs::copy_options::recursive);
        return to;
    }

    cRunResult Run(const fs::path& project, const std::string& answers, const std::string& script)
    {
        const fs::path err = project / "run_err.txt", rc = project / "run_rc.txt";
        const std::string cmd = "cd '" + project.string() + "' && env XDG_RUNTIME_DIR='" +
                                m_Runtime.string() +
                                "' MOSSGROVE_HOST=null MOSSGROVE_WATCHDOG=150 MOSSGROVE_ANSWERS='" + answers +
                                "' MOSSGROVE_SCRIPT='" + script + "' '" + MG_EDITOR_PROGRAM +
                                "' >/dev/null 2>'" + err.string() + "'; echo $? >'" + rc.string() + "'";
        EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
        cRunResult r;
        r.m_nExit = std::atoi(Slurp(rc).c_str());
        r.m_strErr = Slurp(err);
        return r;
    }

    // The settings the editor left (read as the editor reads them); false when there are none.
    static bool ReadConfig(const fs::path& project, EditConfig& config)
    {
        const fs::path path = project / "e_data" / "EditConfig.dat";
        if (!fs::exists(path))
            return false;
        return config.Load((path.string()).c_str()) == 1;
    }

    fs::path m_Runtime;
    fs::path m_Project;
    const std::string m_strYes = U8(u8"デフォルトデータ作成の確認=YES;終了確認=YES");
};

TEST_F(EditorRunTest, StartsOnAFreshProjectAndEndsInOrder)
{
    const cRunResult r = Run(m_Project, m_strYes, kStartAndClose + ";");
    EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
    EXPECT_EQ(std::string::npos, r.m_strErr.find("unanswered")) << r.m_strErr;
    // Both folder lists, the data made from "default".
    for (const char* pszFolder : {"e_data", "e_bmp", "user_data/story", "user_data/quib", "data/vexa/old_ver",
                                  "data/work", "bmp/convert", "bgm"})
        EXPECT_TRUE(fs::is_directory(m_Project / pszFolder)) << pszFolder;
    EXPECT_TRUE(fs::exists(m_Project / "data" / "System.dat"));
    const std::string report = Slurp(m_Project / "Report_Editor.txt");
    EXPECT_EQ(0u, report.find("App : ver 779")) << report;
    // The shutdown wrote the settings and the thousand names.
    EditConfig config;
    ASSERT_TRUE(ReadConfig(m_Project, config));
    EXPECT_TRUE(config.m_strLastStage.empty());
    EXPECT_TRUE(config.m_WndPos[WNDPOS_MAIN].m_nSaved) << "the stage editor window stored its placement";
    cVector<cVarName> names;
    ASSERT_EQ(1, LoadVarNameList(names, (m_Project / "data" / "GValInfo.dat").c_str()));
    EXPECT_EQ(1000, names.Count());

    // The next start reopens the stage the settings name (its title says so), and the end keeps it.
    config.m_strLastStage = "data\\vexa\\Default.vexa_779";
    ASSERT_EQ(1, config.Save((m_Project / "e_data" / "EditConfig.dat").c_str()));
    const cRunResult again =
        Run(m_Project, m_strYes,
            "program=Editor;wait=" + U8(u8"title:モスグローブ  data\\vexa\\Default.vexa_779") +
                ",30000;shot=#104,stage.bmp;key=F1;move=#104@1006,50,50;down=#104@1006,50,50;"
                "move=screen,3000,3000;up=screen,3000,3000;dblclick=#104@1006,40,40,R;text=abc;sleep=50;"
                "post=class:Mossgrove_Editor,WM_CLOSE;gone=#104,60000");
    EXPECT_EQ(0, again.m_nExit) << again.m_strErr;
    EXPECT_GT(Slurp(m_Project / "stage.bmp").size(), 54u + 640u * 480u * 3u) << "the window's picture";
    EditConfig after;
    ASSERT_TRUE(ReadConfig(m_Project, after));
    EXPECT_EQ("data\\vexa\\Default.vexa_779", after.m_strLastStage);
}

TEST_F(EditorRunTest, AScriptThatCannotGoOnEndsTheRunAndSaysWhere)
{
    struct cCase
    {
        std::string m_strScript;
        int m_nExit;
        const char* m_pszSaid;
    };
    const cCase cases[] = {
        {"program=Editor;wait=#999,300", 4, "\"wait=#999,300\" timed out"},
        {"program=Editor;wait=#104,30000;post=title:nobody,WM_CLOSE", 4, "found no such window"},
        {"program=Editor;jump=#104", 2, "bad MOSSGROVE_SCRIPT step"},
        {"wait=#104", 2, "names the program"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_strScript);
        const cRunResult r = Run(m_Project, m_strYes, c.m_strScript);
        EXPECT_EQ(c.m_nExit, r.m_nExit) << r.m_strErr;
        EXPECT_NE(std::string::npos, r.m_strErr.find(c.m_pszSaid)) << r.m_strErr;
    }
}

TEST_F(EditorRunTest, FailedStartsEndAsTheySayAndWriteOnlyWhatTheyShould)
{
    struct cCase
    {
        const char* m_pszName;
        std::function<void(const fs::path&)> m_Prepare;
        std::string m_strAnswers;
        bool m_bConfigWritten; // with an empty last stage
        bool m_bStarts;
        const char* m_pszSaid = nullptr; // the text of a box that ends a failed start (UTF-8)
    };
    const cCase cases[] = {
        // No report file can be made: the folder cannot be written (a folder at the file's name stands
        // for that, also for a test run by the superuser). Said, and a failed start.
        {"no report file", [](const fs::path& p) { fs::create_directory(p / "Report_Editor.txt"); }, m_strYes,
         false, false, reinterpret_cast<const char*>(u8"Report_Editor.txt を作成できません！")},
        {"no data and no default", [](const fs::path& p) { fs::remove_all(p / "default"); }, m_strYes, false,
         false},
        {"the question declined", [](const fs::path&) {}, U8(u8"デフォルトデータ作成の確認=NO"), false,
         false},
        {"a project file missing",
         [](const fs::path& p)
         {
             fs::copy(p / "default", p / "data", fs::copy_options::recursive);
             fs::remove(p / "data" / "System.dat");
             fs::create_directories(p / "e_data");
             EditConfig config;
             config.m_strLastStage = "data\\vexa\\Default.vexa_779";
             ASSERT_EQ(1, config.Save((p / "e_data" / "EditConfig.dat").c_str()));
         },
         m_strYes + ";" + U8(u8"エラー=OK"), true, false},
        {"unreadable settings",
         [](const fs::path& p)
         {
             fs::create_directories(p / "e_data");
             std::ofstream(p / "e_data" / "EditConfig.dat", std::ios::binary)
                 << std::string("\x0b\x03\0\0\xff\xff", 6);
         },
         m_strYes, true, true},
    };
    int n = 0;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        const fs::path project = CopyProject("case" + std::to_string(n++));
        c.m_Prepare(project);
        const std::string strNamesBefore = Slurp(project / "data" / "GValInfo.dat");
        const cRunResult r = Run(project, c.m_strAnswers, c.m_bStarts ? kStartAndClose : "program=Editor");
        if (c.m_pszSaid)
        {
            // The box goes unanswered, so that its text is shown on standard error.
            EXPECT_EQ(1, r.m_nExit) << r.m_strErr;
            EXPECT_NE(std::string::npos, r.m_strErr.find(c.m_pszSaid)) << r.m_strErr;
        }
        else
        {
            EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
            EXPECT_EQ(std::string::npos, r.m_strErr.find("unanswered")) << r.m_strErr;
        }
        EXPECT_EQ(c.m_bStarts || c.m_bConfigWritten, fs::exists(project / "data"));
        EditConfig config;
        EXPECT_EQ(c.m_bConfigWritten, ReadConfig(project, config));
        if (c.m_bConfigWritten)
        {
            EXPECT_TRUE(config.m_strLastStage.empty());
        }
        if (!c.m_bStarts)
        {
            EXPECT_EQ(strNamesBefore, Slurp(project / "data" / "GValInfo.dat")) << "no names written";
        }
    }
}

TEST_F(EditorRunTest, ASecondCopyAsksAndRunsOnlyWhenTheUserWantsIt)
{
    // The first copy runs until this test closes its window, so it is there for the whole of the
    // second copy's runs however long they take; this process finds it through the runtime folder
    // the copies share.
    cRuntimeFolderHere here(m_Runtime);
    std::atomic<bool> bFirstDone{false};
    cRunResult first;
    std::thread t(
        [&]
        {
            first = Run(m_Project, m_strYes, "program=Editor;wait=#104,60000;gone=#104,85000");
            bFirstDone = true;
        });
    auto findFirst = [] { return FindWindowA("Mossgrove_Editor", nullptr); };
    const bool bStarted = EventuallyTrue([&] { return bFirstDone.load() || findFirst(); }, 60000);
    if (!bStarted || bFirstDone.load())
    {
        t.join();
        FAIL() << "the first copy did not start: " << first.m_strErr;
    }
    const fs::path second = CopyProject("second");
    const cRunResult no = Run(second, m_strYes + ";" + U8(u8"二重起動=NO"), "program=Editor");
    EXPECT_EQ(0, no.m_nExit) << no.m_strErr;
    EXPECT_FALSE(fs::exists(second / "user_data")) << "a second copy answered No makes nothing";
    // Two sanitized editors start and end side by side here: the waits have bounds to match, far
    // above what one editor alone needs.
    const cRunResult yes = Run(second, m_strYes + ";" + U8(u8"二重起動=YES"),
                               "program=Editor;wait=#104,60000;post=class:Mossgrove_Editor,WM_CLOSE;"
                               "gone=#104,60000");
    EXPECT_EQ(0, yes.m_nExit) << yes.m_strErr;
    EXPECT_TRUE(fs::exists(second / "e_data" / "EditConfig.dat"));
    EXPECT_FALSE(bFirstDone.load()) << "the first copy runs on meanwhile";
    // Now the first one ends in order: its window closed, the quit question answered.
    HWND hFirst = nullptr;
    EXPECT_TRUE(
        EventuallyTrue([&] { return (hFirst = findFirst()) != nullptr || bFirstDone.load(); }, 30000));
    if (hFirst)
    {
        EXPECT_TRUE(PostMessageA(hFirst, WM_CLOSE, 0, 0));
    }
    t.join();
    EXPECT_EQ(0, first.m_nExit) << first.m_strErr;
}

} // namespace
