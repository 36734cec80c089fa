// The real Game, headless on the null host, on a copy of the default project: each run has its own
// project copy and runtime folder, ends by the frame count (or earlier, by a key or an answer), and
// is judged by its exit code, its standard error and the files it leaves.
#pragma once

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gamerun
{

namespace fs = std::filesystem;

using ::Slurp;

struct cRunResult
{
    int m_nExit = -1;
    std::string m_strErr;
};

class GameRunTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_Runtime = Folder() / "run";
        fs::create_directory(m_Runtime);
        fs::permissions(m_Runtime, fs::perms::owner_all, fs::perm_options::replace);
        m_Project = CopyProject("game");
        // DirectDraw unless a test says otherwise: the default project leaves the choice to the start
        // dialog, which has a test of its own.
        SetIni(m_Project, "Direct3D", "0");
    }

    fs::path CopyProject(const std::string& name)
    {
        const fs::path to = Folder() / name;
        fs::copy(MG_DEFAULT_PROJECT_DIR, to, fs::copy_options::recursive);
        return to;
    }

    // Runs Game in the folder with the environment settings (NAME=value ...) and the arguments, on the
    // fast clock (its frames as fast as they are made, the same frames) unless the settings give
    // MOSSGROVE_FAST_CLOCK=0.
    cRunResult Run(const fs::path& project, const std::string& env, const std::string& args = "",
                   bool bOwnRuntime = true)
    {
        const fs::path out = project / "run_out.txt", err = project / "run_err.txt",
                       rc = project / "run_rc.txt";
        const std::string runtime = bOwnRuntime ? "XDG_RUNTIME_DIR='" + m_Runtime.string() + "'" : "";
        const std::string cmd = "cd '" + project.string() + "' && env " + runtime +
                                " MOSSGROVE_HOST=null MOSSGROVE_FAST_CLOCK=1 MOSSGROVE_ANSWERS='" +
                                m_strAnswers + "' " + env + " '" + MG_GAME_PROGRAM + "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "'; echo $? >'" + rc.string() + "'";
        const int status = std::system(cmd.c_str());
        cRunResult r;
        EXPECT_EQ(0, status) << cmd;
        r.m_nExit = std::atoi(Slurp(rc).c_str());
        r.m_strErr = Slurp(err);
        return r;
    }

    std::string Report(const fs::path& project) const { return Slurp(project / "Report_Game.txt"); }

    // The frame that MOSSGROVE_SHOT=f.bmp with MOSSGROVE_SHOT_EVERY wrote after frame n: a whole
    // 640 x 480 picture of 24 bits.
    std::string Shot(const fs::path& project, int n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "f_%06d.bmp", n);
        const std::string bytes = Slurp(project / name);
        EXPECT_EQ(54u + 640u * 480u * 3u, bytes.size()) << name;
        return bytes;
    }

    void SetIni(const fs::path& project, const std::string& key, const std::string& value)
    {
        std::string ini = Slurp(project / "System.ini");
        const size_t at = ini.find(key + "=");
        ASSERT_NE(std::string::npos, at) << key;
        const size_t end = ini.find('\n', at);
        ini.replace(at, end - at, key + "=" + value);
        std::ofstream(project / "System.ini", std::ios::binary) << ini;
    }

    fs::path m_Runtime;
    fs::path m_Project;
    // The default project has no data folder yet: every run is asked to make it from "default".
    std::string m_strAnswers = U8(u8"デフォルトデータ作成の確認=YES");
};

} // namespace gamerun
