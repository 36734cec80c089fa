// What a stage run changes in the progress record: the stage-start snapshot and its restores, the
// status stock handed from one stage to the next, and the start of a new round of the world map.
#include "game/records/save_record.h"

#include "game/files/globals.h"
#include "game/shell/game_main.h"
#include "game/shell/startup.h"
#include "project/stage.h"
#include "project/system_data.h"
#include "project/world_map.h"

namespace
{
// The stock items, in the order they are stored and applied.
enum
{
    // An item's position here is also its index k into the m_bbStock and m_bbResetAfterDeath flags
    // and the m_vnSpare marks, so inserting or reordering a name would make existing flags select
    // another item.
    kStockGraphic,
    kStockAnimeSet,
    kStockZ,
    kStockTransparent,
    kStockEffect,
    kStockFixedDir,
    kStockFly,
    kStockInvincible,
    kStockGiant,
    kStockScrollSync,
    kStockSight,
    kStockHp,
    kStockSp,
    kStockMaxHp,
    kStockMaxSp,
    kStockBodyHitRange,
    kStockBodyAttack,
    kStockBodyImpact,
    kStockDefence,
    kStockImpactResist,
    kStockInertiaStop,
    kStockFlows,
    kStockTime,
    kStockLives,
    kStockMusic
};

// The values of a stock record after its character entry.
enum
{
    // These index m_nValue and are numbered apart from the items above: the current HP is item 11
    // but value 0, and the music is item 24 but value 4.
    kStockValueHp,
    kStockValueSp,
    kStockValueTime,
    kStockValueLives,
    kStockValueMusic
};

// A system data without the flag (an older or damaged file) stocks nothing for that item.
bool IsFlagSet(const cVector<unsigned char>& flags, int k)
{
    // The bound is tested first, so a list of 20 flags answers false for item 22 without reading
    // past its end.
    return k < flags.Count() && flags[k] != 0;
}

// The mode's switch for putting the common variables back after a miss.
int RestoresCommonVarsOnMiss()
{
    const cSystemData& sys = g_SystemData;
    // A test play is decided before the game mode is looked at, so its own setting wins whatever
    // mode is set.
    if (g_bTestPlay.load())
        return sys.m_nTestResetOnDeath;
    switch (g_GameMain.m_nGameMode.load())
    {
        case 0:
            return sys.m_nStoryResetOnReturn;
        case 1:
            return sys.m_nChallengeResetOnDeath;
        case 2:
            return sys.m_nFreeResetOnDeath;
        default:
            // A mode outside 0 to 2 puts the variables back.
            return 1;
    }
}

// Copies the entry's fields of one stock item (0 to 21, except 11 and 12); both directions use it.
void CopyEntryItem(int k, cEdChara& to, const cEdChara& from)
{
    switch (k)
    {
        case kStockGraphic:
            to.m_cGraphicKind = from.m_cGraphicKind;
            to.m_sGraphic = from.m_sGraphic;
            to.m_sGraphicOffset = from.m_sGraphicOffset;
            break;
        case kStockAnimeSet:
            to.m_sAnimeSet = from.m_sAnimeSet;
            break;
        case kStockZ:
            to.m_cZ = from.m_cZ;
            break;
        case kStockTransparent:
            to.m_bTransparent = from.m_bTransparent;
            break;
        case kStockEffect:
            to.m_sStartEffect = from.m_sStartEffect;
            to.m_cStartEffectRun = from.m_cStartEffectRun;
            to.m_bStartEffectLoop = from.m_bStartEffectLoop;
            break;
        case kStockFixedDir:
            to.m_bFixedDir = from.m_bFixedDir;
            break;
        case kStockFly:
            to.m_cFly = from.m_cFly;
            break;
        case kStockInvincible:
            to.m_cInvincible = from.m_cInvincible;
            break;
        case kStockGiant:
            to.m_cGiant = from.m_cGiant;
            break;
        case kStockScrollSync:
            to.m_bAutoScrollSync = from.m_bAutoScrollSync;
            break;
        case kStockSight:
            to.m_cSight = from.m_cSight;
            to.m_cSightRange = from.m_cSightRange;
            break;
        // The entry's m_nHp and m_nSp are handled as the maximums. The current HP and SP are
        // separate items that travel in m_nValue and never pass through here.
        case kStockMaxHp:
            to.m_nHp = from.m_nHp;
            break;
        case kStockMaxSp:
            to.m_nSp = from.m_nSp;
            break;
        case kStockBodyHitRange:
            to.m_cBodyHitRange = from.m_cBodyHitRange;
            break;
        case kStockBodyAttack:
            to.m_nBodyAttack = from.m_nBodyAttack;
            break;
        case kStockBodyImpact:
            to.m_cBodyImpact = from.m_cBodyImpact;
            break;
        case kStockDefence:
            to.m_nDefence = from.m_nDefence;
            break;
        case kStockImpactResist:
            to.m_cImpactResist = from.m_cImpactResist;
            break;
        case kStockInertiaStop:
            to.m_sInertiaStop = from.m_sInertiaStop;
            break;
        case kStockFlows:
            to.m_vFlow = from.m_vFlow;
            break;
        // The items kept outside the entry (11, 12 and 22 to 24) end here without a change; the
        // callers handle them in their own cases.
        default:
            break;
    }
}
} // namespace

