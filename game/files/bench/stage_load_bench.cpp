// Stage load timing of the game: the threaded load of a 512 x 512 stage whose three layers are full,
// against the record load of the same file on the calling thread and against reading its bytes in
// 64 KB blocks from the page cache into memory already touched (what reading the bytes alone costs).
// The first threaded load of a fresh process (this program started again) is measured too, as a
// player's first stage meets it. All figures come from one run of this program, each the median of
// the repetitions:
//
//     threaded load: 812.0 ms, record load 790.0 ms (1.03x), raw read 9.0 ms (90.2x)
//     first threaded load in a fresh process: 850.0 ms (94.4x the raw read; aim <= 10x, stretch 3x)
//
// Usage: game_files_stage_bench [repetitions]   (3 by default)
#include "common/record.h"
#include "game/files/globals.h"
#include "game/files/stage_load.h"
#include "project/bench/bench_clock.h"
#include "project/bench/full_stage.h"
#include "project/build_settings.h"
#include "project/palette_context.h"

#include <windows.h>
#include <wincrt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr size_t kBlockBytes = 65536;
constexpr int kSize = 512;
const char kPath[] = "stage_load_bench.vexa_779";

// The benchmark's stage, written in the editor's record build.
bool WriteStage()
{
    SetEditorRecordBuild();
    return WriteFullStage(kPath, kSize);
}

// Into a buffer of the file's size that was touched before the clock started, with the file in the
// page cache, so that only the read is timed.
bool ReadRaw(long& nBytes, std::vector<char>& bytes, double& dMs)
{
    FILE* fp = win_fopen(kPath, "rb");
    if (fp == nullptr || std::fseek(fp, 0, SEEK_END) != 0)
        return false;
    nBytes = std::ftell(fp);
    std::rewind(fp);
    std::setvbuf(fp, nullptr, _IONBF, 0);
    bytes.assign(static_cast<size_t>(std::max(nBytes, 0L)), 1);
    const double dStart = Milliseconds();
    size_t nDone = 0;
    while (nDone < bytes.size())
    {
        const size_t n = std::fread(bytes.data() + nDone, 1, std::min(kBlockBytes, bytes.size() - nDone), fp);
        if (n == 0)
            break;
        nDone += n;
    }
    dMs = Milliseconds() - dStart;
    std::fclose(fp);
    return nBytes > 0 && nDone == bytes.size();
}

// The first threaded load of this process; its time goes to the result file.
int FirstLoad(const char* pszResult)
{
    SetGameStartState(false);
    const double dStart = Milliseconds();
    const int bThreaded = game::LoadStageThreaded(kPath, 0, &g_PlayStage);
    const double dMs = Milliseconds() - dStart;
    if (!bThreaded || g_LoadedStage.m_vChara.size() != static_cast<size_t>(kSize) * kSize)
        return 1;
    FILE* fp = win_fopen(pszResult, "wb");
    if (fp == nullptr)
        return 1;
    std::fprintf(fp, "%.3f\n", dMs);
    return std::fclose(fp) == 0 ? 0 : 1;
}

double FirstLoadInFreshProcess(const char* pszSelf)
{
    const char kResult[] = "stage_load_bench.result";
    const std::string strCommand = std::string("'") + pszSelf + "' --first " + kResult;
    double dMs = -1;
    if (std::system(strCommand.c_str()) == 0)
        if (FILE* fp = win_fopen(kResult, "rb"))
        {
            if (std::fscanf(fp, "%lf", &dMs) != 1)
                dMs = -1;
            std::fclose(fp);
        }
    win_remove(kResult);
    return dMs;
}

// Every load starts from an empty stage, so that none of them pays for releasing what another read.
void EmptyLoadedStage()
{
    cCellLayer<cEdBlock>().swap(g_LoadedStage.m_vBlock);
    cCellLayer<cEdChara>().swap(g_LoadedStage.m_vChara);
    cCellLayer<cEdItem>().swap(g_LoadedStage.m_vItem);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--first") == 0)
        return FirstLoad(argv[2]);
    const int nRepetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (!WriteStage())
    {
        std::printf("cannot write %s\n", kPath);
        return 1;
    }
    SetGameStartState(false);

    std::vector<double> vdThreaded, vdRecord, vdRaw, vdFirst;
    std::vector<char> rawBytes;
    long nBytes = 0;
    for (int i = 0; i < nRepetitions; ++i)
    {
        double dRaw = 0;
        if (!ReadRaw(nBytes, rawBytes, dRaw))
            return 1;
        vdRaw.push_back(dRaw);

        EmptyLoadedStage();
        double dStart = Milliseconds();
        const int bRecord = g_LoadedStage.Load(kPath);
        vdRecord.push_back(Milliseconds() - dStart);

        EmptyLoadedStage();
        dStart = Milliseconds();
        const int bThreaded = game::LoadStageThreaded(kPath, 0, &g_PlayStage);
        vdThreaded.push_back(Milliseconds() - dStart);
        if (!bRecord || !bThreaded || g_LoadedStage.m_vChara.size() != static_cast<size_t>(kSize) * kSize)
        {
            std::printf("the stage did not load whole\n");
            return 1;
        }
        // Each fresh process after the page cache holds the file, as the raw read has it.
        const double dFirst = FirstLoadInFreshProcess(argv[0]);
        if (dFirst < 0)
        {
            std::printf("the fresh process did not load the stage\n");
            return 1;
        }
        vdFirst.push_back(dFirst);
    }
    win_remove(kPath);

    const double dThreaded = Median(vdThreaded), dRecord = Median(vdRecord), dRaw = Median(vdRaw);
    const double dFirst = Median(vdFirst);
    std::printf("stage %dx%d file: %ld bytes, %zu placed entries, median of %d\n", kSize, kSize, nBytes,
                g_LoadedStage.m_vBlock.size() + g_LoadedStage.m_vChara.size() + g_LoadedStage.m_vItem.size(),
                nRepetitions);
    std::printf("threaded load: %.1f ms, record load %.1f ms (%.2fx), raw read %.1f ms (%.1fx)\n", dThreaded,
                dRecord, dRecord > 0 ? dThreaded / dRecord : 0.0, dRaw, dRaw > 0 ? dThreaded / dRaw : 0.0);
    std::printf(
        "first threaded load in a fresh process: %.1f ms (%.1fx the raw read; aim <= 10x, stretch 3x)\n",
        dFirst, dRaw > 0 ? dFirst / dRaw : 0.0);
    return 0;
}
