/*
 * Loads, saves, copies, compares and repairs one character entry. Read takes the registered
 * members in file order, then the held item's ordinal and the flows, brings old data to today's
 * layout, pulls in the inherited groups and at last checks the result against the database. The
 * order matters: ApplyInherit addresses m_bbInherit by today's group numbers 0 to 36, so
 * FixOldVersion must have shifted old flags before it runs. Write validates first and then stores
 * the same sequence. References into palettes are repaired separately, through ValidateFlows.
 */
#include "project/chara_entry.h"

#include "project/build_settings.h"
#include "project/database.h"
#include "project/record_lists.h"

namespace
{
// A member group that a later version added: its flag is inserted at the group's place, with 1 so
// that an old entry which inherited keeps inheriting the new group as well.
void InsertGroupFlag(cFlagList& bbInherit, int nPos)
{
    // A list shorter than today's group count is filled up with 0, which means not inherited, so
    // that the insert position exists.
    bbInherit.resize(cEdChara::kGroupCount, 0);
    InsertKeepLength(bbInherit, nPos, static_cast<unsigned char>(1));
}

// The flow that inheriting adds to an empty list, which holds nothing and does nothing.
bool IsBlankFlow(const cEdFlow& flow)
{
    // A flow with nothing but a memo is not blank, so Validate keeps it.
    return flow.m_strMemo.empty() && flow.m_cId == 0 && flow.m_cGroup == 0 && flow.m_cTrigger == 0 &&
           flow.m_vCond.empty() && flow.m_vKeyCond.empty() && flow.m_vCmd.empty();
}
} // namespace

// The members' initializers are the defaults that SetDefault gives: every cell a stage file reads is
// built this way, so it gets them without a pass that clears the members and sets them again.
cEdChara::cEdChara() : cEdPaletteEntry(kGroupCount)
{
    // The current version is registered, so a new entry has the full set of members.
    RegisterLikeLast<cEdChara>(g_nCurrentVersion);
}

// RegisterMembers hands out addresses of this object's own members, so a copy must register itself
// instead of relying on the source's list.
cEdChara::cEdChara(const cEdChara& src) : cEdPaletteEntry(src)
{
    CopyFrom(src);
    Register(g_nCurrentVersion);
}

// The base assignment covers the head and CopyFrom only the members declared in this class; both
// are needed for a complete copy.
cEdChara& cEdChara::operator=(const cEdChara& src)
{
    if (this != &src)
    {
        cEdPaletteEntry::operator=(src);
        CopyFrom(src);
    }
    return *this;
}

cEdChara::~cEdChara() = default;

