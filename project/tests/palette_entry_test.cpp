/*
 * Exercises the palette entries for blocks, characters and items: stored layout, defaults, old
 * versions, repair, inheritance, equality, copying, swapping and damaged files. Most tests build
 * an entry, pass it through WriteAndRead and compare the fresh entry that comes back. Reading also
 * applies inheritance and then validates, so the result depends on the common and stage lists, the
 * shared context and the global database as well as on the file. Lists that an entry refers to
 * must therefore be filled before it is read, validated or made to inherit.
 */
#include "project/block_entry.h"
#include "project/chara_entry.h"
#include "project/default_inherit.h"
#include "project/flow.h"
#include "project/item_entry.h"
#include "project/record_lists.h"

#include "stage_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace
{

class PaletteEntryTest : public cStageTest
{
protected:
    // An entry whose every registered number is 0x5a bytes: a record file that gives the registered
    // member count, then nothing but such bytes (its string count cuts the rest of the file off).
    template <class T> static void Scramble(T& entry)
    {
        const int32_t nCount = T().GetMemberCount();
        std::string strBytes(reinterpret_cast<const char*>(&nCount), 4);
        // One repeated byte makes the result independent of member offsets: a one-byte member
        // reads 0x5a and a four-byte one 0x5a5a5a5a.
        strBytes += std::string(4096, '\x5a');
        WriteBytes("scrambled.dat", strBytes);
        LoadRecord(entry, "scrambled.dat");
    }
};

// Saves the entry as nVersion and returns what a new entry reads from that file. The parameter is
// not const because saving may repair the entry. It is registered again for the current version
// afterwards, as an older version registers fewer members (a character has 52 at version 284 and
// 53 at 285) and callers go on comparing the entry.
template <class T> T WriteAndRead(T& entry, int nVersion = 779)
{
    SaveAtVersion(entry, "entry.dat", nVersion);
    entry.RegisterMembers(g_nCurrentVersion);
    T read;
    LoadRecord(read, "entry.dat");
    return read;
}

TEST_F(PaletteEntryTest, MembersAreRegisteredByVersion)
{
    struct
    {
        int nVersion;
        int nBlock, nChara, nItem;
    } const cases[] = {
        {779, 18, 53, 17}, {285, 18, 53, 17}, {284, 18, 52, 17}, // invincibility effect
        {209, 18, 51, 17},                                       // also auto-scroll sync
        {200, 18, 50, 17},                                       // also body hit range
        {195, 18, 48, 17},                                       // also both effect run types
        {167, 18, 47, 17},                                       // also defence
    };
    for (const auto& c : cases)
    {
        cEdBlock block;
        cEdChara chara;
        cEdItem item;
        block.RegisterMembers(c.nVersion);
        chara.RegisterMembers(c.nVersion);
        item.RegisterMembers(c.nVersion);
        EXPECT_EQ(block.GetMemberCount(), c.nBlock) << c.nVersion;
        EXPECT_EQ(chara.GetMemberCount(), c.nChara) << c.nVersion;
        EXPECT_EQ(item.GetMemberCount(), c.nItem) << c.nVersion;
        EXPECT_EQ(chara.GetStringCount(), 1);
    }
}

TEST_F(PaletteEntryTest, NewEntriesHaveOneZeroFlagPerGroupAndTheirDefaults)
{
    const cEdBlock block;
    const cEdChara chara;
    const cEdItem item;
    // The list length equals the number of inheritance groups of the kind, so valid flag indexes
    // end at 10 for blocks, 36 for characters and 12 for items. Adding a group changes these
    // lengths and the flag conversion for old files.
    EXPECT_EQ(block.m_bbInherit, cVector<unsigned char>(11, 0));
    EXPECT_EQ(chara.m_bbInherit, cVector<unsigned char>(37, 0));
    EXPECT_EQ(item.m_bbInherit, cVector<unsigned char>(13, 0));
    EXPECT_EQ(block.m_cBlockType, 1);
    EXPECT_EQ(block.m_cIneffectFaction, -1);
    EXPECT_EQ(chara.m_cGraphicKind, GRAPHIC_CHARA);
    EXPECT_EQ(chara.m_nHp, 10);
    EXPECT_EQ(chara.m_nHeldItem, -1);
    EXPECT_EQ(item.m_cZ, 6);
    EXPECT_EQ(item.m_bShowOnTake, 1);
}

// What SetDefault leaves and what the constructor builds (every cell a stage file reads) are written
// down apart: both must be the same entry.
template <class T> void ExpectResetLikeNew(T& entry, const char* pszKind)
{
    const T fresh;
    entry.SetDefault();
    // Registered members are compared directly because operator== treats two empty entries as
    // equal whatever else they hold, so it would hide values that the reset left behind. Position,
    // flags and conditions are checked one by one after it.
    EXPECT_TRUE(RecordsEqual(entry, fresh)) << pszKind;
    EXPECT_EQ(entry.m_sX, fresh.m_sX) << pszKind;
    EXPECT_EQ(entry.m_sY, fresh.m_sY) << pszKind;
    EXPECT_EQ(entry.m_bbInherit, fresh.m_bbInherit) << pszKind;
    EXPECT_TRUE(entry.m_vCond.empty()) << pszKind;
}

TEST_F(PaletteEntryTest, AnEntryResetToItsDefaultsEqualsANewOne)
{
    cEdBlock block;
    cEdChara chara;
    cEdItem item;
    cEdFlow flow;
    Scramble(block);
    Scramble(chara);
    Scramble(item);
    Scramble(flow);
    // Proves that scrambling reached the members; otherwise the reset would be tested on entries
    // that already hold their defaults.
    ASSERT_EQ(chara.m_nHp, 0x5a5a5a5a);
    ASSERT_EQ(flow.m_cKeyEase, 0x5a);
    // The head fields belong to the shared base class, so one loop dirties them for the three
    // kinds.
    for (cEdPaletteEntry* pEntry :
         {static_cast<cEdPaletteEntry*>(&block), static_cast<cEdPaletteEntry*>(&chara),
          static_cast<cEdPaletteEntry*>(&item)})
    {
        pEntry->m_strName = "名前";
        pEntry->m_sX = 3;
        pEntry->m_sY = 4;
        // Fifty flags match none of the three group counts, so the reset has to restore the length
        // as well as the zeros.
        pEntry->m_bbInherit.assign(50, 1);
        pEntry->m_vCond.resize(1);
    }
    chara.m_nHeldItem = 2;
    chara.m_vFlow.resize(2);
    item.m_vCmd.resize(1);
    flow.m_strMemo = "メモ";
    flow.m_vCond.resize(1);
    flow.m_vKeyCond.resize(1);
    flow.m_vCmd.resize(1);

    ExpectResetLikeNew(block, "block");
    ExpectResetLikeNew(chara, "chara");
    ExpectResetLikeNew(item, "item");
    // The held item and the lists that only one kind owns are not covered by the shared helper.
    EXPECT_EQ(chara.m_nHeldItem, -1);
    EXPECT_TRUE(chara.m_vFlow.empty());
    EXPECT_TRUE(item.m_vCmd.empty());
    flow.SetDefault();
    // A flow is no palette entry, so it is compared with a new flow here instead of going through
    // the helper.
    EXPECT_TRUE(RecordsEqual(flow, cEdFlow()));
    EXPECT_TRUE(flow.m_vCond.empty() && flow.m_vKeyCond.empty() && flow.m_vCmd.empty());
}

TEST_F(PaletteEntryTest, EntriesRoundTripWithTheirExtras)
{
    cEdChara chara = Occupied<cEdChara>(12, "キャラ");
    chara.m_sX = 7;
    chara.m_sY = 9;
    chara.m_nHeldItem = 3;
    chara.m_bbInherit[5] = 1;
    chara.m_vCond.resize(2);
    chara.m_vCond[1].m_cKind = COND_STAGE_VAR;
    chara.m_vFlow.resize(1);
    chara.m_vFlow[0].m_cTrigger = FLOWTRIGGER_DIED;
    chara.m_nScore = -999999;
    const cEdChara read = WriteAndRead(chara);
    EXPECT_EQ(read, chara);
    // Equality ignores the position and the held item, so these need checks of their own.
    EXPECT_EQ(read.m_sX, 7);
    EXPECT_EQ(read.m_sY, 9);
    EXPECT_EQ(read.m_nHeldItem, 3);

    cEdItem item = Occupied<cEdItem>(4, "アイテム");
    item.m_vCmd.push_back(MakeCmd(CMD_FAMILY_ITEM, 2));
    item.m_vCmd[0].m_sTime = 30;
    const cEdItem readItem = WriteAndRead(item);
    EXPECT_EQ(readItem, item);

    cEdBlock block = Occupied<cEdBlock>(3, "ブロック");
    block.m_nActionX = -999;
    block.m_cIneffectFaction = 7;
    const cEdBlock readBlock = WriteAndRead(block);
    EXPECT_EQ(readBlock.m_nActionX, -999);
    EXPECT_EQ(readBlock.m_cIneffectFaction, 7);
    EXPECT_EQ(readBlock.m_strName, "ブロック");
}

TEST_F(PaletteEntryTest, ItemStoresShowOnTakingBeforeTakeType)
{
    cEdItem item = Occupied<cEdItem>(1);
    item.m_sMark = 0x1234;
    item.m_bShowOnTake = 0xAA;
    item.m_cTakeType = 0x02;
    SaveAtVersion(item, "item.dat", 779);
    const std::vector<unsigned char> vBytes = FileBytes("item.dat");
    // version, member count, then: source 1, index 2, condition type and latch 1 + 1, offsets 2 + 2,
    // graphic 2, kind 1, frame 2, Z 1, transparent 1, mark mode 1, mark 2.
    const size_t nMark = 8 + 1 + 2 + 2 + 4 + 2 + 1 + 2 + 1 + 1 + 1;
    // The at() call throws if the file is too short, where plain indexing would read past the end.
    EXPECT_EQ(vBytes.at(nMark), 0x34);
    EXPECT_EQ(vBytes.at(nMark + 1), 0x12);
    EXPECT_EQ(vBytes.at(nMark + 2), 0xAA);
    EXPECT_EQ(vBytes.at(nMark + 3), 0x02);
}

TEST_F(PaletteEntryTest, ShotPicturesOfOldFilesMoveUpByOne)
{
    struct
    {
        int nVersion;
        signed char cKind;
        short sGraphic;
        short sExpected;
    } const cases[] = {
        {218, GRAPHIC_SHOT, 119, 119},
        {218, GRAPHIC_SHOT, 5, 6},
        {218, GRAPHIC_BLOCK, 5, 5},
        {219, GRAPHIC_SHOT, 5, 5},
    };
    for (const auto& c : cases)
    {
        cEdBlock block = Occupied<cEdBlock>(c.sGraphic);
        block.m_cGraphicKind = c.cKind;
        // The three kinds are run through the same rows because each must apply the same
        // conversion.
        EXPECT_EQ(WriteAndRead(block, c.nVersion).m_sGraphic, c.sExpected) << c.nVersion << " " << c.sGraphic;
        cEdItem item = Occupied<cEdItem>(c.sGraphic);
        item.m_cGraphicKind = c.cKind;
        EXPECT_EQ(WriteAndRead(item, c.nVersion).m_sGraphic, c.sExpected);
        cEdChara chara = Occupied<cEdChara>(c.sGraphic);
        chara.m_cGraphicKind = c.cKind;
        EXPECT_EQ(WriteAndRead(chara, c.nVersion).m_sGraphic, c.sExpected);
    }
}

TEST_F(PaletteEntryTest, OldCharacterGainsItsThreeNewGroupFlagsSetToOne)
{
    cEdChara chara = Occupied<cEdChara>(1);
    chara.m_bbInherit.resize(34);
    for (int i = 0; i < 34; ++i)
        chara.m_bbInherit[i] = static_cast<unsigned char>(i + 2);
    chara.m_nDefence = 50;
    const cEdChara read = WriteAndRead(chara, 160);

    ASSERT_EQ(read.m_bbInherit.size(), 37u);
    // New flags go in at 21, 25 and 29, counted in the final list. Old flag 21 moves to 22, old
    // flag 24 to 26 and old flag 33, the last one, to 36.
    EXPECT_EQ(read.m_bbInherit[21], 1);
    EXPECT_EQ(read.m_bbInherit[25], 1);
    EXPECT_EQ(read.m_bbInherit[29], 1);
    cVector<unsigned char> vOld;
    for (int i = 0; i < 37; ++i)
        if (i != 21 && i != 25 && i != 29)
            vOld.push_back(read.m_bbInherit[i]);
    // The saved character still has its 34 flags, so taking out the three inserted ones must give
    // back the same list in the same order.
    EXPECT_EQ(vOld, cVector<unsigned char>(chara.m_bbInherit.begin(), chara.m_bbInherit.end()));
    // Version 160 does not store defence, so the 50 set above is lost and reads as 0.
    EXPECT_EQ(read.m_nDefence, 0);
    EXPECT_EQ(read.m_cInvincibleEffect, 1); // "白" before 285

    // A file between two of the insertions keeps its last flag.
    cEdChara later = Occupied<cEdChara>(1);
    // With 36 flags only the one at 21 is missing, so the old last flag 35 moves up to 36.
    later.m_bbInherit.assign(36, 0);
    later.m_bbInherit[35] = 9;
    const cEdChara readLater = WriteAndRead(later, 205);
    ASSERT_EQ(readLater.m_bbInherit.size(), 37u);
    EXPECT_EQ(readLater.m_bbInherit[21], 1);
    EXPECT_EQ(readLater.m_bbInherit[36], 9);
}

TEST_F(PaletteEntryTest, BodyHitRangeOfOldFiles)
{
    struct
    {
        int nVersion;
        signed char cStored;
        signed char cExpected;
    } const cases[] = {{203, 2, 3}, {203, 1, 1}, {205, 3, 4}, {200, 2, 0}, {206, 2, 2}, {779, 2, 2}};
    for (const auto& c : cases)
    {
        cEdChara chara = Occupied<cEdChara>(1);
        chara.m_cBodyHitRange = c.cStored;
        EXPECT_EQ(WriteAndRead(chara, c.nVersion).m_cBodyHitRange, c.cExpected) << c.nVersion;
    }
}

TEST_F(PaletteEntryTest, ValidateRepairsWhatAWriteMustNotStore)
{
    cEdBlock block; // empty and solid
    // A new block has block type 1 but no graphic, and an empty block must not stay solid, so the
    // type comes back 0.
    EXPECT_EQ(WriteAndRead(block).m_cBlockType, 0);

    cEdChara hero = Occupied<cEdChara>(1);
    // With control 0, the clone and block settings are expected back as 0. The giant value has a
    // minimum of 1, so its 0 is raised.
    hero.m_cControl = 0;
    hero.m_cClone = 4;
    hero.m_cBlock = 1;
    hero.m_cGiant = 0;
    hero.m_sAnimeSet = 3;     // the database holds 3
    hero.m_sStartEffect = -1; // negative counts as past the end
    hero.m_sBodyEffect = 4;   // inside 5
    const cEdChara readHero = WriteAndRead(hero);
    EXPECT_EQ(readHero.m_cClone, 0);
    EXPECT_EQ(readHero.m_cBlock, 0);
    EXPECT_EQ(readHero.m_cGiant, 1);
    EXPECT_EQ(readHero.m_sAnimeSet, 0);
    EXPECT_EQ(readHero.m_sStartEffect, 0);
    EXPECT_EQ(readHero.m_sBodyEffect, 4);

    cEdChara exc = Occupied<cEdChara>(5);
    exc.m_cGraphicKind = GRAPHIC_EXC; // no special bitmaps in the database
    // The fallback is graphic 1, not 0: a graphic of 0 would turn the entry into an empty one.
    EXPECT_EQ(WriteAndRead(exc).m_sGraphic, 1);

    cEdItem item = Occupied<cEdItem>(1);
    item.m_cGiant = 0;
    // The list size is the first index past the end, the smallest one that has to be reset to 0.
    item.m_sSound = static_cast<short>(g_Database.m_vSound.size());
    const cEdItem readItem = WriteAndRead(item);
    EXPECT_EQ(readItem.m_cGiant, 1);
    EXPECT_EQ(readItem.m_sSound, 0);
}

TEST_F(PaletteEntryTest, HeldItemOfABlockMustExistInItsPalette)
{
    Stage().m_vItemPalette.resize(3);
    cEdBlock block = Occupied<cEdBlock>(1);
    block.m_cItemSrc = INHERIT_STAGE;
    block.m_sItemIndex = 5;
    // Validate leaves the item reference alone, so code that needs a usable reference must also
    // call ValidateItemRef. That call clears source and index together: index 5 fails in a palette
    // of 3, while 2, the last one, is kept.
    block.Validate(m_Context);
    EXPECT_EQ(block.m_cItemSrc, INHERIT_STAGE); // not part of Validate
    block.ValidateItemRef(m_Context);
    EXPECT_EQ(block.m_cItemSrc, 0);
    EXPECT_EQ(block.m_sItemIndex, 0);

    block.m_cItemSrc = INHERIT_STAGE;
    block.m_sItemIndex = 2;
    block.ValidateItemRef(m_Context);
    EXPECT_EQ(block.m_sItemIndex, 2);
}

TEST_F(PaletteEntryTest, InheritTakesOnlyFlaggedGroupsFromAValidSource)
{
    Common().m_vBlock.resize(3);
    // The reference points into the list, so the list must not be resized while it is in use.
    cEdBlock& source = Common().m_vBlock[2];
    source = Occupied<cEdBlock>(40, "元");
    source.m_cAction = 3;
    source.m_nActionX = 50;
    source.m_bTransparent = 1;

    cEdBlock block = Occupied<cEdBlock>(7, "自分");
    block.m_cInheritSrc = INHERIT_COMMON;
    block.m_sInheritIndex = 2;
    block.m_bbInherit.assign(9, 0); // shorter than the 11 groups: groups 9 and 10 have no flag
    block.m_bbInherit[0] = 1;
    block.m_bbInherit[8] = 1;
    // Flags 0 and 8 bring over the name, the action and its X value. The graphic and transparency
    // belong to groups without a set flag, so the block keeps its own, and missing flags count as
    // 0.
    block.ApplyInherit(m_Context);
    EXPECT_EQ(block.m_strName, "元");
    EXPECT_EQ(block.m_cAction, 3);
    EXPECT_EQ(block.m_nActionX, 50);
    EXPECT_EQ(block.m_sGraphic, 7);
    EXPECT_EQ(block.m_bTransparent, 0);
    EXPECT_EQ(block.m_cInheritSrc, INHERIT_COMMON);

    // Index 0 never takes anything.
    cEdBlock zero = Occupied<cEdBlock>(7, "自分");
    zero.m_cInheritSrc = INHERIT_COMMON;
    // With all 11 flags set, only the index can be what stops the copying.
    zero.m_bbInherit.assign(11, 1);
    zero.ApplyInherit(m_Context);
    EXPECT_EQ(zero.m_strName, "自分");
}

TEST_F(PaletteEntryTest, SourceOutsideItsListIsDropped)
{
    Stage().m_vItemPalette.resize(4);
    cEdItem item = Occupied<cEdItem>(2, "自分");
    item.m_cInheritSrc = INHERIT_STAGE;
    item.m_sInheritIndex = 4;
    item.m_bbInherit.assign(13, 1);
    item.ApplyInherit(m_Context);
    EXPECT_EQ(item.m_cInheritSrc, 0);
    // ApplyInherit clears only the source and leaves the index at 4, one past the last of the 4
    // items. Validate, called below, clears both. Code that reads the index must check the source
    // first.
    EXPECT_EQ(item.m_sInheritIndex, 4);
    EXPECT_EQ(item.m_strName, "自分");

    item.m_cInheritSrc = INHERIT_STAGE;
    item.Validate(m_Context);
    EXPECT_EQ(item.m_cInheritSrc, 0);
    EXPECT_EQ(item.m_sInheritIndex, 0);

    item.m_cInheritSrc = INHERIT_COMMON;
    // A negative index is as invalid as one past the end, even for a source list that is not the
    // stage's own.
    item.m_sInheritIndex = -1;
    item.Validate(m_Context);
    EXPECT_EQ(item.m_cInheritSrc, 0);
}

TEST_F(PaletteEntryTest, InheritedFlowsGetADefaultFlowThatAReadRemovesAgain)
{
    Common().m_vChara.resize(2);
    Common().m_vChara[1] = Occupied<cEdChara>(3); // no flows
    cEdChara chara = Occupied<cEdChara>(5);
    chara.m_cInheritSrc = INHERIT_COMMON;
    chara.m_sInheritIndex = 1;
    // Flag 36, the last of the 37, stands for the flows. The source has none, so the two flows
    // here are replaced by a single default one.
    chara.m_bbInherit[36] = 1;
    chara.m_vFlow.resize(2);
    chara.m_vFlow[0].m_cId = 1;

    // ApplyInherit changes the entry in place, so it works on a copy and the original is still
    // there for the read below.
    cEdChara applied = chara;
    applied.ApplyInherit(m_Context);
    ASSERT_EQ(applied.m_vFlow.size(), 1u);
    EXPECT_EQ(applied.m_vFlow[0], cEdFlow());

    // A read applies the inheritance and then validates, which drops that blank flow.
    EXPECT_TRUE(WriteAndRead(chara).m_vFlow.empty());

    // Without inheritance only the blank flow goes; a flow with any content stays.
    cEdChara own = Occupied<cEdChara>(5);
    own.m_vFlow.resize(3);
    own.m_vFlow[1].m_strMemo = "メモ";
    own.m_vFlow[2].m_vKeyCond.resize(1);
    const cEdChara read = WriteAndRead(own);
    // Of three flows the first is blank and is dropped, so the one with the memo moves from index
    // 1 to 0 and the one with the key condition to 1.
    ASSERT_EQ(read.m_vFlow.size(), 2u);
    EXPECT_EQ(read.m_vFlow[0].m_strMemo, "メモ");
}

TEST_F(PaletteEntryTest, EqualityIgnoresEmptyEntriesPositionAndHeldItem)
{
    cEdChara a, b;
    b.m_nHp = 99;
    b.m_vFlow.resize(1);
    EXPECT_EQ(a, b); // both empty

    a = Occupied<cEdChara>(1);
    b = Occupied<cEdChara>(1);
    b.m_sX = 5;
    b.m_nHeldItem = 2;
    EXPECT_EQ(a, b);
    b.m_bbInherit[3] = 1;
    EXPECT_NE(a, b);
    // Assigning a again removes the flag difference, so the condition alone must make the two
    // unequal.
    b = a;
    b.m_vCond.resize(1);
    EXPECT_NE(a, b);

    cEdItem x = Occupied<cEdItem>(1), y = Occupied<cEdItem>(1);
    y.m_vCmd.push_back(MakeCmd(CMD_FAMILY_ITEM, 3));
    EXPECT_NE(x, y);
    // Setting the graphic to 0 makes both items empty, which hides the extra command that made
    // them differ one line earlier.
    x.m_sGraphic = y.m_sGraphic = 0;
    EXPECT_EQ(x, y);
}

TEST_F(PaletteEntryTest, CopiesAreIndependent)
{
    cEdChara chara = Occupied<cEdChara>(1);
    chara.m_vFlow.resize(1);
    chara.m_vFlow[0].m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_WAIT));
    cEdChara copy(chara);
    copy.m_vFlow[0].m_vCmd[0].m_sTime = 77;
    copy.m_bbInherit[0] = 1;
    copy.m_strName = "別";
    EXPECT_EQ(chara.m_vFlow[0].m_vCmd[0].m_sTime, 0);
    EXPECT_EQ(chara.m_bbInherit[0], 0);
    EXPECT_EQ(chara.m_strName, "");
    // The copy writes its own members, not the source's.
    const cEdChara read = WriteAndRead(copy);
    // The source's name is empty. If the copied entry's registration still pointed at the source,
    // an empty name would come back here.
    EXPECT_EQ(read.m_strName, "別");
}

