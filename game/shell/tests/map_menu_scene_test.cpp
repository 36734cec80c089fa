// The world-map menu on the null host: its entries from the system data, saving into a slot (and into
// a folder that cannot be written), the auto-save switch with and without a slot, and the way back to
// the map or to the title.
#include "game/shell/map_menu_scene.h"
#include "game/shell/tests/support/map_fixture.h"

#include "testsupport/dialog_script.h"

#include <filesystem>

namespace
{

using maptest::cMapSceneTest;

enum
{
    KIND_SAVE,
    KIND_AUTO_SAVE,
    KIND_BACK,
    KIND_TO_TITLE
};

class MapMenuSceneTest : public cMapSceneTest
{
protected:
    void TearDown() override
    {
        m_pScene.reset();
        cMapSceneTest::TearDown();
    }
    cSaveScene& Start()
    {
        m_pScene = std::make_unique<cSaveScene>();
        EXPECT_TRUE(RunToState(*m_pScene, cSaveScene::STATE_MENU));
        return *m_pScene;
    }
    // The menu's row of the entry kind (all four entries shown) confirmed; the frame after it runs the
    // entry's first step.
    void Choose(int nKind)
    {
        g_Cursor.Current().m_nY = nKind;
        Press(*m_pScene, 0, kButtonConfirm);
    }
    static bool SlotFile(int nSlot)
    {
        char szName[64];
        std::snprintf(szName, sizeof szName, "user_data/story/Story%02d.dat", nSlot + 1);
        return std::filesystem::exists(szName);
    }
    std::unique_ptr<cSaveScene> m_pScene;
};

TEST_F(MapMenuSceneTest, TheEntriesAreTheEnabledOnesOfAtMostFour)
{
    struct cCase
    {
        std::vector<int> m_vnEnabled;
        std::vector<int> m_vnKinds;
    };
    const cCase cases[] = {
        {{1, 1, 1, 1}, {0, 1, 2, 3}},
        {{0, 1, 0, 1}, {1, 3}},
        {{0, 0, 0, 0}, {0}},
        // A longer list than the menu has states for: its first four entries only.
        {{0, 1, 1, 1, 1, 1}, {1, 2, 3}},
        {{}, {0}},
    };
    for (const cCase& c : cases)
    {
        g_SystemData.m_vMapMenu.resize(c.m_vnEnabled.size());
        for (size_t i = 0; i < c.m_vnEnabled.size(); ++i)
            g_SystemData.m_vMapMenu.At(static_cast<int>(i)) = cCmd(c.m_vnEnabled[i], "x");
        cSaveScene scene;
        scene.Update();
        std::vector<int> kinds;
        for (int i = 0; i < scene.ItemCount(); ++i)
            kinds.push_back(scene.ItemKind(i));
        EXPECT_EQ(c.m_vnKinds, kinds);
    }
}

TEST_F(MapMenuSceneTest, SavingIntoASlotMakesItTheAutoSaveSlot)
{
    cSaveScene& scene = Start();
    Choose(KIND_SAVE);
    EXPECT_EQ(cSaveScene::STATE_SAVE_SLOT, scene.State());
    // No slot yet: the list opens on the first slot.
    EXPECT_EQ(0, g_Cursor.Current().m_nY);
    EXPECT_EQ(0, scene.SlotTop());
    Press(scene, INPUT_DOWN);
    Press(scene, INPUT_DOWN);
    Press(scene, 0, kButtonConfirm);
    // The confirmation opens on "やっぱりやめる": confirming it saves nothing.
    EXPECT_EQ(1, g_Cursor.Current().m_nY);
    Press(scene, 0, kButtonConfirm);
    EXPECT_FALSE(SlotFile(2));
    EXPECT_EQ(2, g_Cursor.Current().m_nY) << "back on the slot";
    Press(scene, 0, kButtonConfirm);
    Press(scene, INPUT_UP);
    Press(scene, 0, kButtonConfirm);
    EXPECT_EQ(5, LastSound());
    EXPECT_TRUE(SlotFile(2));
    EXPECT_EQ(2, g_Progress.m_nSaveSlot);
    EXPECT_EQ(1, g_SlotList.At(2).m_nUsed);
    // The slot file holds the slot number it was saved as.
    cSaveRecord saved;
    ASSERT_EQ(1, saved.LoadSlot(2));
    EXPECT_EQ(2, saved.m_nSaveSlot);

    // Back to the menu; the list opens on the auto-save slot next time.
    Press(scene, 0, kButtonCancel);
    EXPECT_EQ(cSaveScene::STATE_MENU, scene.State());
    EXPECT_EQ(0, g_Cursor.Depth());
    Choose(KIND_SAVE);
    EXPECT_EQ(2, g_Cursor.Current().m_nY);
    EXPECT_EQ(2, scene.SlotTop());
}

TEST_F(MapMenuSceneTest, ASaveThatCannotBeWrittenKeepsTheAutoSaveSlot)
{
    g_Progress.m_nSaveSlot = 5;
    std::filesystem::create_directories("user_data/story/Story02.dat.tmp");
    cSaveScene& scene = Start();
    Choose(KIND_SAVE);
    EXPECT_EQ(5, g_Cursor.Current().m_nY);
    for (int i = 0; i < 4; ++i)
        Press(scene, INPUT_UP);
    EXPECT_EQ(1, g_Cursor.Current().m_nY);
    Press(scene, 0, kButtonConfirm);
    Press(scene, INPUT_UP);
    {
        cErrorBoxAnswer answer;
        Frame(scene, 0, kButtonConfirm);
        EXPECT_EQ(1u, answer.m_vTexts.size());
    }
    EXPECT_EQ(3, LastSound());
    EXPECT_EQ(5, g_Progress.m_nSaveSlot);
    EXPECT_FALSE(SlotFile(1));
    EXPECT_EQ(0, g_SlotList.At(1).m_nUsed);
    EXPECT_EQ(cSaveScene::STATE_SAVE_SLOT, scene.State());
}

TEST_F(MapMenuSceneTest, AutoSaveBeforeAnySaveShowsTheNoticeAndSavesNothing)
{
    for (int nSlot : {-1, 99, 1000})
    {
        g_Progress.m_nSaveSlot = nSlot;
        cSaveScene& scene = Start();
        Choose(KIND_AUTO_SAVE);
        EXPECT_EQ(cSaveScene::STATE_AUTO_SAVE, scene.State());
        EXPECT_EQ(2, scene.Step()) << nSlot;
        Press(scene, 0, kButtonConfirm);
        EXPECT_EQ(cSaveScene::STATE_MENU, scene.State());
        EXPECT_EQ(0, g_Progress.m_nAutoSave);
        EXPECT_TRUE(std::filesystem::is_empty("user_data/story"));
    }
    EXPECT_EQ(0, cLogCapture::CloseRequests());
}

TEST_F(MapMenuSceneTest, AutoSaveOnWritesTheSlotAtOnceAndKeepsTheChoiceWhenTheWriteFails)
{
    g_Progress.m_nSaveSlot = 4;
    cSaveScene& scene = Start();
    Choose(KIND_AUTO_SAVE);
    EXPECT_EQ(1, scene.Step());
    EXPECT_EQ(1, g_Cursor.Current().m_nY) << "off: the cursor on OFF";
    Press(scene, INPUT_UP);
    Press(scene, 0, kButtonConfirm);
    EXPECT_EQ(1, g_Progress.m_nAutoSave);
    EXPECT_TRUE(SlotFile(4));
    EXPECT_EQ(cSaveScene::STATE_MENU, scene.State());

    // Off again; then on with a slot that cannot be written: the switch stays on.
    Choose(KIND_AUTO_SAVE);
    EXPECT_EQ(0, g_Cursor.Current().m_nY);
    Press(scene, INPUT_DOWN);
    Press(scene, 0, kButtonConfirm);
    EXPECT_EQ(0, g_Progress.m_nAutoSave);

    g_Progress.m_nSaveSlot = 6;
    std::filesystem::create_directories("user_data/story/Story07.dat.tmp");
    Choose(KIND_AUTO_SAVE);
    Press(scene, INPUT_UP);
    {
        cErrorBoxAnswer answer;
        Frame(scene, 0, kButtonConfirm);
        EXPECT_EQ(1u, answer.m_vTexts.size());
    }
    EXPECT_EQ(1, g_Progress.m_nAutoSave);
    EXPECT_FALSE(SlotFile(6));
}

TEST_F(MapMenuSceneTest, TheTitleConfirmationStartsOnStayAndTheMenuEndsBackInStateMinusOne)
{
    cSaveScene& scene = Start();
    Choose(KIND_TO_TITLE);
    EXPECT_EQ(cSaveScene::STATE_TO_TITLE, scene.State());
    EXPECT_EQ(1, g_Cursor.Current().m_nY);
    Press(scene, 0, kButtonConfirm);
    EXPECT_EQ(cSaveScene::STATE_MENU, scene.State());

    Choose(KIND_TO_TITLE);
    Press(scene, INPUT_UP);
    Frame(scene, 0, kButtonConfirm);
    EXPECT_EQ(cSaveScene::STATE_END, scene.State());
    EXPECT_EQ(SCENE_TITLE, g_GameMain.m_nRequestedScene);
    EXPECT_TRUE(RunToState(scene, -1));
    EXPECT_EQ(SCENE_TITLE, g_GameMain.m_nCurrentScene.load());
    EXPECT_EQ(SCENE_MAP_MENU, g_GameMain.m_nSceneLeft.load());
    // A kept object starts again with Init.
    EXPECT_TRUE(RunToState(scene, cSaveScene::STATE_MENU));
}

TEST_F(MapMenuSceneTest, BackAndCancelReturnToTheMap)
{
    for (bool bCancel : {false, true})
    {
        cSaveScene& scene = Start();
        if (bCancel)
            Frame(scene, 0, kButtonCancel);
        else
            Choose(KIND_BACK);
        EXPECT_EQ(bCancel ? 2 : 1, LastSound());
        if (bCancel)
            Frame(scene);
        EXPECT_EQ(cSaveScene::STATE_END, scene.State());
        EXPECT_EQ(SCENE_WORLD_MAP, g_GameMain.m_nRequestedScene);
        EXPECT_TRUE(RunToState(scene, -1));
        EXPECT_EQ(SCENE_WORLD_MAP, g_GameMain.m_nCurrentScene.load());
        g_GameMain.m_nCurrentScene = 0;
    }
}

} // namespace