// A new member must be added here and in swap by hand, or copies and undo exchanges silently lose
// it. It also needs a place in RegisterMembers if it is to be saved that way, and in ApplyInherit
// if a palette entry may supply it.
void cEdChara::CopyFrom(const cEdChara& src)
{
    m_bRight = src.m_bRight;
    m_cClone = src.m_cClone;
    m_sOffsetX = src.m_sOffsetX;
    m_sOffsetXClone = src.m_sOffsetXClone;
    m_sOffsetY = src.m_sOffsetY;
    m_sOffsetYClone = src.m_sOffsetYClone;
    m_bMirrorX = src.m_bMirrorX;
    m_bMirrorY = src.m_bMirrorY;
    m_sGraphic = src.m_sGraphic;
    m_cGraphicKind = src.m_cGraphicKind;
    m_sGraphicOffset = src.m_sGraphicOffset;
    m_sAnimeSet = src.m_sAnimeSet;
    m_cZ = src.m_cZ;
    m_bTransparent = src.m_bTransparent;
    m_sStartEffect = src.m_sStartEffect;
    m_cStartEffectRun = src.m_cStartEffectRun;
    m_bStartEffectLoop = src.m_bStartEffectLoop;
    m_sDeathEffect = src.m_sDeathEffect;
    m_cDeathEffectRun = src.m_cDeathEffectRun;
    m_cMarkMode = src.m_cMarkMode;
    m_sMark = src.m_sMark;
    m_cControl = src.m_cControl;
    m_cPlayerNo = src.m_cPlayerNo;
    m_cFaction = src.m_cFaction;
    m_cCharaId = src.m_cCharaId;
    m_cFly = src.m_cFly;
    m_bFixedDir = src.m_bFixedDir;
    m_cInvincible = src.m_cInvincible;
    m_cInvincibleEffect = src.m_cInvincibleEffect;
    m_cBlock = src.m_cBlock;
    m_cGiant = src.m_cGiant;
    m_bAutoScrollSync = src.m_bAutoScrollSync;
    m_cSight = src.m_cSight;
    m_cSightRange = src.m_cSightRange;
    m_nHp = src.m_nHp;
    m_nSp = src.m_nSp;
    m_sInertiaStop = src.m_sInertiaStop;
    m_cBodyHitRange = src.m_cBodyHitRange;
    m_nBodyAttack = src.m_nBodyAttack;
    m_cBodyImpact = src.m_cBodyImpact;
    m_sBodyEffect = src.m_sBodyEffect;
    m_nDefence = src.m_nDefence;
    m_cImpactResist = src.m_cImpactResist;
    m_nScore = src.m_nScore;
    m_bHoldItem = src.m_bHoldItem;
    m_bGroup = src.m_bGroup;
    m_sGroupNo = src.m_sGroupNo;
    m_cActRange = src.m_cActRange;
    m_cActCondType = src.m_cActCondType;
    m_nHeldItem = src.m_nHeldItem;
    CopyRecordList(m_vFlow, src.m_vFlow);
}

bool cEdChara::operator==(const cEdChara& other) const
{
    if (m_sGraphic == 0 && other.m_sGraphic == 0)
        return true;
    // The flows are not registered members, so the record comparison cannot see them and they are
    // compared on their own.
    return RecordsEqual(*this, other) && m_bbInherit == other.m_bbInherit &&
           ListsEqual(m_vCond, other.m_vCond) && ListsEqual(m_vFlow, other.m_vFlow);
}

// The order of the calls is the order of the values in the record, so a member can't be moved
// without changing the file layout. A member that came later is added only from its version on;
// FixOldVersion gives it a value for older files.
void cEdChara::RegisterMembers(int nVersion)
{
    ClearMembers();
    RegisterHead();
    AddByte(&m_bRight);
    AddByte(&m_cClone);
    AddShort(&m_sOffsetX);
    AddShort(&m_sOffsetXClone);
    AddShort(&m_sOffsetY);
    AddShort(&m_sOffsetYClone);
    AddByte(&m_bMirrorX);
    AddByte(&m_bMirrorY);
    AddShort(&m_sGraphic);
    AddByte(&m_cGraphicKind);
    AddShort(&m_sGraphicOffset);
    AddShort(&m_sAnimeSet);
    AddByte(&m_cZ);
    AddByte(&m_bTransparent);
    AddShort(&m_sStartEffect);
    // Files before 196 have no such byte; registering it for them would shift every value after
    // it.
    if (nVersion >= 196)
        AddByte(&m_cStartEffectRun);
    AddByte(&m_bStartEffectLoop);
    AddShort(&m_sDeathEffect);
    if (nVersion >= 196)
        AddByte(&m_cDeathEffectRun);
    AddByte(&m_cMarkMode);
    AddShort(&m_sMark);
    AddByte(&m_cControl);
    AddByte(&m_cPlayerNo);
    AddByte(&m_cFaction);
    AddByte(&m_cCharaId);
    AddByte(&m_cFly);
    AddByte(&m_bFixedDir);
    AddByte(&m_cInvincible);
    if (nVersion >= 285)
        AddByte(&m_cInvincibleEffect);
    AddByte(&m_cBlock);
    AddByte(&m_cGiant);
    if (nVersion >= 210)
        AddByte(&m_bAutoScrollSync);
    AddByte(&m_cSight);
    AddByte(&m_cSightRange);
    AddInt(&m_nHp);
    AddInt(&m_nSp);
    AddShort(&m_sInertiaStop);
    if (nVersion >= 201)
        AddByte(&m_cBodyHitRange);
    AddInt(&m_nBodyAttack);
    AddByte(&m_cBodyImpact);
    AddShort(&m_sBodyEffect);
    if (nVersion >= 168)
        AddInt(&m_nDefence);
    AddByte(&m_cImpactResist);
    AddInt(&m_nScore);
    AddByte(&m_bHoldItem);
    AddByte(&m_bGroup);
    AddShort(&m_sGroupNo);
    AddByte(&m_cActRange);
    AddByte(&m_cActCondType);
}