// The flags live inside the entry up to a length and on the heap beyond it; a list of any length
// (a later version's, a damaged file's) keeps every byte through a write and read, a copy, an
// assignment, a move and growing across that length.
TEST_F(PaletteEntryTest, InheritFlagListsOfAnyLengthKeepTheirBytes)
{
    for (size_t nLength :
         {size_t{0}, size_t{1}, size_t{37}, cFlagList::kInline, cFlagList::kInline + 1, size_t{300}})
    {
        cVector<unsigned char> vExpected(nLength);
        for (size_t i = 0; i < nLength; ++i)
            vExpected[i] = static_cast<unsigned char>(i * 7 + 1);
        cEdChara chara = Occupied<cEdChara>(1);
        chara.m_bbInherit = vExpected;
        EXPECT_EQ(chara.m_bbInherit, vExpected) << nLength;

        const cEdChara read = WriteAndRead(chara);
        EXPECT_EQ(read.m_bbInherit, vExpected) << nLength;

        cEdChara copy(read);
        cEdChara assigned;
        assigned = copy;
        // The copy is changed after the assignment, so shared heap storage would show up in the
        // assigned entry or in the one that was read.
        copy.m_bbInherit.assign(3, 9);
        EXPECT_EQ(assigned.m_bbInherit, vExpected) << nLength;
        EXPECT_EQ(read.m_bbInherit, vExpected) << nLength;

        cFlagList moved(std::move(assigned.m_bbInherit));
        EXPECT_EQ(moved, vExpected) << nLength;
        // The list that was moved from must be left empty, not merely valid, for both kinds of
        // storage.
        EXPECT_TRUE(assigned.m_bbInherit.empty()) << nLength;
        cFlagList movedAgain;
        movedAgain = std::move(moved);
        EXPECT_EQ(movedAgain, vExpected) << nLength;

        // Exchanged with a list of the other kind of storage, both ways.
        cFlagList other(nLength > cFlagList::kInline ? 3 : cFlagList::kInline + 5, 4);
        const cFlagList otherCopy(other);
        swap(movedAgain, other);
        EXPECT_EQ(other, vExpected) << nLength;
        EXPECT_EQ(movedAgain, otherCopy) << nLength;
        swap(movedAgain, other);
        EXPECT_EQ(movedAgain, vExpected) << nLength;

        cFlagList grown(movedAgain);
        // Which call crosses the limit depends on the length. From 0, resize stops exactly at
        // kInline and push_back crosses it; from 1, resize itself does; longer lists than kInline
        // are on the heap already.
        grown.resize(nLength + cFlagList::kInline, 5);
        grown.push_back(6);
        ASSERT_EQ(grown.size(), nLength + cFlagList::kInline + 1) << nLength;
        EXPECT_TRUE(std::equal(vExpected.begin(), vExpected.end(), grown.begin())) << nLength;
        EXPECT_EQ(grown[nLength], 5) << nLength;
        EXPECT_EQ(grown[grown.size() - 1], 6) << nLength;
    }
}

