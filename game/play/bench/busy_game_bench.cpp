// The real Game on the busy stage, as a player meets it: the stage that the heavy-stage bench plays
// (300 firing enemies in four factions, their hits and sounds, four picture layers) saved as a stage
// file in a scratch copy of the default project and played headless for 1,200 frames from Game's
// command line, in a window under Direct3D and under DirectDraw. Printed for
// each (a run of 1,200 frames less one of 60, so that start-up and end do not count): the wall time
// a frame against the 16.7 ms frame, and the processor time a frame (all of
// Game's threads) against a frame of the same layers and sprites drawn by SDL2 alone
// (dx_sdl_frame_baseline, run in the same run).
//
// Not a test: ninja game_play_busy_bench in an optimised build, then run it on one core
// (taskset -c 1). The program is started as a child, so its times are the shell's `time` of it.
// With --game PATH it plays that Game instead of this build's, so that two builds can be compared on
// the same stage in the same conditions; with --enemies N the stage holds N enemies instead of 300
// (the growth of a frame with the crowd: 300, 600 and 1,200).
#include "game/files/globals.h"
#include "game/play/tests/support/heavy_stage.h"
#include "game/play/tests/support/play_project.h"
#include "project/bench/bench_files.h"
#include "project/stage.h"
#include "project/stage_file.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

constexpr int kFrames = 1200;
constexpr int kShortFrames = 60;
constexpr double kBudgetMs = 1000.0 / 60.0;
// What the busy stage shows at a time, for the SDL2 frame: the four layers and about as many
// characters and shots as its screen holds.
constexpr int kLayers = 4;
constexpr int kSprites = 400;

struct cTimes
{
    bool m_bOk = false;
    double m_dWallMs = 0;
    double m_dCpuMs = 0;
};

// Runs the command through bash's `time`: its wall and processor (user and system) milliseconds.
cTimes TimeCommand(const std::string& command)
{
    const std::string script =
        "TIMEFORMAT='%R %U %S'; { time " + command + " >/dev/null 2>bench_err.txt; } " + "2>bench_time.txt";
    const std::string cmd = "bash -c \"" + script + "\"";
    cTimes t;
    const int status = std::system(cmd.c_str());
    double dReal = 0, dUser = 0, dSys = 0;
    std::istringstream in(Slurp("bench_time.txt"));
    in >> dReal >> dUser >> dSys;
    t.m_bOk = status == 0 && in;
    if (!t.m_bOk)
        std::fprintf(stderr, "failed (%d): %s\n%s\n", status, command.c_str(),
                     Slurp("bench_err.txt").c_str());
    t.m_dWallMs = dReal * 1000.0;
    t.m_dCpuMs = (dUser + dSys) * 1000.0;
    return t;
}

// A frame of Game on the stage: the run of kFrames less a run of kShortFrames, so that the start-up
// and the end are not counted.
cTimes TimeGameFrame(const fs::path& runtime, const std::string& strGame)
{
    auto run = [&](int nFrames)
    {
        return TimeCommand("env XDG_RUNTIME_DIR='" + runtime.string() +
                           "' MOSSGROVE_HOST=null MOSSGROVE_FRAMES=" + std::to_string(nFrames) + " '" +
                           strGame + "' 'data\\\\vexa\\\\Busy.vexa_779'");
    };
    const cTimes shortRun = run(kShortFrames), longRun = run(kFrames);
    cTimes t;
    t.m_bOk = shortRun.m_bOk && longRun.m_bOk;
    t.m_dWallMs = (longRun.m_dWallMs - shortRun.m_dWallMs) / (kFrames - kShortFrames);
    t.m_dCpuMs = (longRun.m_dCpuMs - shortRun.m_dCpuMs) / (kFrames - kShortFrames);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    std::string strGame = MG_GAME_PROGRAM;
    int nEnemies = playtest::cHeavyStageSpec().m_nEnemies;
    for (bool bOption = true; bOption && argc > 2;)
    {
        const std::string strOption = argv[1];
        if (strOption == "--game")
            strGame = fs::absolute(argv[2]).string();
        else if (strOption == "--enemies")
            nEnemies = std::atoi(argv[2]);
        else
            bOption = false;
        if (bOption)
        {
            argc -= 2;
            argv += 2;
        }
    }
    playtest::cPlayProject project;
    const std::string strFailed = project.Open(argc > 1 ? argv[1] : MG_DEFAULT_PROJECT_DIR);
    if (!strFailed.empty())
    {
        std::fprintf(stderr, "the project: %s\n", strFailed.c_str());
        return 1;
    }
    playtest::cHeavyStageSpec spec;
    spec.m_strLayerPicture = "bmp\\back\\Sky.bmp";
    spec.m_nEnemies = nEnemies;
    cStage stage;
    playtest::BuildHeavyStage(stage, spec);
    if (!SaveStageFile(stage, "data\\vexa\\Busy.vexa_779"))
    {
        std::fprintf(stderr, "the stage file could not be written\n");
        return 1;
    }

    const cTimes sdl = TimeCommand(std::string("'") + MG_SDL_FRAME_BASELINE + "' " + std::to_string(kFrames) +
                                   " " + std::to_string(kLayers) + " " + std::to_string(kSprites) + " '" +
                                   (project.Folder() / "bmp" / "back" / "Sky.bmp").string() + "'");
    if (!sdl.m_bOk)
        return 1;
    const double dSdlMs = sdl.m_dCpuMs / kFrames;
    std::printf("SDL2 alone, %d layers and %d sprites: %.2f ms of processor time a frame\n", kLayers,
                kSprites, dSdlMs);

    struct cMode
    {
        const char* m_pszName;
        const char* m_pszDirect3D;
        const char* m_pszBpp;
    };
    int status = 0;
    // A runtime folder of its own, so that no other Game of the user's is taken for a second copy.
    const fs::path runtime = project.Folder() / "bench_runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    // In a window the depth is the desktop's (Bpp=0).
    for (const cMode& m : {cMode{"Direct3D", "1", "0"}, cMode{"DirectDraw", "0", "0"}})
    {
        SetIniKey("Direct3D", m.m_pszDirect3D);
        SetIniKey("WindowMode", "1");
        SetIniKey("Bpp", m.m_pszBpp);
        const cTimes t = TimeGameFrame(runtime, strGame);
        if (!t.m_bOk)
        {
            status = 1;
            continue;
        }
        std::printf("Game on the busy stage (%d enemies), %s, %d frames: wall %.2f ms a frame (%.2f of the "
                    "16.7 ms frame), "
                    "processor %.2f ms a frame (%.2f times SDL2 alone; aim 2)\n",
                    nEnemies, m.m_pszName, kFrames, t.m_dWallMs, t.m_dWallMs / kBudgetMs, t.m_dCpuMs,
                    t.m_dCpuMs / dSdlMs);
    }
    return status;
}