void cSaveRecord::SnapshotStageStart()
{
    // There is one snapshot, so each call replaces the last, and RestoreStageStart gives back
    // whatever the latest call saved.
    m_vnStartCommonVar = m_vnCommonVar;
    m_nStartSnapLives = m_nLives;
    m_nStartSnapScore = m_nScore;
}

int cSaveRecord::RestoreStageStart(int bFull)
{
    // Only the full restore puts the lives back. The other path leaves m_nLives as it stands and
    // makes the common variables depend on the mode's switch, while the score returns to its
    // starting value on both.
    if (bFull)
    {
        m_vnCommonVar = m_vnStartCommonVar;
        m_nScore = m_nStartSnapScore;
        m_nLives = m_nStartSnapLives;
        return m_nScore;
    }
    if (RestoresCommonVarsOnMiss())
        m_vnCommonVar = m_vnStartCommonVar;
    m_nScore = m_nStartSnapScore;
    return m_nScore;
}

void cSaveRecord::StoreCarryOver(int nPlayer, const cEdChara& entry, int nHp, int nSp, int nEffect,
                                 int nEffectType, int nEffectLoop, int nTimeLeft, int nLives, int nMusic)
{
    // Opens the stock as a whole: both apply methods return at once while this is 0. It is set
    // even when no item is flagged.
    m_nSpare = 1;
    cSaveChara& stock = m_vSaveChara.At(nPlayer);
    const cVector<unsigned char>& flags = g_SystemData.m_bbStock;
    for (int k = 0; k < SYS_HERO_PROPERTIES; ++k)
    {
        // An item that is not flagged is skipped entirely, so a value and mark from an earlier
        // store stay as they were.
        if (!IsFlagSet(flags, k))
            continue;
        switch (k)
        {
            // The effect comes from the arguments, not from the entry's start effect fields, and
            // is narrowed to the widths of those fields.
            case kStockEffect:
                stock.m_Chara.m_sStartEffect = static_cast<short>(nEffect);
                stock.m_Chara.m_cStartEffectRun = static_cast<unsigned char>(nEffectType);
                stock.m_Chara.m_bStartEffectLoop = static_cast<unsigned char>(nEffectLoop);
                break;
            case kStockHp:
                stock.m_nValue[kStockValueHp] = nHp;
                break;
            case kStockSp:
                stock.m_nValue[kStockValueSp] = nSp;
                break;
            case kStockTime:
                stock.m_nValue[kStockValueTime] = nTimeLeft;
                break;
            case kStockLives:
                stock.m_nValue[kStockValueLives] = nLives;
                break;
            case kStockMusic:
                stock.m_nValue[kStockValueMusic] = nMusic;
                break;
            default:
                CopyEntryItem(k, stock.m_Chara, entry);
                break;
        }
        // The mark is kept per item, not per player: storing an item for one player marks it for
        // every index in m_vSaveChara.
        m_vnSpare.At(k) = 1;
    }
}

