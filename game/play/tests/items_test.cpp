// Item pick-up and the reaped deaths as scenarios on small scenes: the three take types, what a
// taken item shows, plays and runs, an item command that ends the pass, an item replaced in the
// storage of one taken before, and the kills whose results begin the stage end.
#include "game/files/globals.h"
#include "game/play/items.h"
#include "game/play/tests/support/contact_fixture.h"
#include "project/command.h"
#include "project/flow.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

constexpr int kTakeOnce = 0;
constexpr int kTakeEveryTouch = 1;
constexpr int kTakeNever = 2;
constexpr int kItemStageClear = 2;
constexpr int kDbSoundBase = 16;
constexpr int kPlayerDeathSound = 8;
constexpr int kItemsKillSound = 9;

bool Has(const std::vector<int>& v, int n)
{
    return std::find(v.begin(), v.end(), n) != v.end();
}

class cItemsTest : public playtest::cContactTest
{
protected:
    void SetUp() override
    {
        cContactTest::SetUp();
        g_SystemData.m_nDeathEffectByCmd = 0;
        m_pPlayer = &Player(4, 0);
        ItemBoxOnBlockBox(*m_pPlayer);
        m_nHitItem = AddFlow(*m_pPlayer, FLOWTRIGGER_HIT_ITEM);
    }
    void TearDown() override
    {
        g_StageItems.clear();
        g_SystemData.m_nDeathEffectByCmd = 0;
        cContactTest::TearDown();
    }

    static void ItemBoxOnBlockBox(cPlayerChara& player)
    {
        player.m_ItemBox.m_dLeft = player.m_dX;
        player.m_ItemBox.m_dTop = player.m_dY;
        player.m_ItemBox.m_dRight = player.m_dRight;
        player.m_ItemBox.m_dBottom = player.m_dBottom;
    }

    // An active item lying over the player (or nDx dots beside it), with its own sound to tell that
    // it was taken.
    cActState& Item(int nTakeType, int nSound, double dDx = 0.0)
    {
        cActState item;
        item.m_nId = m_nNextItemId++;
        item.m_bActive = 1;
        item.m_Item.m_sGraphic = 1;
        item.m_Item.m_cTakeType = static_cast<unsigned char>(nTakeType);
        item.m_Item.m_sSound = static_cast<short>(nSound);
        item.m_dX = m_pPlayer->m_dX + 4 + dDx;
        item.m_dY = m_pPlayer->m_dY + 4;
        item.m_dRight = item.m_dX + 15;
        item.m_dBottom = item.m_dY + 15;
        g_StageItems.push_back(item);
        return g_StageItems.back();
    }

    // Which of the item sounds were played since the last call.
    std::vector<int> TakenSounds()
    {
        std::vector<int> taken;
        for (const int n : TakeSounds())
            if (n > kDbSoundBase)
                taken.push_back(n - kDbSoundBase);
        return taken;
    }

    static cEdCmd StageClearCmd()
    {
        cEdCmd cmd;
        cmd.m_cFamily = 1;
        cmd.m_cType = kItemStageClear;
        cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
        cmd.m_vnParam.At(0) = 3;
        return cmd;
    }

    cPlayerChara* m_pPlayer = nullptr;
    int m_nHitItem = 0;
    int m_nNextItemId = 500;
};

