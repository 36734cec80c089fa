/*
 * Turns the database's animation and effect records into the tables that play steps through.
 * BuildRuntimeTables runs the builders in a fixed order behind a flag that admits one run, and
 * ClearRuntimeTables empties the results and lowers the flag. Each table sits at the index of its
 * database record, so an index into one list serves for the other.
 */
#include "game/files/runtime_tables.h"

#include "common/logs.h"
#include "game/files/globals.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// True from the start of a build until ClearRuntimeTables.
bool s_bRuntimeTablesBuilt = false;

constexpr int32_t kLoopEnd = AnimFrameEntry::kLoop;

AnimFrameEntry Entry(int32_t nPattern, int32_t nTicks, int32_t nNoInterrupt)
{
    AnimFrameEntry entry;
    entry.m_nPattern = nPattern;
    entry.m_nTicks = nTicks;
    entry.m_nNoInterrupt = nNoInterrupt;
    return entry;
}

// A copy list: as long as its source, every record assigned from the one at the same index.
template <class T> void CopyEffectList(cVector<T>& copy, const cVector<T>& source)
{
    // Sized to the source first, so a longer earlier copy leaves no surplus records behind.
    copy.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        copy[i] = source[i];
}
} // namespace

int32_t TenthsToTicks(int nTenths)
{
    // One tenth is 6 ticks, so 5 tenths give 30. The product is formed in 64 bits: 400000000
    // tenths would be 2400000000 ticks, beyond 32 bits, and are held at 2147483647.
    const int64_t nTicks = static_cast<int64_t>(nTenths) * 6;
    return static_cast<int32_t>(std::clamp<int64_t>(nTicks, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void BuildAnimeFrameTables(cVector<AnimFrameList>& tables)
{
    const cVector<cEdAnime>& list = g_Database.m_vAnime;
    tables.clear();
    tables.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const cVector<cEdAnimeFrame>& frames = list[i].m_vFrame;
        AnimFrameList& table = tables[i];
        // One entry more than there are frames, for the end code. A record without frames still
        // gets a table of one entry, so there is always an end to meet.
        table.assign(frames.size() + 1, AnimFrameEntry());
        // From the first frame that runs the command on, the animation cannot be cut short.
        bool bMarked = false;
        for (size_t j = 0; j < frames.size(); ++j)
        {
            const cEdAnimeFrame& frame = frames[j];
            // Entry 0 takes its frames with 0 ticks and the no-interrupt mark, whatever time its
            // record gives.
            if (i == 0)
                table[j] = Entry(frame.m_nFrame, 0, 1);
            else
            {
                // The mark stays on once set: run commands 0, 1, 0 give no-interrupt values 0, 1,
                // 1.
                bMarked = bMarked || frame.m_nRunCmd != 0;
                table[j] = Entry(frame.m_nFrame, TenthsToTicks(frame.m_nTime), bMarked ? 1 : 0);
            }
        }
        // The end entry decides between looping and stopping: the sequencer's loop code for entry
        // 0, kAnimPlayedOnce for the others.
        table[frames.size()] = i == 0 ? Entry(kLoopEnd, 0, 1) : Entry(kAnimPlayedOnce, 0, 0);
    }
}

void BuildEffectFrameTables(cVector<AnimFrameList>& tables)
{
    const cVector<cEdEffect>& list = g_Database.m_vEffect;
    tables.clear();
    tables.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const cVector<cEdEffectFrame>& frames = list[i].m_vFrame;
        AnimFrameList& table = tables[i];
        table.assign(frames.size() + 1, AnimFrameEntry());
        // Effects have no run command to guard, so beyond entry 0 each frame may be interrupted.
        for (size_t j = 0; j < frames.size(); ++j)
            table[j] = i == 0 ? Entry(frames[j].m_nFrame, 0, 1)
                              : Entry(frames[j].m_nFrame, TenthsToTicks(frames[j].m_nTime), 0);
        table[frames.size()] = i == 0 ? Entry(kLoopEnd, 0, 1) : Entry(kAnimPlayedOnce, 0, 0);
    }
}

void BuildCharaEffectTemplates(cVector<cCharaEffectRun>& forward, cVector<cCharaEffectRun>& reversed)
{
    const size_t nCount = g_Database.m_vCharaEffect.size();
    forward.clear();
    forward.resize(nCount);
    reversed.clear();
    reversed.resize(nCount);
    for (size_t i = 0; i < nCount; ++i)
    {
        // Both lists were sized above, so At finds an element for each index. The last argument
        // picks the direction, 0 forward and 1 reversed.
        PrepareCharaEffect(forward.At(static_cast<int>(i)), static_cast<int>(i), 0);
        PrepareCharaEffect(reversed.At(static_cast<int>(i)), static_cast<int>(i), 1);
    }
}

void BuildScrEffectTemplates(cVector<cScrEffectRun>& forward, cVector<cScrEffectRun>& reversed)
{
    const size_t nCount = g_Database.m_vScrEffect.size();
    forward.clear();
    forward.resize(nCount);
    reversed.clear();
    reversed.resize(nCount);
    for (size_t i = 0; i < nCount; ++i)
    {
        PrepareScrEffect(forward.At(static_cast<int>(i)), static_cast<int>(i), 0);
        PrepareScrEffect(reversed.At(static_cast<int>(i)), static_cast<int>(i), 1);
    }
}

int BuildRuntimeTables()
{
    if (s_bRuntimeTablesBuilt)
    {
        WriteReport("BuildRuntimeTables : the tables are built already");
        return 0;
    }
    s_bRuntimeTablesBuilt = true;
    // The working copies come first, because the reversed templates further down are made from
    // them.
    CopyEffectList(g_Database.m_vCharaEffectRev, g_Database.m_vCharaEffect);
    CopyEffectList(g_Database.m_vScrEffectRev, g_Database.m_vScrEffect);
    BuildAnimeFrameTables(AnimeFrameTables);
    BuildEffectFrameTables(EffectFrameTables);
    BuildCharaEffectTemplates(CharaEffectTemplates, CharaEffectTemplatesRev);
    BuildScrEffectTemplates(ScrEffectTemplates, ScrEffectTemplatesRev);
    return 1;
}

bool RuntimeTablesBuilt()
{
    return s_bRuntimeTablesBuilt;
}

void ClearRuntimeTables()
{
    AnimeFrameTables.clear();
    EffectFrameTables.clear();
    CharaEffectTemplates.clear();
    CharaEffectTemplatesRev.clear();
    ScrEffectTemplates.clear();
    ScrEffectTemplatesRev.clear();
    // The working copies go too, so the next build starts again from the unreversed lists.
    g_Database.m_vCharaEffectRev.clear();
    g_Database.m_vScrEffectRev.clear();
    // Lowered last; without this BuildRuntimeTables would refuse to fill the emptied tables.
    s_bRuntimeTablesBuilt = false;
}
