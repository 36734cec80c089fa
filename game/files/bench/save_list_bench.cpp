// The slot list's load over 99 full story slots against reading the same files' bytes. A full slot
// holds every stage flag and common variable, saved characters and the best scores of many stages.
// The figures are the fastest of several repetitions, the load and its baseline alternating, printed
// with their ratio. Not a test: ninja game_files_bench, then run it (an optimised build).
#include "common/record.h"
#include "game/files/save_slots.h"
#include "game/records/save_record.h"
#include "project/system_data.h"
#include "project/world_map.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int kRepeats = 9;
constexpr int kStageScores = 200;
constexpr int kSavedCharas = 8;

// Processor time: the machine is shared, and the wall clock would count the waits for a core.
double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

cSaveRecord FullRecord(int nSlot)
{
    cSaveRecord record;
    record.m_vSaveChara.resize(kSavedCharas);
    for (int i = 0; i < kSavedCharas; ++i)
        record.m_vSaveChara[static_cast<size_t>(i)].m_nValue[0] = i;
    for (int i = 0; i < cSaveRecord::kStageFlagCount; ++i)
        record.m_vnStageFlag[static_cast<size_t>(i)] = i & 1;
    for (int i = 0; i < cSaveRecord::kCommonVarCount; ++i)
        record.m_vnCommonVar[static_cast<size_t>(i)] = i * nSlot;
    record.m_vStageScore.resize(kStageScores);
    for (int i = 0; i < kStageScores; ++i)
    {
        cStageScore& score = record.m_vStageScore[static_cast<size_t>(i)];
        score.m_strStagePath = "data\\vexa\\w" + std::to_string(i) + ".";
        score.m_strStageName = score.m_strStagePath;
        score.m_nBestScore = i * 100;
    }
    record.m_vStageResult.resize(static_cast<size_t>(g_SystemData.m_nChallengeWorlds));
    record.m_stSaveTime.wYear = 2007;
    return record;
}

size_t ReadAllBytes()
{
    size_t nTotal = 0;
    std::vector<char> buffer(1 << 20);
    for (int i = 0; i < cSaveSlotInfo::kSlotCount; ++i)
    {
        char szPath[MAX_PATH];
        MakeStorySlotPath(szPath, i);
        FILE* fp = OpenRecordFile(szPath);
        if (!fp)
            continue;
        size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), fp)) > 0)
            nTotal += n;
        CloseRecordFile(fp);
    }
    return nTotal;
}

} // namespace

int main()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "mg_save_list_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "user_data" / "story");
    std::filesystem::current_path(folder);
    g_WorldMap.m_nWidth = 40;
    g_WorldMap.m_nHeight = 30;

    for (int i = 0; i < cSaveSlotInfo::kSlotCount; ++i)
    {
        char szPath[MAX_PATH];
        MakeStorySlotPath(szPath, i);
        cSaveRecord record = FullRecord(i);
        if (!record.Save(szPath))
        {
            std::printf("cannot write %s\n", szPath);
            return 1;
        }
    }

    cVector<cSaveSlotInfo> slots = MakeSaveSlotList();
    std::vector<double> vLoad, vBytes;
    size_t nBytes = 0;
    for (int r = 0; r < kRepeats; ++r)
    {
        double dStart = NowMs();
        cSaveList::Load(slots);
        vLoad.push_back(NowMs() - dStart);
        dStart = NowMs();
        nBytes = ReadAllBytes();
        vBytes.push_back(NowMs() - dStart);
    }
    int nUsed = 0;
    for (const cSaveSlotInfo& slot : slots)
        nUsed += slot.m_nUsed;
    const double dLoad = *std::min_element(vLoad.begin(), vLoad.end());
    const double dBytes = *std::min_element(vBytes.begin(), vBytes.end());
    std::printf("cSaveList::Load, %d slots used of %zu bytes: %.3f ms; reading the bytes: %.3f ms; "
                "ratio %.1f\n",
                nUsed, nBytes, dLoad, dBytes, dBytes > 0 ? dLoad / dBytes : 0.0);

    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
    return nUsed == cSaveSlotInfo::kSlotCount ? 0 : 1;
}
