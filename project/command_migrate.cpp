// The read-time migrations of commands from files older than 779. Command types and parameter lists
// grew over many versions and each growth left one rule; the rules run in order, each seeing the
// result of the one before. Before rule 20 (version 734) every type from 24 upward was one less than
// today, so the type values of the earlier rules are those of the old numbering.

#include "project/command.h"

#include "project/record_lists.h"

namespace
{

// A slot of the list. Every file of a rule's versions held the slots the rule reaches, so a slot the
// list does not have is a damaged file's: it reads as 0 and takes no write (a scratch value), and the
// validation after the rules gives the list its type's length. The read goes on and the program with
// it, as for every other damage a record reader takes.
int& Slot(cVector<int>& vnParam, int nSlot)
{
    if (nSlot >= 0 && nSlot < vnParam.Count())
        return vnParam[static_cast<size_t>(nSlot)];
    thread_local int s_nScratch;
    s_nScratch = 0;
    return s_nScratch;
}

void Resize(cEdCmd& cmd, int nCount)
{
    ResizeList(cmd.m_vnParam, nCount);
}

// Resize to nCount, then move every slot from nSlot on one place towards the end (the last value
// falls off when the list was already that long).
void OpenSlot(cEdCmd& cmd, int nSlot, int nCount, int nValue)
{
    ResizeList(cmd.m_vnParam, nCount);
    InsertKeepLength(cmd.m_vnParam, nSlot, nValue);
}

void Raise(cEdCmd& cmd, int nSlot, int nAbove, int nBy)
{
    int& n = Slot(cmd.m_vnParam, nSlot);
    if (n > nAbove)
        n += nBy;
}

void Set(cEdCmd& cmd, int nSlot, int nValue)
{
    Slot(cmd.m_vnParam, nSlot) = nValue;
}

int Get(cEdCmd& cmd, int nSlot)
{
    return Slot(cmd.m_vnParam, nSlot);
}

// ステータスの操作: a character status was inserted after nAfter; the statuses of the system (object
// 2 in those versions) did not move.
void StatusOpInserted(cEdCmd& cmd, int nAfter)
{
    if (Get(cmd, 0) == 0 && Get(cmd, 3) != 2)
        Raise(cmd, 4, nAfter, 1);
    if (Get(cmd, 6) == 2 && Get(cmd, 12) != 2)
        Raise(cmd, 13, nAfter, 1);
}

void Rule1StageClear(cEdCmd& cmd)
{
    Resize(cmd, 9);
}

void Rule2Bgm(cEdCmd& cmd)
{
    Resize(cmd, 2);
    Set(cmd, 1, 1);
}

void Rule3StatusOp(cEdCmd& cmd)
{
    StatusOpInserted(cmd, 9);
}

void Rule4SetTarget(cEdCmd& cmd)
{
    OpenSlot(cmd, 2, 16, 0);
}

void Rule5Picture(cEdCmd& cmd)
{
    OpenSlot(cmd, 6, 15, 1);
}

void Rule6Effect(cEdCmd& cmd)
{
    OpenSlot(cmd, 1, 3, 0);
}

void Rule7NoParams(cEdCmd& cmd)
{
    Resize(cmd, 0);
}

void Rule7FlowOp(cEdCmd& cmd)
{
    Resize(cmd, 4);
}

void Rule7StatusOp(cEdCmd& cmd)
{
    StatusOpInserted(cmd, 4);
}

void Rule8StatusOp2(cEdCmd& cmd)
{
    if (Get(cmd, 0) != 2)
        Raise(cmd, 1, 5, 1);
}

void Rule9Graphic(cEdCmd& cmd)
{
    if (Get(cmd, 0) != 3)
        return;
    int& nGraphic = Slot(cmd.m_vnParam, 1);
    nGraphic += 1;
    if (nGraphic > 119)
        nGraphic = 119;
}

// Rules on a part skip a command that lacks it (a damaged file); the part is added after the rules.
void Rule10ShotGraphic(cEdCmd& cmd)
{
    if (!cmd.m_spShot)
        return;
    short& sGraphic = cmd.m_spShot->m_sGraphic;
    sGraphic = static_cast<short>(sGraphic + 1);
    if (sGraphic > 119)
        sGraphic = 119;
}

void Rule11ChargeMove(cEdCmd& cmd)
{
    if (!cmd.m_spMove)
        return;
    cmd.m_spMove->m_sAngle = 0;
    cmd.m_spMove->m_sAngleClone = 0;
    cmd.m_spMove->m_bMirrorTurn = 1;
}

void Rule12Message(cEdCmd& cmd)
{
    Resize(cmd, 18);
    Set(cmd, 10, 1);
}

void Rule12Picture(cEdCmd& cmd)
{
    Resize(cmd, 15);
    Set(cmd, 11, 0);
}

void Rule13Message(cEdCmd& cmd)
{
    const int nPosition = Get(cmd, 0);
    Set(cmd, 10, (nPosition == 0 || nPosition == 7) ? 1 : 0);
}

void Rule14Message(cEdCmd& cmd)
{
    Resize(cmd, 18);
    Set(cmd, 11, 0);
    Set(cmd, 12, 0);
    Set(cmd, 13, 0);
    Set(cmd, 14, 1);
    Set(cmd, 15, 0);
}

void Rule14Picture(cEdCmd& cmd)
{
    Resize(cmd, 15);
    Set(cmd, 12, 0);
    Set(cmd, 13, 0);
}

void Rule15Message(cEdCmd& cmd)
{
    Resize(cmd, 18);
    Set(cmd, 16, 1);
}

void Rule16StageClear(cEdCmd& cmd)
{
    Raise(cmd, 0, 1, 1);
}

void Rule17Message(cEdCmd& cmd)
{
    Resize(cmd, 18);
    Set(cmd, 17, 0);
}

void Rule17Picture(cEdCmd& cmd)
{
    Resize(cmd, 15);
    Set(cmd, 14, 0);
}

void Rule18Arrange(cEdCmd& cmd)
{
    Resize(cmd, 5);
    Set(cmd, 0, 11);
}

// The arrange items of ショット (type 11) gained entries one by one.
void Rule19Arrange(cEdCmd& cmd)
{
    if (Get(cmd, 0) != 11)
        return;
    static const int anAbove[] = {1, 2, 3, 13, 14, 15, 16};
    for (int nAbove : anAbove)
        Raise(cmd, 1, nAbove, 1);
}

// "消滅" was inserted at 24; the arrange command's target type follows the renumbering.
void Rule20Renumber(cEdCmd& cmd)
{
    const bool bItem = cmd.m_cFamily == CMD_FAMILY_ITEM;
    const int nFirstMoved = bItem ? 24 - ITEM_CMD_TYPE_OFFSET : 24;
    if (cmd.m_cType >= nFirstMoved)
        cmd.m_cType = static_cast<unsigned char>(cmd.m_cType + 1);
    const int nArrange = bItem ? CMD_ARRANGE - ITEM_CMD_TYPE_OFFSET : CMD_ARRANGE;
    if (cmd.m_cType == nArrange)
        Raise(cmd, 0, 23, 1);
}

void Rule21SetTarget(cEdCmd& cmd)
{
    Resize(cmd, 16);
    Set(cmd, 10, 0);
    Set(cmd, 11, 1);
    Set(cmd, 14, 0);
}

void Rule22FlowOp(cEdCmd& cmd)
{
    Resize(cmd, 4);
    Set(cmd, 3, 0);
}

void Rule23FlowOp(cEdCmd& cmd)
{
    cmd.NewCondList();
    cmd.m_spCondList->m_bEnabled = 0;
}

// Version 767 brought targets 2 to 4: directions, objects and warp origins that named what came after
// target 1 move up by three (by six for the turn directions, which come in pairs).
void Rule24Turn(cEdCmd& cmd)
{
    Raise(cmd, 0, 3, 6);
}

void Rule24Warp(cEdCmd& cmd)
{
    if (cmd.m_spMove && cmd.m_spMove->m_cSetType > 1)
        cmd.m_spMove->m_cSetType = static_cast<unsigned char>(cmd.m_spMove->m_cSetType + 3);
}

void Rule24SetTarget(cEdCmd& cmd)
{
    OpenSlot(cmd, 0, 16, 0);
}

void Rule24StatusOp(cEdCmd& cmd)
{
    if (Get(cmd, 0) == 0)
        Raise(cmd, 3, 1, 3);
    if (Get(cmd, 6) == 2)
        Raise(cmd, 12, 1, 3);
}

void Rule24StatusOp2(cEdCmd& cmd)
{
    Raise(cmd, 0, 1, 3);
}

constexpr int kAnyType = -1;
constexpr int kNoItem = 0;

struct cMigrationRule
{
    int m_nBelow;     // applies to files of a version below this
    int m_nCharaType; // the type value tested in the character family, or kAnyType
    int m_nItemType;  // the value tested in the item family, kNoItem when the rule is not for items
    void (*m_lpAction)(cEdCmd& cmd);
};

// In file order of the rules; one rule may have several rows, which run in the order given.
const cMigrationRule g_aMigrationRule[] = {
    {145, 17, 2, Rule1StageClear},
    {166, 35, 20, Rule2Bgm},
    {168, 22, 7, Rule3StatusOp},
    {189, 21, 6, Rule4SetTarget},
    {194, 31, 16, Rule5Picture},
    {195, 29, 14, Rule6Effect},
    {195, 30, 15, Rule6Effect},
    {203, 14, kNoItem, Rule7NoParams},
    {203, 15, kNoItem, Rule7NoParams},
    {203, 16, kNoItem, Rule7FlowOp},
    {203, 22, 7, Rule7StatusOp},
    {210, 23, 8, Rule8StatusOp2},
    {219, 25, 10, Rule9Graphic},
    {220, 11, kNoItem, Rule10ShotGraphic},
    {514, 5, kNoItem, Rule11ChargeMove},
    {545, 19, 4, Rule12Message},
    {545, 31, 16, Rule12Picture},
    {546, 19, 4, Rule13Message},
    {547, 19, 4, Rule14Message},
    {547, 31, 16, Rule14Picture},
    {556, 19, 4, Rule15Message},
    {722, 17, 2, Rule16StageClear},
    {723, 19, 4, Rule17Message},
    {723, 31, 16, Rule17Picture},
    {726, 37, 22, Rule18Arrange},
    {727, 37, 22, Rule19Arrange},
    {734, kAnyType, kAnyType, Rule20Renumber},
    {747, 21, 6, Rule21SetTarget},
    {760, 16, kNoItem, Rule22FlowOp},
    {764, 16, kNoItem, Rule23FlowOp},
    {767, 9, kNoItem, Rule24Turn},
    {767, 20, 5, Rule24Warp},
    {767, 21, 6, Rule24SetTarget},
    {767, 22, 7, Rule24StatusOp},
    {767, 23, 8, Rule24StatusOp2},
};

} // namespace

void cEdCmd::MigrateOldVersion(int nVersion)
{
    if (nVersion >= 779)
        return;
    if (m_cFamily != CMD_FAMILY_CHARA && m_cFamily != CMD_FAMILY_ITEM)
        return;
    const bool bItem = m_cFamily == CMD_FAMILY_ITEM;
    for (const cMigrationRule& rule : g_aMigrationRule)
    {
        if (nVersion >= rule.m_nBelow)
            continue;
        const int nType = bItem ? rule.m_nItemType : rule.m_nCharaType;
        if (nType == kAnyType || (nType != kNoItem && nType == m_cType))
            rule.m_lpAction(*this);
    }
}