// A swap of blocks exchanges every member, the head's name and lists included, as two copies would.
TEST_F(PaletteEntryTest, SwappedBlocksExchangeEveryMember)
{
    cEdBlock a;
    a.m_sGraphic = 3;
    a.m_cGraphicKind = GRAPHIC_EXC;
    a.m_sFrame = 4;
    a.m_bFront = 1;
    a.m_bTransparent = 1;
    a.m_cMarkMode = 2;
    a.m_sMark = 5;
    a.m_cBlockType = 2;
    a.m_cIneffectFaction = 3;
    a.m_cAction = 4;
    a.m_nActionX = 77;
    a.m_cItemSrc = INHERIT_STAGE;
    a.m_sItemIndex = 6;
    a.m_bSummonLock = 1;
    a.m_cInheritSrc = INHERIT_COMMON;
    a.m_sInheritIndex = 2;
    a.m_strName = "a name too long to be kept inside the string";
    a.m_cCondType = 1;
    a.m_bCondLatch = 1;
    a.m_sX = 8;
    a.m_sY = 9;
    // Three flags beyond kInline put this list on the heap, so the swap must hand over heap
    // storage too.
    a.m_bbInherit.assign(cFlagList::kInline + 3, 1);
    a.m_vCond.resize(2);
    cEdBlock b;
    b.m_strName = "b";
    // Copies taken before the swap serve as the expected values, so they must not share lists with
    // the originals.
    cEdBlock wasA(a), wasB(b);
    // There is no using-declaration for std::swap, so the overload is found through the argument
    // type.
    swap(a, b);
    for (auto [pNow, pWas] : {std::pair{&a, &wasB}, std::pair{&b, &wasA}})
    {
        // Compare is used because b is an empty block, and operator== would accept two empty
        // blocks whatever their members.
        EXPECT_TRUE(cRecord::Compare(*pNow, *pWas));
        EXPECT_EQ(pNow->m_strName, pWas->m_strName);
        EXPECT_EQ(pNow->m_sX, pWas->m_sX);
        EXPECT_EQ(pNow->m_sY, pWas->m_sY);
        EXPECT_EQ(pNow->m_bbInherit, pWas->m_bbInherit);
        EXPECT_EQ(pNow->m_vCond.size(), pWas->m_vCond.size());
    }
}

