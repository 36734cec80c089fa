/*
 * Implements the item entry: its record fields, copying, file access, inheritance and validation.
 * Read takes the registered fields, the head extras and the commands, then repairs old versions,
 * applies inheritance and validates, in that order, so that inherited values are validated too.
 * Write validates first and then puts out the same three parts in the order in which Read expects
 * them.
 */
#include "project/item_entry.h"

#include "project/database.h"
#include "project/flow.h"
#include "project/record_lists.h"

// The members' initializers are the defaults that SetDefault gives: every cell a stage file reads is
// built this way, so it gets them without a pass that clears the members and sets them again.
cEdItem::cEdItem() : cEdPaletteEntry(kGroupCount)
{
    RegisterLikeLast<cEdItem>(g_nCurrentVersion);
}

cEdItem::cEdItem(const cEdItem& src) : cEdPaletteEntry(src)
{
    CopyFrom(src);
    Register(g_nCurrentVersion);
}

cEdItem& cEdItem::operator=(const cEdItem& src)
{
    if (this != &src)
    {
        cEdPaletteEntry::operator=(src);
        CopyFrom(src);
    }
    return *this;
}

cEdItem::~cEdItem() = default;

// Copies only the item's own members; the head goes through cEdPaletteEntry in both callers. A new
// field has to be added here as well as in RegisterMembers, or copies will lack it.
void cEdItem::CopyFrom(const cEdItem& src)
{
    m_sOffsetX = src.m_sOffsetX;
    m_sOffsetY = src.m_sOffsetY;
    m_sGraphic = src.m_sGraphic;
    m_cGraphicKind = src.m_cGraphicKind;
    m_sFrame = src.m_sFrame;
    m_cZ = src.m_cZ;
    m_bTransparent = src.m_bTransparent;
    m_cMarkMode = src.m_cMarkMode;
    m_sMark = src.m_sMark;
    m_bShowOnTake = src.m_bShowOnTake;
    m_cTakeType = src.m_cTakeType;
    m_cGiant = src.m_cGiant;
    m_sSound = src.m_sSound;
    CopyRecordList(m_vCmd, src.m_vCmd);
}

bool cEdItem::operator==(const cEdItem& other) const
{
    // Two items with graphic 0 are equal whatever else they hold, so a difference in name or
    // commands alone does not count.
    if (m_sGraphic == 0 && other.m_sGraphic == 0)
        return true;
    return RecordsEqual(*this, other) && m_bbInherit == other.m_bbInherit &&
           ListsEqual(m_vCond, other.m_vCond) && ListsEqual(m_vCmd, other.m_vCmd);
}

// The order is the file order, and the item's own fields do not depend on the version.
void cEdItem::RegisterMembers(int)
{
    ClearMembers();
    RegisterHead();
    AddShort(&m_sOffsetX);
    AddShort(&m_sOffsetY);
    AddShort(&m_sGraphic);
    AddByte(&m_cGraphicKind);
    AddShort(&m_sFrame);
    AddByte(&m_cZ);
    AddByte(&m_bTransparent);
    AddByte(&m_cMarkMode);
    AddShort(&m_sMark);
    // Show on taking comes before the take type in every file.
    AddByte(&m_bShowOnTake);
    AddByte(&m_cTakeType);
    AddByte(&m_cGiant);
    AddShort(&m_sSound);
}

void cEdItem::SetDefault()
{
    SetDefaultHead(kGroupCount);
    m_cGraphicKind = GRAPHIC_ITEM;
    m_sGraphic = 0;
    m_bShowOnTake = 1;
    // Validate raises anything below 1 to this same value.
    m_cGiant = 1;
    m_cZ = 6;
    m_vCmd.clear();
}

void cEdItem::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadHeadExtras(fp, nullptr);
    ReadRecordVector(m_vCmd, fp);
    // Runs before ApplyInherit so that it changes only what the file held; afterwards it would
    // also shift a graphic copied from the source.
    if (g_nReadVersion < 779)
        FixOldVersion(g_nReadVersion);
    const cEntryContext& context = CurrentEntryContext();
    ApplyInherit(context);
    Validate(context);
}

void cEdItem::Write(FILE* fp)
{
    // Corrects the item itself, not just what goes into the file.
    Validate();
    cRecord::Write(fp);
    WriteHeadExtras(fp, nullptr);
    WriteRecordVector(m_vCmd, fp);
}

void cEdItem::FixOldVersion(int nVersion)
{
    if (nVersion < 219 && m_cGraphicKind == GRAPHIC_SHOT)
    {
        // Shot graphics from before 219 move up by one and stop at 119: 5 becomes 6, while 118 and
        // 119 both end at 119.
        m_sGraphic = static_cast<short>(m_sGraphic + 1);
        if (m_sGraphic > 119)
            m_sGraphic = 119;
    }
}

// Each flag number stands for one group of members, 0 to 12, and the numbers must keep their
// meaning for flag lists already made. Without a source the item keeps its own values.
void cEdItem::ApplyInherit(const cEntryContext& context)
{
    const cEdItem* pSrc = FindInheritSource(context.ItemList(m_cInheritSrc));
    if (pSrc == nullptr)
        return;
    const cEdItem& src = *pSrc;
    if (Inherits(0))
        m_strName = src.m_strName;
    if (Inherits(1))
        CopyConditions(src);
    if (Inherits(2))
        m_sOffsetX = src.m_sOffsetX;
    if (Inherits(3))
        m_sOffsetY = src.m_sOffsetY;
    // Kind, number and frame go together, since a graphic number means something only within its
    // kind.
    if (Inherits(4))
    {
        m_cGraphicKind = src.m_cGraphicKind;
        m_sGraphic = src.m_sGraphic;
        m_sFrame = src.m_sFrame;
    }
    if (Inherits(5))
        m_cZ = src.m_cZ;
    if (Inherits(6))
        m_bTransparent = src.m_bTransparent;
    if (Inherits(7))
    {
        m_cMarkMode = src.m_cMarkMode;
        m_sMark = src.m_sMark;
    }
    if (Inherits(8))
        m_cGiant = src.m_cGiant;
    if (Inherits(9))
        m_cTakeType = src.m_cTakeType;
    if (Inherits(10))
        m_bShowOnTake = src.m_bShowOnTake;
    if (Inherits(11))
        m_sSound = src.m_sSound;
    if (Inherits(12))
        CopyRecordList(m_vCmd, src.m_vCmd);
}

void cEdItem::Validate(const cEntryContext& context)
{
    ValidateHead(ListCount(context.ItemList(m_cInheritSrc)));
    const cDatabase& db = context.Database();
    if (m_cGiant <= 0)
        m_cGiant = 1;
    // A sound index outside the database's list falls back to 0.
    if (!IsListIndex(m_sSound, db.m_vSound.size()))
        m_sSound = 0;
    for (cEdCmd& cmd : m_vCmd)
        cmd.Validate(db);
}

// Validate checks the commands against the database; their palette references are handled here.
// Neither Read nor Write calls this, so the caller has to.
void cEdItem::ValidateCommands(const cEntryContext& context)
{
    for (cEdCmd& cmd : m_vCmd)
        cmd.ValidatePaletteRefs(context);
}