// The constructor does not call this, so the values here and the initializers in the class must be
// changed together.
void cEdChara::SetDefault()
{
    // The head comes first, so that the values set below are the ones that remain.
    SetDefaultHead(kGroupCount);
    m_cControl = 1;
    m_cFaction = 1;
    m_cZ = 3;
    m_bStartEffectLoop = 1;
    m_nHp = 10;
    m_nDefence = 0;
    m_cGraphicKind = GRAPHIC_CHARA;
    m_sGraphic = 0;
    m_cGiant = 1;
    m_sInertiaStop = 10;
    m_bFixedDir = 1;
    m_bHoldItem = 1;
    m_nHeldItem = -1;
    m_vFlow.clear();
}

// The steps after the raw data build on each other: old data is converted, then inherited values
// replace it, then the final values are checked, the inherited ones included.
void cEdChara::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadHeadExtras(fp, &m_nHeldItem);
    ReadRecordVector(m_vFlow, fp);
    // The game's build: outside test play a character loses its test-play-only flows before anything
    // else looks at them.
    if (g_RecordBuild.m_bRemoveTestOnlyFlows)
        RemoveTestOnlyFlows(m_vFlow);
    // This must precede ApplyInherit, which would otherwise test flags at positions that belong to
    // other groups.
    if (g_nReadVersion < 779)
        FixOldVersion(g_nReadVersion);
    const cEntryContext& context = CurrentEntryContext();
    ApplyInherit(context);
    Validate(context);
}

// Validating changes the object itself: saving also repairs indexes and drops blank flows in
// memory. The three writes must keep the order in which Read takes them.
void cEdChara::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
    WriteHeadExtras(fp, &m_nHeldItem);
    WriteRecordVector(m_vFlow, fp);
}

// The steps run from the oldest change to the newest, and each insert position is the one valid at
// that version. For a file before 168 the defence flag goes in at 27, moves to 28 when the flag at
// 24 is inserted and to 29 when the one at 21 is, which is where ApplyInherit looks for it. The
// body hit range flag likewise moves from 24 to 25.
void cEdChara::FixOldVersion(int nVersion)
{
    if (nVersion < 168)
    {
        m_nDefence = 0;
        InsertGroupFlag(m_bbInherit, 27);
    }
    // No flag is inserted for these two: they joined the existing groups 13 and 14. The
    // invincibility effect below joined group 18 in the same way.
    if (nVersion < 196)
    {
        m_cStartEffectRun = 0;
        m_cDeathEffectRun = 0;
    }
    // The 0 set here lies below 2, so the renumbering for 206 that follows leaves it alone, while
    // a 2 read from a file of version 201 to 205 becomes 3.
    if (nVersion < 201)
    {
        m_cBodyHitRange = 0;
        InsertGroupFlag(m_bbInherit, 24);
    }
    // A range was inserted before "ショット対キャラ" at 206.
    if (nVersion < 206 && m_cBodyHitRange >= 2)
        m_cBodyHitRange = static_cast<signed char>(m_cBodyHitRange + 1);
    if (nVersion < 210)
    {
        m_bAutoScrollSync = 0;
        InsertGroupFlag(m_bbInherit, 21);
    }
    // Shot pictures moved up by one: 5 becomes 6, and 119 becomes 120 and is brought back to 119.
    if (nVersion < 219 && m_cGraphicKind == GRAPHIC_SHOT)
    {
        m_sGraphic = static_cast<short>(m_sGraphic + 1);
        if (m_sGraphic > 119)
            m_sGraphic = 119;
    }
    if (nVersion < 285)
        m_cInvincibleEffect = 1;
}

