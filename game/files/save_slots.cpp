/*
 * Keeps story slots and the challenge progress on disk, and lists and draws the slots. A load
 * reads into a copy, replaces the record only when the file was whole, and then fits the lives to
 * the current system data. A save stamps the time, writes the file and refreshes the slot's list
 * entry, so the drawn list matches the disk without being read again.
 */
#include "game/files/save_slots.h"

#include "common/message_box.h"
#include "common/record.h"
#include "game/draw/draw.h"
#include "game/draw/font.h"
#include "game/records/save_record.h"
#include "project/project_paths.h"
#include "project/system_data.h"

#include <cstdio>

namespace
{
// The modes serve as indexes into the per-mode lists of the system data.
constexpr int kStoryMode = 0;
constexpr int kChallengeMode = 1;
constexpr int kRankKindCount = 5;
constexpr int kSlotListWidth = 320;
constexpr int kSlotRowHeight = 16;
constexpr DWORD kSlotLineColor = 240;

// Reads a progress file into a copy of the record, so that members an old version lacks keep the
// record's values, as a direct read would leave them. False, the copy meaningless, when the file
// cannot be opened or is damaged.
bool ReadProgressFile(const char* lpPath, cSaveRecord& aside)
{
    FILE* fp = OpenRecordFile(lpPath);
    if (!fp)
        return false;
    aside.Read(fp);
    const bool bWhole = !IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    return bWhole;
}

// A flag beyond the mode's list, or of a mode without settings, is off.
bool IsRankKindOn(const cSystemData& systemData, int nMode, int nKind)
{
    // The range is tested before the index is cast, since a negative mode would become a huge
    // unsigned one.
    if (nMode < 0 || nMode >= systemData.m_vRanking.Count())
        return false;
    const cVector<unsigned char>& flags = systemData.m_vRanking[static_cast<size_t>(nMode)].m_bbCriteria;
    return nKind >= 0 && nKind < flags.Count() && flags[static_cast<size_t>(nKind)] != 0;
}

int NextRankKind(int nKind)
{
    // Goes round at the top: after 4 comes 0.
    return nKind + 1 > kRankKindCount - 1 ? 0 : nKind + 1;
}

int PrevRankKind(int nKind)
{
    // Goes round at the bottom: before 0 comes 4.
    return nKind - 1 < 0 ? kRankKindCount - 1 : nKind - 1;
}
} // namespace

void MakeStorySlotPath(char* lpOut, int nSlot)
{
    // Slots count from 0 and files from 1: slot 0 ends in "01.dat", slot 9 in "10.dat". The buffer
    // must hold MAX_PATH bytes; a longer path is cut.
    std::snprintf(lpOut, MAX_PATH, "%s%02d.dat", g_lpszPath[PATH_STORY_PREFIX], nSlot + 1);
}

int cSaveRecord::Stamp(int nSlot, cVector<cSaveSlotInfo>& vSlotList)
{
    char szPath[MAX_PATH];
    MakeStorySlotPath(szPath, nSlot);
    // The time is part of what Save writes, so it must be set beforehand. The old one is kept to
    // undo that when the write fails.
    const SYSTEMTIME stOld = m_stSaveTime;
    GetLocalTime(&m_stSaveTime);
    if (!Save(szPath))
    {
        m_stSaveTime = stOld;
        ErrorBox("セーブファイル %s の書き込みに失敗しました！", szPath);
        return 0;
    }
    // Only a finished save reaches the list; after a failure the entry still describes the old
    // file.
    vSlotList.At(nSlot).SetFrom(*this);
    return 1;
}

int cSaveRecord::LoadSlot(int nSlot)
{
    return LoadSlot(nSlot, g_SystemData);
}

int cSaveRecord::LoadSlot(int nSlot, const cSystemData& systemData)
{
    char szPath[MAX_PATH];
    MakeStorySlotPath(szPath, nSlot);
    cSaveRecord aside(*this);
    if (!ReadProgressFile(szPath, aside))
        return 0;
    *this = aside;
    // The file holds the lives as they were saved, so the rule is applied after the record is
    // replaced, or the load would overwrite its result.
    ApplyLivesRule(kStoryMode, systemData);
    return 1;
}

int cSaveRecord::LoadChallenge()
{
    return LoadChallenge(g_SystemData);
}

int cSaveRecord::LoadChallenge(const cSystemData& systemData)
{
    cSaveRecord aside(*this);
    if (!ReadProgressFile(g_lpszPath[PATH_CHALLENGE_FILE], aside))
        return 0;
    *this = aside;
    ApplyLivesRule(kChallengeMode, systemData);
    return 1;
}

