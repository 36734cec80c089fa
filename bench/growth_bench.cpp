// How the programs grow with the stage, as a user meets them, headless on the null host in a scratch
// copy of the default project:
//
// - the Game's run to its first frame on a full stage (a character in every cell, as the stage
//   benches write it) of 64², 128², 256² and 512² cells, against its run on the project's own stage;
// - the Editor's open of the same stages to the first idle step of its stage window, against its
//   start-up with no stage;
// - the stage file's read by cStage alone against a page-cached read of the same file in 64 KB
//   blocks;
// - the busy stage (the heavy stage of the play benches: 300 firing enemies) at 1x, 2x and 4x its
//   enemies, a frame's processor time under Direct3D and DirectDraw.
//
// Each program runs under bash's `time`: its wall time and processor time (user and system, every
// thread) to the millisecond, and its largest resident size. The per-cell figures are what a stage
// adds over the baseline run, divided by its cells; the growth lines give each figure from one size
// to the next (4x the cells: 4x is linear). Each figure is the median of the repetitions; "game*"
// marks a size whose Game run ended (its watchdog) before the first frame, and the read's ratio is
// of processor times.
//
// Not a test: ninja growth_bench in an optimised build (scripts/bench growth_bench), then run it on
// two cores: taskset -c 1,2 growth_bench [repetitions] [--no-busy]. The Game measures the
// processor's clock for its report by a second of busy waiting, side by side with its load of the
// stage; on one core that second takes in up to a second of the load, so a small stage's Game run
// costs no more than the baseline's and the Game's growth line compares nothing. On two cores the
// wait has a core of its own and the processor times of the threads add up.
#include "common/record.h"
#include "game/play/tests/support/heavy_stage.h"
#include "game/play/tests/support/play_project.h"
#include "project/bench/bench_clock.h"
#include "project/bench/bench_files.h"
#include "project/bench/full_stage.h"
#include "project/build_settings.h"
#include "project/edit_config.h"
#include "project/palette_context.h"
#include "project/stage.h"
#include "project/stage_file.h"

#include <windows.h>
#include <wincrt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr size_t kBlockBytes = 65536;
constexpr int kSizes[] = {64, 128, 256, 512};
constexpr int kBusyFactors[] = {1, 2, 4};
constexpr int kBusyFrames = 600;
constexpr int kBusyShortFrames = 60;

std::string Quoted(const std::string& s)
{
    return "'" + s + "'";
}