// Overwrites each group whose flag is set with the source's values; without a source the entry
// keeps its own. The numbers are positions in m_bbInherit, so a new group in the middle needs
// renumbering here, a larger kGroupCount and an InsertGroupFlag step for old files. The held item
// is not part of any group, since it belongs to the placed character.
void cEdChara::ApplyInherit(const cEntryContext& context)
{
    const cEdChara* pSrc = FindInheritSource(context.CharaList(m_cInheritSrc));
    if (pSrc == nullptr)
        return;
    const cEdChara& src = *pSrc;
    if (Inherits(0))
        m_strName = src.m_strName;
    if (Inherits(1))
    {
        m_cControl = src.m_cControl;
        m_cPlayerNo = src.m_cPlayerNo;
    }
    if (Inherits(2))
        m_cFaction = src.m_cFaction;
    if (Inherits(3))
        m_cCharaId = src.m_cCharaId;
    if (Inherits(4))
        CopyConditions(src);
    if (Inherits(5))
        m_bRight = src.m_bRight;
    if (Inherits(6))
        m_cClone = src.m_cClone;
    if (Inherits(7))
    {
        m_sOffsetX = src.m_sOffsetX;
        m_sOffsetXClone = src.m_sOffsetXClone;
        m_bMirrorX = src.m_bMirrorX;
    }
    if (Inherits(8))
    {
        m_sOffsetY = src.m_sOffsetY;
        m_sOffsetYClone = src.m_sOffsetYClone;
        m_bMirrorY = src.m_bMirrorY;
    }
    // The kind decides which pictures the number refers to, so the two travel together. A source
    // with picture 0 makes this entry empty too.
    if (Inherits(9))
    {
        m_cGraphicKind = src.m_cGraphicKind;
        m_sGraphic = src.m_sGraphic;
        m_sGraphicOffset = src.m_sGraphicOffset;
    }
    if (Inherits(10))
        m_sAnimeSet = src.m_sAnimeSet;
    if (Inherits(11))
        m_cZ = src.m_cZ;
    if (Inherits(12))
        m_bTransparent = src.m_bTransparent;
    if (Inherits(13))
    {
        m_sStartEffect = src.m_sStartEffect;
        m_cStartEffectRun = src.m_cStartEffectRun;
        m_bStartEffectLoop = src.m_bStartEffectLoop;
    }
    if (Inherits(14))
    {
        m_sDeathEffect = src.m_sDeathEffect;
        m_cDeathEffectRun = src.m_cDeathEffectRun;
    }
    if (Inherits(15))
    {
        m_cMarkMode = src.m_cMarkMode;
        m_sMark = src.m_sMark;
    }
    if (Inherits(16))
        m_bFixedDir = src.m_bFixedDir;
    if (Inherits(17))
        m_cFly = src.m_cFly;
    if (Inherits(18))
    {
        m_cInvincible = src.m_cInvincible;
        m_cInvincibleEffect = src.m_cInvincibleEffect;
    }
    if (Inherits(19))
        m_cBlock = src.m_cBlock;
    if (Inherits(20))
        m_cGiant = src.m_cGiant;
    if (Inherits(21))
        m_bAutoScrollSync = src.m_bAutoScrollSync;
    if (Inherits(22))
    {
        m_cSight = src.m_cSight;
        m_cSightRange = src.m_cSightRange;
    }
    if (Inherits(23))
        m_nHp = src.m_nHp;
    if (Inherits(24))
        m_nSp = src.m_nSp;
    if (Inherits(25))
        m_cBodyHitRange = src.m_cBodyHitRange;
    if (Inherits(26))
        m_nBodyAttack = src.m_nBodyAttack;
    if (Inherits(27))
        m_cBodyImpact = src.m_cBodyImpact;
    if (Inherits(28))
        m_sBodyEffect = src.m_sBodyEffect;
    if (Inherits(29))
        m_nDefence = src.m_nDefence;
    if (Inherits(30))
        m_cImpactResist = src.m_cImpactResist;
    if (Inherits(31))
        m_sInertiaStop = src.m_sInertiaStop;
    if (Inherits(32))
    {
        m_cActRange = src.m_cActRange;
        m_cActCondType = src.m_cActCondType;
    }
    if (Inherits(33))
    {
        m_sGroupNo = src.m_sGroupNo;
        m_bGroup = src.m_bGroup;
    }
    if (Inherits(34))
        m_nScore = src.m_nScore;
    if (Inherits(35))
        m_bHoldItem = src.m_bHoldItem;
    // The whole list is replaced, so flows of its own are lost. The blank flow added for an empty
    // list lasts until the next Validate, which in Read follows at once.
    if (Inherits(36))
    {
        CopyRecordList(m_vFlow, src.m_vFlow);
        // An inheriting character always has a flow to edit.
        if (m_vFlow.empty())
            m_vFlow.push_back(cEdFlow());
    }
}