// Characters and items swap the same way, their own lists with them.
TEST_F(PaletteEntryTest, SwappedCharactersAndItemsExchangeEveryMember)
{
    cEdChara chara = Occupied<cEdChara>(12, "a character name too long to be kept inside");
    chara.m_nHp = 40;
    chara.m_sOffsetY = -3;
    // One flag past the limit is enough to move the list to the heap, while the other character
    // keeps its normal list.
    chara.m_bbInherit.assign(cFlagList::kInline + 1, 1);
    chara.m_vFlow.resize(2);
    cEdChara otherChara = Occupied<cEdChara>(5, "b");
    cEdChara wasChara(chara), wasOtherChara(otherChara);
    swap(chara, otherChara);
    EXPECT_TRUE(cRecord::Compare(chara, wasOtherChara));
    EXPECT_TRUE(cRecord::Compare(otherChara, wasChara));
    EXPECT_TRUE(chara == wasOtherChara);
    EXPECT_TRUE(otherChara == wasChara);
    EXPECT_EQ(otherChara.m_vFlow.size(), 2u);

    cEdItem item = Occupied<cEdItem>(4, "item");
    item.m_sOffsetX = 7;
    item.m_vCmd.resize(3);
    cEdItem otherItem;
    cEdItem wasItem(item), wasOtherItem(otherItem);
    swap(item, otherItem);
    // After the swap this item is empty, so operator== would prove nothing here. The occupied one
    // is also checked with operator== below, which takes its commands into account.
    EXPECT_TRUE(cRecord::Compare(item, wasOtherItem));
    EXPECT_TRUE(cRecord::Compare(otherItem, wasItem));
    EXPECT_TRUE(otherItem == wasItem);
    EXPECT_EQ(otherItem.m_vCmd.size(), 3u);
    EXPECT_TRUE(item.m_vCmd.empty());
}