void cSaveRecord::ApplyCarryOver(int nPlayer, cEdChara& entry, cStage& stage)
{
    if (!m_nSpare)
        return;
    const cSaveChara& stock = m_vSaveChara.At(nPlayer);
    const cVector<unsigned char>& flags = g_SystemData.m_bbStock;
    for (int k = 0; k < SYS_HERO_PROPERTIES; ++k)
    {
        if (k == kStockHp || k == kStockSp)
            continue; // after the player's set-up, by ApplyCarryOverHpSp
        // Two conditions must hold: the item is flagged in the system data, and its mark is still
        // 1. ResetCarryOverOnMiss clears only the mark, which is enough to keep the item from
        // being applied.
        if (!IsFlagSet(flags, k) || m_vnSpare.At(k) != 1)
            continue;
        switch (k)
        {
            case kStockGraphic:
                entry.m_cGraphicKind = stock.m_Chara.m_cGraphicKind;
                // Picture 0 is the empty entry: a player must keep a picture.
                entry.m_sGraphic = stock.m_Chara.m_sGraphic == 0 ? 1 : stock.m_Chara.m_sGraphic;
                entry.m_sGraphicOffset = stock.m_Chara.m_sGraphicOffset;
                break;
            // The time left becomes the limit of the stage passed in: a stored 90 replaces that
            // stage's own m_nTimeLimit with 90.
            case kStockTime:
                stage.m_nTimeLimit = stock.m_nValue[kStockValueTime];
                break;
            // The lives belong to the record rather than to a player, so with several players the
            // last call decides them.
            case kStockLives:
                m_nLives = stock.m_nValue[kStockValueLives];
                break;
            case kStockMusic:
                stage.m_nBgm = stock.m_nValue[kStockValueMusic];
                break;
            default:
                CopyEntryItem(k, entry, stock.m_Chara);
                break;
        }
    }
}

// Called once the player's set-up is done, since the values go straight into the caller's
// variables. Each is left untouched when its item does not apply, and neither is compared with a
// maximum here.
void cSaveRecord::ApplyCarryOverHpSp(int nPlayer, int& nHp, int& nSp)
{
    if (!m_nSpare)
        return;
    const cSaveChara& stock = m_vSaveChara.At(nPlayer);
    const cVector<unsigned char>& flags = g_SystemData.m_bbStock;
    if (IsFlagSet(flags, kStockHp) && m_vnSpare.At(kStockHp) == 1)
        nHp = stock.m_nValue[kStockValueHp];
    if (IsFlagSet(flags, kStockSp) && m_vnSpare.At(kStockSp) == 1)
        nSp = stock.m_nValue[kStockValueSp];
}

void cSaveRecord::ResetCarryOverOnMiss()
{
    // This list is separate from m_bbStock and names the items a miss drops. The stored values and
    // m_nSpare remain, so unlisted items still carry over, and the next StoreCarryOver marks the
    // flagged ones again.
    const cVector<unsigned char>& flags = g_SystemData.m_bbResetAfterDeath;
    for (int k = 0; k < flags.Count(); ++k)
        if (flags[k])
            m_vnSpare.At(k) = 0;
}

void cSaveRecord::StartNextCycle()
{
    // Counts the rounds. Only the stage flags and the map position start afresh; score, lives,
    // common variables and the stock carry on into the new round.
    m_nSpare2 += 1;
    // The loop takes references so that the flags themselves are zeroed, and the list keeps its
    // length.
    for (int& nFlag : m_vnStageFlag)
        nFlag = 0;
    m_nWorldX = g_WorldMap.m_nStartX;
    m_nWorldY = g_WorldMap.m_nStartY;
}
