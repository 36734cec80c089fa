// The real Editor as a user meets it, headless on the null host in a copy of the default project:
// its start-up to the first idle step of its stage editor window (then closed in order), and the
// same start-up reopening a 512 x 512 stage whose three layers are full, against reading that stage
// file by cStage alone in this process. Each figure is the median of the repetitions; the runs'
// largest resident size comes from /usr/bin/time where it is installed:
//
//     start-up: 700.0 ms, 110 MB (aim 1500 ms, 120 MB)
//     512x512 stage open: 2100.0 ms, 400 MB; cStage alone 500.0 ms (4.2x, aim 3000 ms)
//
// Usage: editor_shell_startup_bench [repetitions]   (3 by default; pin it with taskset)
#include "common/record.h"
#include "project/build_settings.h"
#include "project/edit_config.h"
#include "project/palette_context.h"
#include "project/bench/bench_clock.h"
#include "project/bench/bench_files.h"
#include "project/bench/full_stage.h"
#include "project/stage.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kSize = 512;
constexpr char kStage[] = "data\\vexa\\Bench512.vexa_779";

struct cRun
{
    bool m_bOk = false;
    double m_dMs = 0;
    double m_dMegabytes = 0; // 0: not measured
};

class cEditorRuns
{
public:
    explicit cEditorRuns(const fs::path& folder) : m_Folder(folder)
    {
        m_Project = folder / "project";
        m_Runtime = folder / "run";
        fs::create_directories(m_Runtime);
        fs::permissions(m_Runtime, fs::perms::owner_all, fs::perm_options::replace);
        fs::copy(MG_DEFAULT_PROJECT_DIR, m_Project, fs::copy_options::recursive);
        m_bTime = fs::exists("/usr/bin/time");
    }

    const fs::path& Project() const { return m_Project; }

    cRun Run(const std::string& script) const
    {
        const fs::path err = m_Folder / "err.txt", rc = m_Folder / "rc.txt", mem = m_Folder / "mem.txt";
        std::error_code ec;
        fs::remove(mem, ec);
        const std::string answers = U8(u8"デフォルトデータ作成の確認=YES;終了確認=YES");
        const std::string timer = m_bTime ? "/usr/bin/time -f %M -o '" + mem.string() + "' " : "";
        const std::string cmd = "cd '" + m_Project.string() + "' && env XDG_RUNTIME_DIR='" +
                                m_Runtime.string() +
                                "' MOSSGROVE_HOST=null MOSSGROVE_WATCHDOG=150 MOSSGROVE_ANSWERS='" + answers +
                                "' MOSSGROVE_SCRIPT='" + script + "' " + timer + "'" + MG_EDITOR_PROGRAM +
                                "' >/dev/null 2>'" + err.string() + "'; echo $? >'" + rc.string() + "'";
        cRun r;
        const double dStart = Milliseconds();
        const int nSystem = std::system(cmd.c_str());
        r.m_dMs = Milliseconds() - dStart;
        r.m_bOk = nSystem == 0 && std::atoi(Slurp(rc).c_str()) == 0;
        if (!r.m_bOk)
            std::printf("the editor's run failed: %s\n", Slurp(err).c_str());
        if (m_bTime)
            r.m_dMegabytes = std::atof(Slurp(mem).c_str()) / 1024.0;
        return r;
    }

    // The stage the next start reopens ("" for none).
    bool SetLastStage(const char* pszStage) const
    {
        const std::string path = (m_Project / "e_data" / "EditConfig.dat").string();
        EditConfig config;
        if (config.Load(path.c_str()) != 1)
            return false;
        config.m_strLastStage = pszStage;
        return config.Save(path.c_str()) == 1;
    }

private:
    fs::path m_Folder, m_Project, m_Runtime;
    bool m_bTime = false;
};

double StageReadMs(const std::string& strPath)
{
    cStage* pStage = new cStage(cStage::cForRead{});
    const double dStart = Milliseconds();
    int bOk;
    {
        cEntryContextScope scope(ProjectEntryContext().WithStage(pStage));
        bOk = pStage->Load(strPath.c_str());
    }
    const double dMs = Milliseconds() - dStart;
    delete pStage;
    return bOk ? dMs : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int nRepetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    SetEditorRecordBuild();
    const fs::path folder =
        fs::temp_directory_path() / ("mg_startup_bench_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    int nStatus = 1;
    {
        const cEditorRuns runs(folder);
        const std::string strOpenClose = "idle=class:Mossgrove_Editor,60000;"
                                         "post=class:Mossgrove_Editor,WM_CLOSE;gone=#104,60000";
        const std::string strStart = "program=Editor;wait=#104,60000;" + strOpenClose;
        const std::string strStagePath = (runs.Project() / "data" / "vexa" / "Bench512.vexa_779").string();
        // The first start makes the project's data from its default folder.
        if (!runs.Run(strStart).m_bOk || !runs.SetLastStage("") ||
            !WriteFullStage(strStagePath.c_str(), kSize))
        {
            std::printf("cannot prepare the project in %s\n", folder.c_str());
            fs::remove_all(folder);
            return 1;
        }
        std::vector<double> vdStart, vdStartMb, vdOpen, vdOpenMb, vdRead;
        bool bOk = true;
        for (int i = 0; i < nRepetitions && bOk; ++i)
        {
            bOk = runs.SetLastStage("");
            cRun r = runs.Run(strStart);
            bOk = bOk && r.m_bOk;
            vdStart.push_back(r.m_dMs);
            vdStartMb.push_back(r.m_dMegabytes);

            bOk = bOk && runs.SetLastStage(kStage);
            r = runs.Run("program=Editor;wait=" + U8(u8"title:モスグローブ  data\\vexa\\Bench512.vexa_779") +
                         ",60000;" + strOpenClose);
            bOk = bOk && r.m_bOk;
            vdOpen.push_back(r.m_dMs);
            vdOpenMb.push_back(r.m_dMegabytes);

            const double dRead = StageReadMs(strStagePath);
            bOk = bOk && dRead >= 0;
            vdRead.push_back(dRead);
        }
        if (bOk)
        {
            const double dStart = Median(vdStart), dOpen = Median(vdOpen), dRead = Median(vdRead);
            std::printf("start-up: %.1f ms, %.0f MB (aim 1500 ms, 120 MB)\n", dStart, Median(vdStartMb));
            std::printf("%dx%d stage open: %.1f ms, %.0f MB; cStage alone %.1f ms (%.1fx, aim 3000 ms)\n",
                        kSize, kSize, dOpen, Median(vdOpenMb), dRead, dRead > 0 ? dOpen / dRead : 0.0);
            nStatus = 0;
        }
    }
    fs::remove_all(folder);
    return nStatus;
}