double ProcessMs()
{
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// One run of a program: wall and processor milliseconds, largest resident size in KB.
struct cRun
{
    bool m_bOk = false;
    double m_dWallMs = 0;
    double m_dCpuMs = 0;
    double m_dKb = 0;
};

// Runs the program in the folder from a script of bash's: its `time` gives the wall time and the
// processor time (user and system, every thread) to the millisecond, and /usr/bin/time inside it the
// largest resident size. The script's status is the program's.
cRun TimeCommand(const fs::path& folder, const std::string& strEnv, const std::string& strProgram,
                 const std::string& strArgs, const fs::path& scratch)
{
    const fs::path script = scratch / "run.sh", timing = scratch / "time.txt",
                   memory = scratch / "memory.txt", err = scratch / "err.txt";
    std::error_code ec;
    fs::remove(timing, ec);
    fs::remove(memory, ec);
    {
        std::ofstream out(script, std::ios::binary);
        out << "cd " << Quoted(folder.string()) << " || exit 1\n"
            << "TIMEFORMAT='%3R %3U %3S'\n"
            << "{ time env " << strEnv << " /usr/bin/time -f '%M' -o " << Quoted(memory.string()) << " "
            << Quoted(strProgram) << " " << strArgs << " >/dev/null 2>" << Quoted(err.string()) << "; } 2>"
            << Quoted(timing.string()) << "\n";
    }
    cRun r;
    const int nStatus = std::system(("bash " + Quoted(script.string())).c_str());
    double dReal = 0, dUser = 0, dSys = 0, dKb = 0;
    std::istringstream times(Slurp(timing));
    times >> dReal >> dUser >> dSys;
    // /usr/bin/time puts a line of its own before the figure when the program failed.
    std::istringstream in(Slurp(memory));
    std::string strLine, strLast;
    while (std::getline(in, strLine))
        if (!strLine.empty())
            strLast = strLine;
    std::istringstream kb(strLast);
    kb >> dKb;
    r.m_bOk = nStatus == 0 && times && kb;
    if (!r.m_bOk)
        std::fprintf(stderr, "failed (%d): %s\n%s\n", nStatus, Slurp(script).c_str(), Slurp(err).c_str());
    r.m_dWallMs = dReal * 1000.0;
    r.m_dCpuMs = (dUser + dSys) * 1000.0;
    r.m_dKb = dKb;
    return r;
}

struct cFigures
{
    std::vector<double> m_vdWall, m_vdCpu, m_vdKb;
    void Add(const cRun& r)
    {
        m_vdWall.push_back(r.m_dWallMs);
        m_vdCpu.push_back(r.m_dCpuMs);
        m_vdKb.push_back(r.m_dKb);
    }
    double Wall() const { return Median(m_vdWall); }
    double Cpu() const { return Median(m_vdCpu); }
    double Kb() const { return Median(m_vdKb); }
};

// ---- the steps run in a process of their own (the bench starts itself) ----

// Writes a full stage of nSize² cells, as the editor's build writes it.
int WriteFull(int nSize, const char* pszPath)
{
    SetEditorRecordBuild();
    return WriteFullStage(pszPath, nSize) ? 0 : 1;
}

bool WriteResult(const char* pszResult, const std::string& strText)
{
    std::ofstream out(pszResult, std::ios::binary);
    out << strText;
    return static_cast<bool>(out);
}

// The stage's read by cStage alone, in the editor's build: wall and processor milliseconds.
int ReadStage(const char* pszPath, const char* pszResult)
{
    SetEditorRecordBuild();
    cStage* pStage = new cStage(cStage::cForRead{});
    // The first path a process maps builds the layer's path tables, which the block read pays
    // before its clock as well.
    GetFileAttributesA(pszPath);
    const double dWall0 = Milliseconds(), dCpu0 = ProcessMs();
    int bOk;
    {
        cEntryContextScope scope(ProjectEntryContext().WithStage(pStage));
        bOk = pStage->Load(pszPath);
    }
    const double dWall = Milliseconds() - dWall0, dCpu = ProcessMs() - dCpu0;
    delete pStage;
    char szText[64];
    std::snprintf(szText, sizeof szText, "%.4f %.4f\n", dWall, dCpu);
    return bOk && WriteResult(pszResult, szText) ? 0 : 1;
}

// The same file read in 64 KB blocks into one buffer, once untimed so that it is in the page cache,
// then timed.
int ReadBlocks(const char* pszPath, const char* pszResult)
{
    std::vector<char> block(kBlockBytes);
    auto readAll = [&]()
    {
        FILE* fp = win_fopen(pszPath, "rb");
        if (fp == nullptr)
            return static_cast<size_t>(0);
        std::setvbuf(fp, nullptr, _IONBF, 0);
        size_t nTotal = 0, n;
        while ((n = std::fread(block.data(), 1, block.size(), fp)) > 0)
            nTotal += n;
        std::fclose(fp);
        return nTotal;
    };
    if (readAll() == 0)
        return 1;
    const double dWall0 = Milliseconds(), dCpu0 = ProcessMs();
    const size_t nBytes = readAll();
    const double dWall = Milliseconds() - dWall0, dCpu = ProcessMs() - dCpu0;
    char szText[96];
    std::snprintf(szText, sizeof szText, "%.4f %.4f %zu\n", dWall, dCpu, nBytes);
    return nBytes > 0 && WriteResult(pszResult, szText) ? 0 : 1;
}

// The busy stage with nFactor times its enemies, played by the Game in a copy of the project: a
// frame's wall and processor milliseconds under each drawing layer (the long run less the short).
int PlayBusy(int nFactor, const char* pszRuntime, const char* pszResult)
{
    playtest::cPlayProject project;
    const std::string strFailed = project.Open(MG_DEFAULT_PROJECT_DIR);
    if (!strFailed.empty())
    {
        std::fprintf(stderr, "the project: %s\n", strFailed.c_str());
        return 1;
    }
    playtest::cHeavyStageSpec spec;
    spec.m_strLayerPicture = "bmp\\back\\Sky.bmp";
    spec.m_nEnemies *= nFactor;
    {
        cStage stage;
        playtest::BuildHeavyStage(stage, spec);
        if (!SaveStageFile(stage, "data\\vexa\\Busy.vexa_779"))
            return 1;
    }
    std::string strOut;
    for (const char* pszDirect3D : {"1", "0"})
    {
        SetIniKey("Direct3D", pszDirect3D);
        SetIniKey("WindowMode", "1");
        SetIniKey("Bpp", "0");
        cRun runs[2];
        const int anFrames[2] = {kBusyShortFrames, kBusyFrames};
        for (int i = 0; i < 2; ++i)
        {
            runs[i] = TimeCommand(project.Folder(),
                                  "XDG_RUNTIME_DIR=" + Quoted(pszRuntime) +
                                      " MOSSGROVE_HOST=null MOSSGROVE_FRAMES=" + std::to_string(anFrames[i]),
                                  MG_GAME_PROGRAM, Quoted("data\\vexa\\Busy.vexa_779"), project.Folder());
            if (!runs[i].m_bOk)
                return 1;
        }
        const int nFrames = kBusyFrames - kBusyShortFrames;
        char szText[96];
        std::snprintf(szText, sizeof szText, "%.4f %.4f ", (runs[1].m_dWallMs - runs[0].m_dWallMs) / nFrames,
                      (runs[1].m_dCpuMs - runs[0].m_dCpuMs) / nFrames);
        strOut += szText;
    }
    return WriteResult(pszResult, strOut + "\n") ? 0 : 1;
}

// ---- the driver ----

class cBench
{
public:
    cBench(const std::string& strSelf, const fs::path& folder) : m_strSelf(strSelf), m_Folder(folder)
    {
        m_Project = folder / "project";
        m_Runtime = folder / "run";
        fs::create_directories(m_Runtime);
        fs::permissions(m_Runtime, fs::perms::owner_all, fs::perm_options::replace);
        fs::copy(MG_DEFAULT_PROJECT_DIR, m_Project, fs::copy_options::recursive);
    }

    const fs::path& Project() const { return m_Project; }

    // Runs a step of this program in its own process, in the project folder; its result file's text.
    bool Child(const std::string& strArgs, std::string& strOut) const
    {
        const fs::path result = m_Folder / "child.result";
        std::error_code ec;
        fs::remove(result, ec);
        const std::string cmd = "cd " + Quoted(m_Project.string()) + " && " + Quoted(m_strSelf) + " " +
                                strArgs + " " + Quoted(result.string());
        if (std::system(cmd.c_str()) != 0)
            return false;
        strOut = Slurp(result);
        return true;
    }

    cRun Game(const std::string& strStage) const
    {
        return TimeCommand(m_Project, Env() + " MOSSGROVE_FRAMES=1 MOSSGROVE_WATCHDOG=300", MG_GAME_PROGRAM,
                           Quoted(strStage), m_Folder);
    }

    cRun Editor(const std::string& strScript) const
    {
        const std::string strAnswers = U8(u8"デフォルトデータ作成の確認=YES;終了確認=YES");
        return TimeCommand(m_Project,
                           Env() + " MOSSGROVE_WATCHDOG=300 MOSSGROVE_ANSWERS=" + Quoted(strAnswers) +
                               " MOSSGROVE_SCRIPT=" + Quoted(strScript),
                           MG_EDITOR_PROGRAM, "", m_Folder);
    }

    // The stage the Editor's next start reopens ("" for none).
    bool SetLastStage(const std::string& strStage) const
    {
        const std::string path = (m_Project / "e_data" / "EditConfig.dat").string();
        EditConfig config;
        if (config.Load(path.c_str()) != 1)
            return false;
        config.m_strLastStage = strStage;
        return config.Save(path.c_str()) == 1;
    }

private:
    std::string Env() const
    {
        return "XDG_RUNTIME_DIR=" + Quoted(m_Runtime.string()) + " MOSSGROVE_HOST=null";
    }

    std::string m_strSelf;
    fs::path m_Folder, m_Project, m_Runtime;
};

const std::string kOpenClose =
    "idle=class:Mossgrove_Editor,120000;post=class:Mossgrove_Editor,WM_CLOSE;gone=#104,120000";

struct cSizeFigures
{
    int m_nSize = 0;
    bool m_bGameEnded = false; // a Game run ended before its first frame
    cFigures m_Game, m_Editor;
    std::vector<double> m_vdRead, m_vdReadCpu, m_vdBlocks, m_vdBlocksCpu;
};

// What a stage adds over the baseline, a cell: microseconds and bytes.
double PerCell(double dValue, double dBase, int nSize)
{
    return (dValue - dBase) / (static_cast<double>(nSize) * nSize);
}

double Ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    // Each step gets the result file last; --write leaves it empty.
    if (argc == 5 && std::strcmp(argv[1], "--write") == 0)
        return WriteFull(std::atoi(argv[2]), argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
        return ReadStage(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--blocks") == 0)
        return ReadBlocks(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "--busy") == 0)
        return PlayBusy(std::atoi(argv[2]), argv[3], argv[4]);

    int nRepetitions = 3;
    bool bBusy = true;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--no-busy") == 0)
            bBusy = false;
        else if (argv[i][0] == '-')
        {
            // A step with the wrong arguments must never start the whole benchmark again.
            std::fprintf(stderr, "growth_bench: unknown argument %s\n", argv[i]);
            return 2;
        }
        else
            nRepetitions = std::max(1, std::atoi(argv[i]));
    }
    const std::string strSelf = fs::absolute(argv[0]).string();
    const fs::path folder =
        fs::temp_directory_path() / ("mg_growth_bench_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    int nStatus = 1;
    {
        const cBench bench(strSelf, folder);
        const std::string strStart = "program=Editor;wait=#104,120000;" + kOpenClose;
        // The first start makes the project's data from its default folder; the project's own stage
        // is what the Game's baseline run plays.
        std::string strDefault;
        bool bOk = bench.Editor(strStart).m_bOk && bench.SetLastStage("");
        for (const fs::directory_entry& entry : fs::directory_iterator(bench.Project() / "data" / "vexa"))
            if (entry.is_regular_file() &&
                (strDefault.empty() || entry.path().filename().string() < strDefault))
                strDefault = entry.path().filename().string();
        if (!bOk || strDefault.empty())
        {
            std::printf("cannot prepare the project in %s\n", folder.c_str());
            fs::remove_all(folder);
            return 1;
        }
        strDefault = "data\\vexa\\" + strDefault;

        cFigures gameBase, editorBase;
        std::vector<cSizeFigures> sizes;
        for (int nSize : kSizes)
        {
            cSizeFigures s;
            s.m_nSize = nSize;
            const std::string strStage = "data\\vexa\\Grow" + std::to_string(nSize) + ".vexa_779";
            const std::string strFile =
                (bench.Project() / "data" / "vexa").string() + "/Grow" + std::to_string(nSize) + ".vexa_779";
            std::string strOut;
            bOk = bOk && bench.Child("--write " + std::to_string(nSize) + " " + Quoted(strFile), strOut);
            for (int i = 0; i < nRepetitions && bOk; ++i)
            {
                if (sizes.empty())
                {
                    const cRun game = bench.Game(strDefault);
                    bOk = bOk && bench.SetLastStage("");
                    const cRun editor = bench.Editor(strStart);
                    bOk = bOk && game.m_bOk && editor.m_bOk;
                    gameBase.Add(game);
                    editorBase.Add(editor);
                }
                // A Game that does not reach its first frame (its watchdog ends it) is a figure too:
                // it is marked, and the other figures are still taken.
                const cRun game = bench.Game(strStage);
                s.m_bGameEnded = s.m_bGameEnded || !game.m_bOk;
                bOk = bOk && bench.SetLastStage(strStage);
                s.m_Game.Add(game);
                const cRun editor = bench.Editor("program=Editor;wait=" + U8(u8"title:モスグローブ  ") +
                                                 strStage + ",120000;" + kOpenClose);
                bOk = bOk && editor.m_bOk && bench.SetLastStage("");
                s.m_Editor.Add(editor);
                double dWall = 0, dCpu = 0;
                bOk = bOk && bench.Child("--read " + Quoted(strFile), strOut) &&
                      std::sscanf(strOut.c_str(), "%lf %lf", &dWall, &dCpu) == 2;
                s.m_vdRead.push_back(dWall);
                s.m_vdReadCpu.push_back(dCpu);
                bOk = bOk && bench.Child("--blocks " + Quoted(strFile), strOut) &&
                      std::sscanf(strOut.c_str(), "%lf %lf", &dWall, &dCpu) == 2;
                s.m_vdBlocks.push_back(dWall);
                s.m_vdBlocksCpu.push_back(dCpu);
            }
            if (!bOk)
                break;
            sizes.push_back(s);
            fs::remove(strFile);
        }

        if (bOk)
        {
            std::printf("baseline: Game on %s to its first frame %.0f ms (processor %.0f ms), %.0f MB; "
                        "Editor start-up %.0f ms (processor %.0f ms), %.0f MB; median of %d\n",
                        strDefault.c_str(), gameBase.Wall(), gameBase.Cpu(), gameBase.Kb() / 1024,
                        editorBase.Wall(), editorBase.Cpu(), editorBase.Kb() / 1024, nRepetitions);
            std::printf("%-8s | %-44s | %-44s | %s\n", "cells", "Game to the first frame",
                        "Editor open to idle", "stage read against 64 KB blocks");
            std::printf("%-8s | %8s %8s %6s %7s %5s %5s | %8s %8s %6s %7s %5s %5s | %8s %8s %7s %6s\n", "",
                        "wall ms", "cpu ms", "MB", "us/cell", "KB/c", "x def", "wall ms", "cpu ms", "MB",
                        "us/cell", "KB/c", "", "read ms", "cpu ms", "blk cpu", "ratio");
            for (const cSizeFigures& s : sizes)
            {
                // The ratio of processor times: on a busy machine the wall time of a 20 ms read says
                // more about the other programs than about this one.
                const double dRead = Median(s.m_vdRead), dBlocks = Median(s.m_vdBlocksCpu);
                std::printf(
                    "%4dx%-3d | %8.0f %8.0f %6.0f %7.2f %5.2f %5.1f | %8.0f %8.0f %6.0f %7.2f %5.2f %5s | "
                    "%8.1f %8.1f %7.2f %5.1fx\n",
                    s.m_nSize, s.m_nSize, s.m_Game.Wall(), s.m_Game.Cpu(), s.m_Game.Kb() / 1024,
                    1000 * PerCell(s.m_Game.Cpu(), gameBase.Cpu(), s.m_nSize),
                    PerCell(s.m_Game.Kb(), gameBase.Kb(), s.m_nSize), Ratio(s.m_Game.Wall(), gameBase.Wall()),
                    s.m_Editor.Wall(), s.m_Editor.Cpu(), s.m_Editor.Kb() / 1024,
                    1000 * PerCell(s.m_Editor.Cpu(), editorBase.Cpu(), s.m_nSize),
                    PerCell(s.m_Editor.Kb(), editorBase.Kb(), s.m_nSize), s.m_bGameEnded ? "game*" : "",
                    dRead, Median(s.m_vdReadCpu), dBlocks, Ratio(Median(s.m_vdReadCpu), dBlocks));
            }
            // From one size to the next the cells grow 4x: linear work grows 4x too.
            for (size_t i = 1; i < sizes.size(); ++i)
            {
                const cSizeFigures &a = sizes[i - 1], &b = sizes[i];
                std::printf(
                    "growth %d^2 to %d^2 (aim <= 4.4x): Game wall %.2fx, processor %.2fx, memory %.2fx; "
                    "Editor wall %.2fx, processor %.2fx, memory %.2fx; read %.2fx\n",
                    a.m_nSize, b.m_nSize,
                    Ratio(b.m_Game.Wall() - gameBase.Wall(), a.m_Game.Wall() - gameBase.Wall()),
                    Ratio(b.m_Game.Cpu() - gameBase.Cpu(), a.m_Game.Cpu() - gameBase.Cpu()),
                    Ratio(b.m_Game.Kb() - gameBase.Kb(), a.m_Game.Kb() - gameBase.Kb()),
                    Ratio(b.m_Editor.Wall() - editorBase.Wall(), a.m_Editor.Wall() - editorBase.Wall()),
                    Ratio(b.m_Editor.Cpu() - editorBase.Cpu(), a.m_Editor.Cpu() - editorBase.Cpu()),
                    Ratio(b.m_Editor.Kb() - editorBase.Kb(), a.m_Editor.Kb() - editorBase.Kb()),
                    Ratio(Median(b.m_vdRead), Median(a.m_vdRead)));
            }
            std::fflush(stdout);
            nStatus = 0;
        }

        if (bOk && bBusy)
        {
            std::vector<double> vdCpu3d, vdCpuDd;
            for (int nFactor : kBusyFactors)
            {
                std::vector<double> vdWall3d, vdCpu3dRuns, vdWallDd, vdCpuDdRuns;
                for (int i = 0; i < nRepetitions && bOk; ++i)
                {
                    std::string strOut;
                    double a = 0, b = 0, c = 0, d = 0;
                    bOk = bench.Child("--busy " + std::to_string(nFactor) + " " +
                                          Quoted((folder / "run").string()),
                                      strOut) &&
                          std::sscanf(strOut.c_str(), "%lf %lf %lf %lf", &a, &b, &c, &d) == 4;
                    vdWall3d.push_back(a);
                    vdCpu3dRuns.push_back(b);
                    vdWallDd.push_back(c);
                    vdCpuDdRuns.push_back(d);
                }
                if (!bOk)
                {
                    nStatus = 1;
                    break;
                }
                vdCpu3d.push_back(Median(vdCpu3dRuns));
                vdCpuDd.push_back(Median(vdCpuDdRuns));
                std::printf("busy stage, %d enemies (%dx): Direct3D wall %.2f ms, processor %.2f ms a frame "
                            "(%.2fx the "
                            "1x); DirectDraw wall %.2f ms, processor %.2f ms a frame (%.2fx the 1x)\n",
                            playtest::cHeavyStageSpec().m_nEnemies * nFactor, nFactor, Median(vdWall3d),
                            vdCpu3d.back(), Ratio(vdCpu3d.back(), vdCpu3d[0]), Median(vdWallDd),
                            vdCpuDd.back(), Ratio(vdCpuDd.back(), vdCpuDd[0]));
                std::fflush(stdout);
            }
        }
    }
    fs::remove_all(folder);
    return nStatus;
}
