// Writes and reads a 512 x 512 stage whose three layers are full, and compares the read with a plain
// read of the same file's bytes: the ratio says how much the record framing costs over the disk.
#include "common/record.h"
#include "project/stage_file.h"

#include <windows.h>
#include <wincrt.h>

#include <cstdio>
#include <vector>

namespace
{
double Seconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void FillLayers(cStage& stage)
{
    for (int y = 0; y < stage.m_nHeight; ++y)
        for (int x = 0; x < stage.m_nWidth; ++x)
        {
            const int nCell = stage.CellIndex(x, y);
            stage.m_vBlock[nCell].m_sGraphic = static_cast<short>(1 + (x + y) % 999);
            stage.m_vChara[nCell].m_sGraphic = static_cast<short>(1 + x % 999);
            stage.m_vChara[nCell].m_vFlow.resize(1);
            stage.m_vChara[nCell].m_vFlow[0].m_cTrigger = 1;
            stage.m_vItem[nCell].m_sGraphic = static_cast<short>(1 + y % 999);
        }
}
} // namespace

int main()
{
    const char* pszPath = "stage_bench.vexa_779";
    cStage* pStage = new cStage;
    pStage->SetSize(512, 512, 0, 0);
    FillLayers(*pStage);

    const double dWrite0 = Seconds();
    if (!pStage->Save(pszPath))
    {
        std::printf("cannot write %s\n", pszPath);
        return 1;
    }
    const double dWrite = Seconds() - dWrite0;
    delete pStage;

    cStage* pRead = new cStage;
    const double dRead0 = Seconds();
    const int bLoaded = pRead->Load(pszPath);
    const double dRead = Seconds() - dRead0;

    const double dPlain0 = Seconds();
    FILE* fp = win_fopen(pszPath, "rb");
    std::vector<char> bytes;
    if (fp != nullptr)
    {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), fp)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(fp);
    }
    const double dPlain = Seconds() - dPlain0;

    std::printf("stage 512 x 512, full layers: %zu bytes, loaded %d\n", bytes.size(), bLoaded);
    std::printf("write %.3f s, read %.3f s, plain read %.4f s\n", dWrite, dRead, dPlain);
    std::printf("read / plain read ratio: %.1f\n", dPlain > 0 ? dRead / dPlain : 0.0);
    delete pRead;
    win_remove(pszPath);
    return 0;
}