void cSaveRecord::ApplyLivesRule(int nMode, const cSystemData& systemData)
{
    // With the switch on, both counts become unlimited. With it off, only an unlimited count is
    // replaced by the mode's initial lives; a finite one from the file stays.
    if (systemData.m_vnInfiniteLives.At(nMode))
    {
        m_nStartLives = kUnlimitedLives;
        m_nLives = kUnlimitedLives;
    }
    else if (m_nLives == kUnlimitedLives)
        m_nLives = systemData.m_vnInitLives.At(nMode);
}

void cSaveRecord::StepRankKind(int nMode, int nSteps)
{
    StepRankKind(nMode, nSteps, g_SystemData);
}

void cSaveRecord::StepRankKind(int nMode, int nSteps, const cSystemData& systemData)
{
    bool bAny = false;
    for (int nKind = 0; nKind < kRankKindCount; ++nKind)
        bAny = bAny || IsRankKindOn(systemData, nMode, nKind);
    // With no kind switched on the search loops would never end, so the index stays as it is.
    if (!bAny)
        return;
    // Every loop below ends: some kind from 0 to 4 is on, and each step from any value reaches the
    // range within one step and then goes round it.
    int nKind = m_nResultIndex;
    // Zero steps only repair the index: a kind that is on stays, otherwise the next one that is on
    // is taken. With kinds 0 and 3 on, 1 becomes 3.
    if (nSteps == 0)
    {
        while (!IsRankKindOn(systemData, nMode, nKind))
            nKind = NextRankKind(nKind);
    }
    else if (nSteps > 0)
    {
        // Each step moves at least once and then skips kinds that are off, so these do not count
        // as steps. With 0 and 3 on, one step from 0 gives 3 and a second gives 0.
        for (long long i = 0; i < nSteps; ++i)
            do
                nKind = NextRankKind(nKind);
            while (!IsRankKindOn(systemData, nMode, nKind));
    }
    else
    {
        // Widened before the sign is turned, because the lowest int has no positive counterpart in
        // 32 bits.
        for (long long i = 0; i < -static_cast<long long>(nSteps); ++i)
            do
                nKind = PrevRankKind(nKind);
            while (!IsRankKindOn(systemData, nMode, nKind));
    }
    m_nResultIndex = nKind;
}

void cSaveList::Load(cVector<cSaveSlotInfo>& vSlotList)
{
    cSaveRecord aside;
    for (int i = 0; i < vSlotList.Count(); ++i)
    {
        char szPath[MAX_PATH];
        MakeStorySlotPath(szPath, i);
        // One record serves all slots, so it is reset each time; otherwise members missing from an
        // old file would keep the values of the slot before.
        aside.Reset();
        cSaveSlotInfo& slot = vSlotList[static_cast<size_t>(i)];
        // An absent file and a damaged one look the same here: the slot is marked unused.
        if (ReadProgressFile(szPath, aside))
            slot.SetFrom(aside);
        else
            slot.m_nUsed = 0;
    }
}

void DrawSlotList(DDSURFACEDATA* lpDst, int x, int y, const cVector<cSaveSlotInfo>& vSlotList, int nFirst,
                  int nRows, cFont& font)
{
    font.DrawBox(lpDst, x, y, kSlotListWidth, kSlotRowHeight * nRows);
    for (int i = 0; i < nRows; ++i)
    {
        const int nRowY = y + kSlotRowHeight * i;
        // The line takes the last pixel row of its 16, so row 0 at y 0 has it at y 15. The bottom
        // row has none.
        if (i != nRows - 1)
            DDFillRect(lpDst, x, nRowY + kSlotRowHeight - 1, kSlotListWidth, 1, kSlotLineColor);
        const int nSlot = nFirst + i;
        // Rows past the list stay blank. With 10 slots, nFirst 8 and 4 rows, two are filled and
        // the third ends after its line.
        if (nSlot < 0 || nSlot >= vSlotList.Count())
            break;
        font.DrawTextF(lpDst, x + 16, nRowY, "%d", nSlot + 1);
        DrawSlotDate(vSlotList[static_cast<size_t>(nSlot)], lpDst, x + 64, nRowY, font);
    }
}

void DrawSlotDate(const cSaveSlotInfo& slot, DDSURFACEDATA* lpDst, int x, int y, cFont& font)
{
    // An unused slot shows its number without a date.
    if (!slot.m_nUsed)
        return;
    const SYSTEMTIME& st = slot.m_stSaveTime;
    font.DrawTextF(lpDst, x, y, "%04d/%02d/%02d %02d:%02d\n", st.wYear, st.wMonth, st.wDay, st.wHour,
                   st.wMinute);
}
