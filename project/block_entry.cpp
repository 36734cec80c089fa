/*
 * Registers, copies, loads and saves the record of one stage block. Read takes the registered
 * members and then the head's extras from the file, lifts old picture numbers, pulls in the groups
 * inherited from a palette entry and validates last. Write validates first, so saving can change
 * the entry itself. The item reference is checked only by a separate call, ValidateItemRef.
 */
#include "project/block_entry.h"

#include "project/item_entry.h"
#include "project/record_lists.h"

// The members' initializers are the defaults that SetDefault gives: every cell a stage file reads is
// built this way, so it gets them without a pass that clears the members and sets them again.
cEdBlock::cEdBlock() : cEdPaletteEntry(kGroupCount)
{
    RegisterLikeLast<cEdBlock>(g_nCurrentVersion);
}

cEdBlock::cEdBlock(const cEdBlock& src) : cEdPaletteEntry(src)
{
    CopyFrom(src);
    // RegisterMembers hands over addresses of this object's members, so a copy registers its own
    // instead of sharing those of src.
    Register(g_nCurrentVersion);
}

cEdBlock& cEdBlock::operator=(const cEdBlock& src)
{
    if (this != &src)
    {
        cEdPaletteEntry::operator=(src);
        CopyFrom(src);
    }
    return *this;
}

void cEdBlock::CopyFrom(const cEdBlock& src)
{
    m_sGraphic = src.m_sGraphic;
    m_cGraphicKind = src.m_cGraphicKind;
    m_sFrame = src.m_sFrame;
    m_bFront = src.m_bFront;
    m_bTransparent = src.m_bTransparent;
    m_cMarkMode = src.m_cMarkMode;
    m_sMark = src.m_sMark;
    m_cBlockType = src.m_cBlockType;
    m_cIneffectFaction = src.m_cIneffectFaction;
    m_cAction = src.m_cAction;
    m_nActionX = src.m_nActionX;
    m_cItemSrc = src.m_cItemSrc;
    m_sItemIndex = src.m_sItemIndex;
    m_bSummonLock = src.m_bSummonLock;
}

void cEdBlock::RegisterMembers(int)
{
    ClearMembers();
    RegisterHead();
    AddShort(&m_sGraphic);
    AddByte(&m_cGraphicKind);
    AddShort(&m_sFrame);
    AddByte(&m_bFront);
    AddByte(&m_bTransparent);
    AddByte(&m_cMarkMode);
    AddShort(&m_sMark);
    AddByte(&m_cBlockType);
    AddByte(&m_cIneffectFaction);
    AddByte(&m_cAction);
    AddInt(&m_nActionX);
    AddByte(&m_cItemSrc);
    AddShort(&m_sItemIndex);
    AddByte(&m_bSummonLock);
}

void cEdBlock::SetDefault()
{
    SetDefaultHead(kGroupCount);
    // Type 1 with picture 0 lasts only until Validate, which turns the type of an empty entry to
    // 0.
    m_cBlockType = 1;
    m_cIneffectFaction = -1;
    m_sGraphic = 0;
}

void cEdBlock::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadHeadExtras(fp, nullptr);
    // Versions 219 to 778 pass this test too, but FixOldVersion changes nothing in them.
    if (g_nReadVersion < 779)
        FixOldVersion(g_nReadVersion);
    const cEntryContext& context = CurrentEntryContext();
    ApplyInherit(context);
    Validate(context);
}

void cEdBlock::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
    WriteHeadExtras(fp, nullptr);
}

void cEdBlock::FixOldVersion(int nVersion)
{
    // Shot pictures gained a first picture at 219.
    if (nVersion < 219 && m_cGraphicKind == GRAPHIC_SHOT)
    {
        // Picture 5 becomes 6, while 119 goes to 120 and is held at 119. An old 0 becomes 1 before
        // Validate runs, so that entry no longer counts as empty.
        m_sGraphic = static_cast<short>(m_sGraphic + 1);
        if (m_sGraphic > 119)
            m_sGraphic = 119;
    }
}

void cEdBlock::ApplyInherit(const cEntryContext& context)
{
    // Without a source the entry keeps its own values, even in groups flagged as inherited.
    const cEdBlock* pSrc = FindInheritSource(context.BlockList(m_cInheritSrc));
    if (pSrc == nullptr)
        return;
    const cEdBlock& src = *pSrc;
    if (Inherits(0))
        m_strName = src.m_strName;
    if (Inherits(1))
        CopyConditions(src);
    if (Inherits(2))
    {
        // The picture number counts within its kind, so kind, picture and frame are taken
        // together.
        m_cGraphicKind = src.m_cGraphicKind;
        m_sGraphic = src.m_sGraphic;
        m_sFrame = src.m_sFrame;
    }
    if (Inherits(3))
        m_bFront = src.m_bFront;
    if (Inherits(4))
        m_bTransparent = src.m_bTransparent;
    if (Inherits(5))
    {
        m_cMarkMode = src.m_cMarkMode;
        m_sMark = src.m_sMark;
    }
    if (Inherits(6))
        m_cBlockType = src.m_cBlockType;
    if (Inherits(7))
        m_cIneffectFaction = src.m_cIneffectFaction;
    if (Inherits(8))
    {
        m_cAction = src.m_cAction;
        m_nActionX = src.m_nActionX;
    }
    if (Inherits(9))
    {
        m_cItemSrc = src.m_cItemSrc;
        m_sItemIndex = src.m_sItemIndex;
    }
    if (Inherits(10))
        m_bSummonLock = src.m_bSummonLock;
}

void cEdBlock::Validate(const cEntryContext& context)
{
    // The inherit source is checked against the length of the list it points into.
    ValidateHead(ListCount(context.BlockList(m_cInheritSrc)));
    // An empty cell must never be solid.
    if (m_sGraphic == 0)
    {
        // In Read this follows ApplyInherit, so an entry whose own picture is 0 but which inherits
        // picture 12 keeps its block type.
        m_cBlockType = 0;
        m_bSummonLock = 0;
    }
}

void cEdBlock::ValidateItemRef(const cEntryContext& context)
{
    // Only common and stage sources have a list to check; other values of m_cItemSrc pass
    // unchanged.
    if ((m_cItemSrc == INHERIT_COMMON || m_cItemSrc == INHERIT_STAGE) &&
        !IsListIndex(m_sItemIndex, static_cast<size_t>(ListCount(context.ItemList(m_cItemSrc)))))
    {
        m_cItemSrc = 0;
        m_sItemIndex = 0;
    }
}

bool BlocksEqual(const cEdBlock& a, const cEdBlock& b)
{
    // Two entries with picture 0 are equal even if their names or actions differ.
    if (a.IsEmpty() && b.IsEmpty())
        return true;
    return RecordsEqual(a, b) && a.m_bbInherit == b.m_bbInherit && ListsEqual(a.m_vCond, b.m_vCond);
}