// Brings indexes that lie past their database lists back to a usable value. The flows get the same
// treatment, but their palette references are left to ValidateFlows.
void cEdChara::Validate(const cEntryContext& context)
{
    ValidateHead(ListCount(context.CharaList(m_cInheritSrc)));
    const cDatabase& db = context.Database();
    // The fallback is 1 and not 0 as for the other indexes, because picture 0 would turn the
    // character into an empty entry.
    if (m_cGraphicKind == GRAPHIC_EXC && !IsListIndex(m_sGraphic, db.m_vBmpCharaExc.size()))
        m_sGraphic = 1;
    // The size counts cells per side, so 0 or a negative value would cover nothing.
    if (m_cGiant <= 0)
        m_cGiant = 1;
    if (!IsListIndex(m_sAnimeSet, db.m_vAnimeSet.size()))
        m_sAnimeSet = 0;
    if (!IsListIndex(m_sStartEffect, db.m_vCharaEffect.size()))
        m_sStartEffect = 0;
    if (!IsListIndex(m_sDeathEffect, db.m_vCharaEffect.size()))
        m_sDeathEffect = 0;
    if (!IsListIndex(m_sBodyEffect, db.m_vEffect.size()))
        m_sBodyEffect = 0;
    // The hero is one character: it neither clones nor acts as a block.
    if (m_cControl == 0)
    {
        m_cBlock = 0;
        m_cClone = 0;
    }
    // The index advances only past a flow that stays, because erasing moves the next one into its
    // place. With a blank flow second of three, the third slides to index 1 and is checked there.
    // Each flow is validated before the blank test, so the test sees its repaired state.
    for (size_t i = 0; i < m_vFlow.size();)
    {
        m_vFlow[i].Validate(db);
        if (IsBlankFlow(m_vFlow[i]))
            m_vFlow.erase(m_vFlow.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// Neither Read nor Write calls this. Run it once the palettes are filled: the repair goes by their
// entry counts, and a palette still empty would make good references look out of range.
void cEdChara::ValidateFlows(const cEntryContext& context)
{
    for (cEdFlow& flow : m_vFlow)
        flow.ValidatePaletteRefs(context);
}