TEST_F(cItemsTest, TakeTypesOverTouchesAndLeaving)
{
    Item(kTakeOnce, 1);
    cActState& every = Item(kTakeEveryTouch, 2);
    Item(kTakeNever, 3);

    // First touch: both takeable items taken, the once-item gone, the never-item untouched.
    EXPECT_EQ(Scene().ProcessItems(*m_pPlayer), 0);
    EXPECT_EQ(TakenSounds(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Started(*m_pPlayer, m_nHitItem));
    EXPECT_EQ(g_StageItems.size(), 2u);
    EXPECT_EQ(m_pPlayer->m_Touched, std::unordered_set<int32_t>{every.m_nId});

    // Standing on it: touched again (trigger 8), but not taken again.
    ResetFlows(*m_pPlayer);
    EXPECT_EQ(Scene().ProcessItems(*m_pPlayer), 0);
    EXPECT_TRUE(TakenSounds().empty());
    EXPECT_TRUE(Started(*m_pPlayer, m_nHitItem));

    // Stepping off forgets it; the next touch takes it again.
    m_pPlayer->m_ItemBox.m_dLeft += 200;
    m_pPlayer->m_ItemBox.m_dRight += 200;
    ResetFlows(*m_pPlayer);
    EXPECT_EQ(Scene().ProcessItems(*m_pPlayer), 0);
    EXPECT_FALSE(Started(*m_pPlayer, m_nHitItem));
    EXPECT_TRUE(m_pPlayer->m_Touched.empty());
    ItemBoxOnBlockBox(*m_pPlayer);
    EXPECT_EQ(Scene().ProcessItems(*m_pPlayer), 0);
    EXPECT_EQ(TakenSounds(), std::vector<int>{2});
    EXPECT_EQ(g_StageItems.size(), 2u);
}

TEST_F(cItemsTest, ItemsNotInPlayAreSkippedWithoutTrigger)
{
    cActState& inactive = Item(kTakeOnce, 1);
    inactive.m_bActive = 0;
    cActState& carried = Item(kTakeOnce, 2);
    carried.m_bPresent = 1;
    Item(kTakeOnce, 3, 100.0); // beside the player, not touching

    EXPECT_EQ(Scene().ProcessItems(*m_pPlayer), 0);
    EXPECT_TRUE(TakenSounds().empty());
    EXPECT_FALSE(Started(*m_pPlayer, m_nHitItem));
    EXPECT_EQ(g_StageItems.size(), 3u);
}

TEST_F(cItemsTest, RunItemCommandsShowsPlaysAndRefuses)
{
    cActState& item = Item(kTakeOnce, 4);
    item.m_Item.m_bShowOnTake = 1;
    item.m_Item.m_cGraphicKind = 1;
    item.m_Item.m_sGraphic = 7;
    const size_t nWins = Scene().m_MsgWins.size();
    EXPECT_EQ(RunItemCommands(&item, *m_pPlayer), 0);
    ASSERT_EQ(Scene().m_MsgWins.size(), nWins + 1);
    EXPECT_EQ(Scene().m_MsgWins.back().m_nAnchorId, m_pPlayer->m_nId);
    EXPECT_EQ(TakenSounds(), std::vector<int>{4});

    // No sound 0, no pop-up without the option; nothing at all for what cannot be taken.
    item.m_Item.m_bShowOnTake = 0;
    item.m_Item.m_sSound = 0;
    EXPECT_EQ(RunItemCommands(&item, *m_pPlayer), 0);
    EXPECT_EQ(Scene().m_MsgWins.size(), nWins + 1);
    EXPECT_TRUE(TakeSounds().empty());
    item.m_Item.m_sSound = 4;
    item.m_Item.m_bShowOnTake = 1;
    item.m_Item.m_vCmd.push_back(StageClearCmd());
    EXPECT_EQ(RunItemCommands(nullptr, *m_pPlayer), 0);
    item.m_Item.m_cTakeType = kTakeNever;
    EXPECT_EQ(RunItemCommands(&item, *m_pPlayer), 0);
    item.m_Item.m_cTakeType = kTakeOnce;
    item.m_bActive = 0;
    EXPECT_EQ(RunItemCommands(&item, *m_pPlayer), 0);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(Scene().m_MsgWins.size(), nWins + 1);

    // The command list's result is the result.
    item.m_bActive = 1;
    EXPECT_EQ(RunItemCommands(&item, *m_pPlayer), 1);
}

TEST_F(cItemsTest, AnItemThatClearsTheStageEndsThePass)
{
    for (const int nTakeType : {kTakeOnce, kTakeEveryTouch})
    {
        g_StageItems.clear();
        m_pPlayer->m_Touched.clear();
        cActState& clear = Item(nTakeType, 1);
        clear.m_Item.m_vCmd.push_back(StageClearCmd());
        Item(kTakeOnce, 2);
        EXPECT_EQ(Scene().ProcessItems(*m_pPlayer), 1) << nTakeType;
        EXPECT_EQ(TakenSounds(), std::vector<int>{1}) << nTakeType;
        // The clearing item goes when it is a once-item; the one after it is left for later.
        EXPECT_EQ(g_StageItems.size(), nTakeType == kTakeOnce ? 1u : 2u) << nTakeType;
        EXPECT_EQ(g_StageItems.back().m_Item.m_sSound, 2) << nTakeType;
    }
}

TEST_F(cItemsTest, ANewItemInAnOldItemsStorageIsNotTakenForIt)
{
    cActState* pOld = &Item(kTakeEveryTouch, 1);
    EXPECT_EQ(Scene().ProcessItems(*m_pPlayer), 0);
    EXPECT_EQ(TakenSounds(), std::vector<int>{1});
    const int nOldId = pOld->m_nId;

    // The old item goes without being left; a new one, very likely in the same node storage, comes.
    g_StageItems.clear();
    cActState* pNew = &Item(kTakeEveryTouch, 2);
    ASSERT_NE(pNew->m_nId, nOldId);
    EXPECT_EQ(Scene().ProcessItems(*m_pPlayer), 0);
    EXPECT_EQ(TakenSounds(), std::vector<int>{2});
}

TEST_F(cItemsTest, KillCharaAndEndByResult)
{
    // A computer character: its death, no stage end.
    cStageChara& enemy = Chara(6, 1);
    EXPECT_EQ(Scene().KillCharaAndEnd(enemy), 0);
    EXPECT_TRUE(enemy.m_bDead);
    EXPECT_NE(Scene().m_nState, 4);

    // The player: the death sound and player 1's death; with a clear pending the stage end begins.
    EXPECT_EQ(Scene().KillCharaAndEnd(*m_pPlayer), 2);
    EXPECT_TRUE(Has(TakeSounds(), kPlayerDeathSound));
    EXPECT_NE(Scene().m_nState, 4);

    Scene().m_nResult = 1;
    EXPECT_EQ(Scene().KillCharaAndEnd(*m_pPlayer), 2);
    EXPECT_EQ(Scene().m_nState, 4);
    Scene().m_nResult = 0;
}

TEST_F(cItemsTest, ReapHpDeathsVanishingAndDyingCharacters)
{
    for (const int bDeathEffect : {0, 1})
    {
        g_SystemData.m_nDeathEffectByCmd = bDeathEffect;
        g_StageCharas.clear();
        Scene().m_FactionCharas.At(1).clear();
        cStageChara& gone = Chara(2, 1);
        gone.m_bVanish = 1;
        cStageChara& dying = Chara(3, 1);
        dying.m_nHP = 0;
        cStageChara& alive = Chara(5, 1);
        TakeSounds();

        EXPECT_EQ(Scene().ReapHpDeaths(), 0) << bDeathEffect;
        const auto& faction = Scene().m_FactionCharas.At(1);
        // With the death effect the dying character stays for its death display and is heard.
        const size_t nLeft = bDeathEffect ? 2u : 1u;
        EXPECT_EQ(g_StageCharas.size(), nLeft) << bDeathEffect;
        EXPECT_EQ(faction.size(), nLeft) << bDeathEffect;
        EXPECT_EQ(faction.front(), bDeathEffect ? &dying : &alive) << bDeathEffect;
        EXPECT_EQ(Has(TakeSounds(), kItemsKillSound), bDeathEffect != 0) << bDeathEffect;

        // A second reap does not kill the dying one again.
        EXPECT_EQ(Scene().ReapHpDeaths(), 0) << bDeathEffect;
        EXPECT_FALSE(Has(TakeSounds(), kItemsKillSound)) << bDeathEffect;
        EXPECT_EQ(g_StageCharas.size(), nLeft) << bDeathEffect;
    }
}

TEST_F(cItemsTest, ReapHpDeathsEndsTheFrameOnThePlayersDeath)
{
    cStageChara& dying = Chara(3, 1);
    dying.m_nHP = 0;
    m_pPlayer->m_nHP = 0;
    EXPECT_EQ(Scene().ReapHpDeaths(), 1);
    EXPECT_TRUE(Has(TakeSounds(), kPlayerDeathSound));
    // The frame ended before the characters were looked at.
    EXPECT_FALSE(dying.m_bDead);
    EXPECT_EQ(g_StageCharas.size(), 1u);
}

} // namespace