TEST_F(PaletteEntryTest, DefaultInheritance)
{
    Common().m_vChara.resize(3);
    Common().m_vChara[2] = Occupied<cEdChara>(8, "コモン");
    cVector<unsigned char> bbFlags(37, 0);
    bbFlags[0] = 1;

    cEdChara chara = Occupied<cEdChara>(1, "自分");
    // The call stores source, index and flags and applies the inheritance at once: with only flag
    // 0 set, the name comes from the common character.
    SetDefaultInheritChara(chara, PALETTE_CHARA, INHERIT_COMMON, 2, bbFlags, m_Context);
    EXPECT_EQ(chara.m_cInheritSrc, INHERIT_COMMON);
    EXPECT_EQ(chara.m_sInheritIndex, 2);
    EXPECT_EQ(chara.m_strName, "コモン");

    // Outside the common palette: no inheritance at all, flags kept in number.
    cEdChara outside = Occupied<cEdChara>(1, "自分");
    outside.m_bbInherit[4] = 1;
    // Index 3 is one past the end of a palette of 3. The flag set beforehand at 4 must be cleared
    // too, and the list given as the default is not taken.
    SetDefaultInheritChara(outside, PALETTE_CHARA, INHERIT_COMMON, 3, bbFlags, m_Context);
    EXPECT_EQ(outside.m_cInheritSrc, 0);
    EXPECT_EQ(outside.m_sInheritIndex, 0);
    EXPECT_EQ(outside.m_bbInherit, cVector<unsigned char>(37, 0));
    EXPECT_EQ(outside.m_strName, "自分");

    // Source 0 keeps the index and takes the flags, and copies nothing.
    cEdChara none = Occupied<cEdChara>(1, "自分");
    SetDefaultInheritChara(none, PALETTE_CHARA, INHERIT_NONE, 2, bbFlags, m_Context);
    EXPECT_EQ(none.m_cInheritSrc, 0);
    EXPECT_EQ(none.m_sInheritIndex, 2);
    EXPECT_EQ(none.m_bbInherit, bbFlags);
    EXPECT_EQ(none.m_strName, "自分");

    // A flag set of another size replaces the entry's; only the debug box hears of it.
    cEdBlock block = Occupied<cEdBlock>(1);
    Common().m_vBlock.resize(2);
    // The block has 11 groups but 5 flags are given, and the list of 5 is stored as it is.
    SetDefaultInheritBlock(block, PALETTE_BLOCK, INHERIT_COMMON, 1, cVector<unsigned char>(5, 1), m_Context);
    EXPECT_EQ(block.m_bbInherit.size(), 5u);
    // Exactly one notice also means that the three character calls above raised none, not even the
    // one with an index outside the palette.
    ASSERT_EQ(s_vNotices.size(), 1u);
    EXPECT_EQ(s_vNotices[0].m_nKind, NOTICE_DEBUG);
    EXPECT_EQ(s_vNotices[0].m_strText,
              "lpData->m_bbInherit.size() != DefInheritCheck.size()\nデフォルトの継承設定がおかしい？");
}

TEST_F(PaletteEntryTest, TruncatedEntriesReadSafely)
{
    cEdChara chara = Occupied<cEdChara>(3, "名前");
    chara.m_vCond.resize(2);
    chara.m_vFlow.resize(1);
    // Conditions, a flow and a command with five values make the cuts fall inside nested lists as
    // well as among plain members.
    chara.m_vFlow[0].m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_JUMP, {1, 2, 3, 4, 5}));
    SaveAtVersion(chara, "whole.dat", 779);
    const std::string strWhole = ReadBytes("whole.dat");
    // The loop stops one byte short of the whole file, because a complete file is not damaged and
    // would fail the check.
    for (size_t nLength = 4; nLength < strWhole.size(); ++nLength)
    {
        WriteBytes("cut.dat", strWhole.substr(0, nLength));
        cEdChara read;
        FILE* fp = OpenRecordFile("cut.dat");
        // Read is called directly so that the file is still open when its damage state is asked
        // for; closing comes last.
        read.Read(fp);
        EXPECT_TRUE(IsRecordFileDamaged(fp)) << nLength;
        CloseRecordFile(fp);
    }
}

} // namespace
