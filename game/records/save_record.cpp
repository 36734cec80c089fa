#include "game/records/save_record.h"

#include "game/records/save_slot_info.h"
#include "project/record_lists.h"
#include "project/system_data.h"
#include "project/world_map.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// The first version that stores the spare list after the save time.
constexpr int kSpareListVersion = 501;
// Before this version the common variables numbered 1000.
constexpr int kCommonVar1001Version = 754;
constexpr int kOldCommonVarCount = 1000;
// The ranking kinds that m_nResultIndex picks.
constexpr int kRankKinds = 5;

// A list that later code indexes up to a fixed size gets at least that many entries back (a file may
// store any count); what lies beyond is kept.
template <class T> void GrowList(cVector<T>& v, int nCount)
{
    if (v.Count() < nCount)
        v.resize(static_cast<size_t>(nCount));
}
} // namespace

cSaveRecord::cSaveRecord()
{
    std::memset(&m_stSaveTime, 0, sizeof(m_stSaveTime));
    Register(g_nCurrentVersion);
    Reset();
}

cSaveRecord::cSaveRecord(const cSaveRecord& src) : cRecord(src)
{
    CopyFrom(src);
    Register(g_nCurrentVersion);
}

cSaveRecord& cSaveRecord::operator=(const cSaveRecord& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        CopyFrom(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

cSaveRecord::~cSaveRecord() = default;

void cSaveRecord::CopyFrom(const cSaveRecord& src)
{
    m_nSpare = src.m_nSpare;
    m_vnSpare = src.m_vnSpare;
    CopyRecordList(m_vSaveChara, src.m_vSaveChara);
    m_nWorldX = src.m_nWorldX;
    m_nWorldY = src.m_nWorldY;
    m_nEntryEvent = src.m_nEntryEvent;
    m_vnStageFlag = src.m_vnStageFlag;
    m_nSpare2 = src.m_nSpare2;
    m_vnCommonVar = src.m_vnCommonVar;
    m_strStagePath = src.m_strStagePath;
    m_strStageName = src.m_strStageName;
    m_nEntryFlag = src.m_nEntryFlag;
    m_nEntryVar = src.m_nEntryVar;
    m_nEntryValue = src.m_nEntryValue;
    m_nStageNo = src.m_nStageNo;
    m_nPartNo = src.m_nPartNo;
    m_nStartLives = src.m_nStartLives;
    m_nLives = src.m_nLives;
    m_nStageScore = src.m_nStageScore;
    m_nScore = src.m_nScore;
    m_nBestTotal = src.m_nBestTotal;
    for (int i = 0; i < kResultTotalCount; ++i)
        m_nResultTotal[i] = src.m_nResultTotal[i];
    m_nStageSelect = src.m_nStageSelect;
    m_nMessageValue = src.m_nMessageValue;
    m_nMusicAction = src.m_nMusicAction;
    m_nEventKind = src.m_nEventKind;
    m_nReturned = src.m_nReturned;
    m_nWorldPosX = src.m_nWorldPosX;
    m_nWorldPosY = src.m_nWorldPosY;
    CopyRecordList(m_vStageScore, src.m_vStageScore);
    m_nOpenStage = src.m_nOpenStage;
    CopyRecordList(m_vStageResult, src.m_vStageResult);
    m_nSaveSlot = src.m_nSaveSlot;
    m_nAutoSave = src.m_nAutoSave;
    m_stSaveTime = src.m_stSaveTime;
    m_strRankName = src.m_strRankName;
    m_nRankSwitch = src.m_nRankSwitch;
    m_nResultIndex = src.m_nResultIndex;
    m_nRestart = src.m_nRestart;
    m_nRestartX = src.m_nRestartX;
    m_nRestartY = src.m_nRestartY;
    m_nRestartValue = src.m_nRestartValue;
    m_vnStartCommonVar = src.m_vnStartCommonVar;
    m_nStartSnapLives = src.m_nStartSnapLives;
    m_nStartSnapScore = src.m_nStartSnapScore;
}

bool cSaveRecord::operator==(const cSaveRecord& other) const
{
    // Every numeric member is registered with count 1, so the base comparison covers them all.
    return RecordsEqual(*this, other) && m_vnSpare == other.m_vnSpare && m_vSaveChara == other.m_vSaveChara &&
           m_vnStageFlag == other.m_vnStageFlag && m_vnCommonVar == other.m_vnCommonVar &&
           m_vStageScore == other.m_vStageScore && m_vStageResult == other.m_vStageResult &&
           std::memcmp(&m_stSaveTime, &other.m_stSaveTime, sizeof(m_stSaveTime)) == 0;
}

void cSaveRecord::RegisterMembers(int nVersion)
{
    ClearMembers();
    AddInt(&m_nSpare);
    AddInt(&m_nWorldX);
    AddInt(&m_nWorldY);
    AddInt(&m_nEntryEvent);
    AddInt(&m_nSpare2);
    if (nVersion >= 758)
    {
        AddInt(&m_nEntryFlag);
        AddInt(&m_nEntryVar);
        AddInt(&m_nEntryValue);
    }
    AddInt(&m_nStageNo);
    AddInt(&m_nPartNo);
    AddInt(&m_nStartLives);
    AddInt(&m_nLives);
    AddInt(&m_nStageScore);
    AddInt(&m_nScore);
    AddInt(&m_nBestTotal);
    AddInt(&m_nResultTotal[0]);
    AddInt(&m_nResultTotal[1]);
    if (nVersion >= 182)
    {
        AddInt(&m_nResultTotal[2]);
        AddInt(&m_nResultTotal[3]);
    }
    AddInt(&m_nStageSelect);
    AddInt(&m_nMessageValue);
    if (nVersion >= 166)
        AddInt(&m_nMusicAction);
    // Stored in this place although it came later than the returned flag: files of 190 to 193 hold
    // the returned flag without it.
    if (nVersion >= 194)
        AddInt(&m_nEventKind);
    if (nVersion >= 190)
        AddInt(&m_nReturned);
    if (nVersion >= 191)
    {
        AddInt(&m_nWorldPosX);
        AddInt(&m_nWorldPosY);
    }
    AddInt(&m_nOpenStage);
    AddInt(&m_nSaveSlot);
    if (nVersion >= 169)
        AddInt(&m_nAutoSave);
    AddInt(&m_nRankSwitch);
    AddInt(&m_nResultIndex);
    if (nVersion >= 678)
    {
        AddInt(&m_nRestart);
        AddInt(&m_nRestartX);
        AddInt(&m_nRestartY);
    }
    if (nVersion >= 679)
        AddInt(&m_nRestartValue);

    AddString(&m_strStagePath);
    if (nVersion >= 724)
        AddString(&m_strStageName);
    AddString(&m_strRankName);
}

void cSaveRecord::Reset()
{
    Clear();
    m_vnSpare.assign(kSpareCount, 0);
    m_vSaveChara.clear();
    m_vSaveChara.emplace_back();
    m_vnStageFlag.assign(kStageFlagCount, 0);
    m_vnStageFlag[0] = 1;
    m_vnCommonVar.assign(kCommonVarCount, 0);
    m_vStageScore.clear();
    m_vStageResult.clear();
    m_nOpenStage = 1;
    m_nSaveSlot = -1;
    m_strRankName = "aaa";
}

void cSaveRecord::Read(FILE* fp)
{
    const int nVersion = g_nReadVersion;
    cRecord::Read(fp);
    if (std::fread(&m_stSaveTime, 1, sizeof(m_stSaveTime), fp) != sizeof(m_stSaveTime))
        MarkRecordFileDamaged(fp);
    if (nVersion >= kSpareListVersion)
        ReadIntList(m_vnSpare, fp);
    ReadRecordVector(m_vSaveChara, fp);
    ReadRecordVector(m_vStageScore, fp);
    ReadRecordVector(m_vStageResult, fp);
    ReadIntList(m_vnStageFlag, fp);
    ReadIntList(m_vnCommonVar, fp);
    if (IsRecordFileDamaged(fp))
    {
        // Half a progress would start the player somewhere no save ever was.
        Reset();
        std::memset(&m_stSaveTime, 0, sizeof(m_stSaveTime));
        return;
    }
    if (nVersion < 779)
        MigrateOldVersion(nVersion);
    RestoreFixedSizes();
    Validate();
}

void cSaveRecord::RestoreFixedSizes()
{
    // Every user of these lists indexes them up to the size a new game gives them: the stocked items
    // by property, the stock by player, the stage flags by world number (0 to 999), the common
    // variables by variable number (0 to 1000, also for a progress saved when there were 1000).
    GrowList(m_vnSpare, kSpareCount);
    GrowList(m_vSaveChara, 1);
    GrowList(m_vnStageFlag, kStageFlagCount);
    GrowList(m_vnCommonVar, kCommonVarCount);
    // The values that pick an entry of a list the record does not hold: a slot (or none) and a
    // ranking kind.
    if (m_nSaveSlot < -1 || m_nSaveSlot >= cSaveSlotInfo::kSlotCount)
        m_nSaveSlot = -1;
    if (m_nResultIndex < 0 || m_nResultIndex >= kRankKinds)
        m_nResultIndex = 0;
}

void cSaveRecord::MigrateOldVersion(int nVersion)
{
    if (nVersion < 166)
        m_nMusicAction = 1;
    if (nVersion < 169)
        m_nAutoSave = 0;
    if (nVersion < 182)
    {
        m_nResultTotal[2] = 0;
        m_nResultTotal[3] = 0;
    }
    if (nVersion < 190)
        m_nReturned = 0;
    if (nVersion <= 190)
    {
        m_nWorldPosX = 0;
        m_nWorldPosY = 0;
    }
    if (nVersion < 194)
        m_nEventKind = 0;
    if (nVersion < kSpareListVersion)
        m_vnSpare.assign(kSpareCount, 1);
    if (nVersion < kCommonVar1001Version)
        ResizeList(m_vnCommonVar, kOldCommonVarCount, 0);
}

void cSaveRecord::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
    std::fwrite(&m_stSaveTime, 1, sizeof(m_stSaveTime), fp);
    // Only a writer of an old version (the tests' old files) leaves out what its version lacked.
    if (g_nCurrentVersion >= kSpareListVersion)
        WriteIntList(m_vnSpare, fp);
    WriteRecordVector(m_vSaveChara, fp);
    WriteRecordVector(m_vStageScore, fp);
    WriteRecordVector(m_vStageResult, fp);
    WriteIntList(m_vnStageFlag, fp);
    WriteIntList(m_vnCommonVar, fp);
}

void cSaveRecord::Validate()
{
    Validate(g_WorldMap, g_SystemData);
}

void cSaveRecord::Validate(const cWorldMap& worldMap, const cSystemData& systemData)
{
    // Compared unsigned: a negative position is outside the map as well.
    if (static_cast<unsigned>(m_nWorldX) >= static_cast<unsigned>(worldMap.m_nWidth))
        m_nWorldX = worldMap.m_nStartX;
    if (static_cast<unsigned>(m_nWorldY) >= static_cast<unsigned>(worldMap.m_nHeight))
        m_nWorldY = worldMap.m_nStartY;
    // The cell the marker goes back to after a world left uncleared: one off the map is the marker's.
    if (static_cast<unsigned>(m_nWorldPosX) >= static_cast<unsigned>(worldMap.m_nWidth) ||
        static_cast<unsigned>(m_nWorldPosY) >= static_cast<unsigned>(worldMap.m_nHeight))
    {
        m_nWorldPosX = m_nWorldX;
        m_nWorldPosY = m_nWorldY;
    }
    const int nStages = systemData.m_nChallengeWorlds > 0 ? systemData.m_nChallengeWorlds : 0;
    if (m_vStageResult.Count() != nStages)
    {
        const cStageResult def;
        ResizeList(m_vStageResult, nStages, def);
    }
    m_nOpenStage = std::clamp(m_nOpenStage, 0, nStages);
}

void cSaveRecord::AddStageScore()
{
    RecordWorldScore(m_strStagePath, m_strStageName, m_nEntryFlag, m_nEntryVar, m_nEntryValue, m_nScore);
}

void cSaveRecord::RecordWorldScore(const std::string& strStagePath, const std::string& strKey, int nEntryFlag,
                                   int nEntryVar, int nEntryValue, int nScore)
{
    // The total grows wide and is held at the int's range: a slot file may hold any scores.
    auto AddToTotal = [this](long long llIncrease)
    { m_nBestTotal = static_cast<int>(std::clamp<long long>(m_nBestTotal + llIncrease, INT_MIN, INT_MAX)); };
    for (cStageScore& score : m_vStageScore)
    {
        if (!SameStageName(score.m_strStageName, strKey))
            continue;
        if (score.m_nBestScore < nScore)
        {
            AddToTotal(static_cast<long long>(nScore) - score.m_nBestScore);
            score.m_nBestScore = nScore;
        }
        return;
    }
    cStageScore score;
    score.m_strStagePath = strStagePath;
    score.m_strStageName = strKey;
    score.m_nEntryFlag = nEntryFlag;
    score.m_nEntryVar = nEntryVar;
    score.m_nEntryValue = nEntryValue;
    score.m_nBestScore = nScore;
    m_vStageScore.push_back(score);
    AddToTotal(nScore);
}

int cSaveRecord::FindWorldScore(const std::string& strKey) const
{
    for (const cStageScore& score : m_vStageScore)
        if (SameStageName(score.m_strStageName, strKey))
            return score.m_nBestScore;
    return 0;
}

void cSaveRecord::RecalcTotalScore()
{
    RecalcTotalScore(g_WorldMap);
}

void cSaveRecord::RecalcTotalScore(const cWorldMap& worldMap)
{
    // Summed wide and held at the int's range: a slot file may hold any scores.
    long long llTotal = 0;
    for (const cStageScore& score : m_vStageScore)
        if (worldMap.MatchStageEntry(score.m_strStagePath.c_str(), score.m_nEntryFlag, score.m_nEntryVar,
                                     score.m_nEntryValue))
            llTotal += score.m_nBestScore;
    m_nBestTotal = static_cast<int>(std::clamp<long long>(llTotal, INT_MIN, INT_MAX));
}
