// Stage load timing of the game: the threaded load of a 512 x 512 stage whose three layers are full,
// against the record load of the same file on the calling thread and against reading its bytes in
// 64 KB blocks. All figures come from one run of this program, each the median of the repetitions:
//
//     threaded load: 812.0 ms, record load 790.0 ms (1.03x), raw read 9.0 ms (90.2x)
//
// Usage: game_files_stage_bench [repetitions]   (3 by default)
#include "common/record.h"
#include "game/files/globals.h"
#include "game/files/stage_load.h"
#include "project/build_settings.h"
#include "project/palette_context.h"

#include <windows.h>
#include <wincrt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr size_t kBlockBytes = 65536;
constexpr int kSize = 512;
const char kPath[] = "stage_load_bench.vexa_779";

double Milliseconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Written by the editor's build: every cell of every layer occupied, one hero among computer
// characters, each with a flow.
bool WriteStage()
{
    SetEditorRecordBuild();
    cStage* pStage = new cStage;
    bool bOk = pStage->SetSize(kSize, kSize, 0, 0) != 0;
    for (int y = 0; y < kSize && bOk; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const int nCell = pStage->CellIndex(x, y);
            pStage->m_vBlock[nCell].m_sGraphic = static_cast<short>(1 + (x + y) % 999);
            cEdChara& chara = pStage->m_vChara[nCell];
            chara.m_sGraphic = static_cast<short>(1 + x % 999);
            chara.m_cControl = x == 0 && y == 0 ? 0 : 1;
            chara.m_vFlow.resize(1);
            chara.m_vFlow[0].m_cTrigger = 1;
            pStage->m_vItem[nCell].m_sGraphic = static_cast<short>(1 + y % 999);
        }
    if (bOk)
    {
        cEntryContextScope scope(ProjectEntryContext().WithStage(pStage));
        bOk = pStage->Save(kPath) != 0;
    }
    delete pStage;
    return bOk;
}

// Into a buffer of the file's size, as a reader that knows the size would.
bool ReadRaw(long& nBytes)
{
    FILE* fp = win_fopen(kPath, "rb");
    if (fp == nullptr || std::fseek(fp, 0, SEEK_END) != 0)
        return false;
    nBytes = std::ftell(fp);
    std::rewind(fp);
    std::setvbuf(fp, nullptr, _IONBF, 0);
    std::vector<char> bytes(static_cast<size_t>(std::max(nBytes, 0L)));
    size_t nDone = 0;
    while (nDone < bytes.size())
    {
        const size_t n = std::fread(bytes.data() + nDone, 1, std::min(kBlockBytes, bytes.size() - nDone), fp);
        if (n == 0)
            break;
        nDone += n;
    }
    std::fclose(fp);
    return nBytes > 0 && nDone == bytes.size();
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
    const int nRepetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (!WriteStage())
    {
        std::printf("cannot write %s\n", kPath);
        return 1;
    }
    SetGameStartState(false);

    std::vector<double> vdThreaded, vdRecord, vdRaw;
    long nBytes = 0;
    for (int i = 0; i < nRepetitions; ++i)
    {
        double dStart = Milliseconds();
        if (!ReadRaw(nBytes))
            return 1;
        vdRaw.push_back(Milliseconds() - dStart);

        EmptyLoadedStage();
        dStart = Milliseconds();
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
    }
    win_remove(kPath);

    const double dThreaded = Median(vdThreaded), dRecord = Median(vdRecord), dRaw = Median(vdRaw);
    std::printf("stage %dx%d file: %ld bytes, %zu placed entries, median of %d\n", kSize, kSize, nBytes,
                g_LoadedStage.m_vBlock.size() + g_LoadedStage.m_vChara.size() + g_LoadedStage.m_vItem.size(),
                nRepetitions);
    std::printf("threaded load: %.1f ms, record load %.1f ms (%.2fx), raw read %.1f ms (%.1fx)\n", dThreaded,
                dRecord, dRecord > 0 ? dThreaded / dRecord : 0.0, dRaw, dRaw > 0 ? dThreaded / dRaw : 0.0);
    return 0;
}