namespace
{

// The items that reach player 1 without a pick-up: the one a shot carries and the one a dying
// character carries. An item whose commands clear the stage shows that they ran and what came of it.
TEST_F(cItemsTest, AShotsItemAndADyingCharactersItemRunTheirCommands)
{
    cEdItem entry;
    entry.SetDefault();
    entry.m_sGraphic = 1;
    entry.m_sSound = 3;
    entry.m_vCmd.push_back(StageClearCmd());
    g_LoadedStage.m_vItemPalette.assign(2, cEdItem());
    g_LoadedStage.m_vItemPalette.At(1) = entry;

    cStageChara& enemy = Chara(8, 2);
    cShotObj& shot = ShotAt(enemy, nullptr, 1, 0);
    shot.m_Shot.m_cItemPalette = 2;
    shot.m_Shot.m_sItem = 1;
    EXPECT_EQ(Scene().ProcessContacts(), 1) << "the item's stage clear ends the pass";
    EXPECT_EQ(TakenSounds(), std::vector<int>{3});
    EXPECT_EQ(g_LoadedStage.m_vItemPalette.At(1).m_vCmd.size(), 1u) << "the palette entry is untouched";

    // An item that does not exist gives nothing.
    shot.m_HitList.clear();
    shot.m_bSpent = 0;
    shot.m_Shot.m_sItem = 5;
    Scene().m_nResult = 0;
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_TRUE(TakenSounds().empty());

    // A dying character's item: its stage clear keeps the character alive and linked.
    cStageChara& carrier = Chara(12, 2);
    carrier.HeldItem().Assign(0, entry, 1);
    EXPECT_EQ(carrier.Die(), 1);
    EXPECT_EQ(carrier.m_bDead, 0);
    EXPECT_EQ(TakenSounds(), std::vector<int>{3});
    // An empty item gives nothing: the death goes on.
    cStageChara& other = Chara(14, 2);
    Scene().m_nResult = 0;
    EXPECT_EQ(other.Die(), 0);
    EXPECT_EQ(other.m_bDead, 1);
}

} // namespace
