// The frame digest of the replay check: every field it must watch changes it and is named by the
// difference, and its file gives back every frame as it was.
#include "game/play/tests/support/frame_digest.h"

#include "game/files/globals.h"
#include "game/play/tests/support/play_fixture.h"
#include "testsupport/temp_folder.h"

#include <wincrt.h>

#include <cmath>
#include <functional>

namespace playtest
{
namespace
{

// The fixture gives the digest at least one of each object it names: a player, two stage
// characters, a shot and an item. The ids 5 and 9 set here come back in the expected names
// shot[0]#5 and item[0]#9, so changing an id or the order of adding breaks the strings in the
// tests.
class cFrameDigestTest : public cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        // The progress is global and outlives a test. A score of 100 left by an earlier run would
        // make the change that sets it to 100 no change at all.
        g_Progress.Reset();
        cCharaSpec spec;
        spec.m_nColumn = 3;
        spec.m_nRow = 17;
        AddPlayer(spec);
        spec.m_nColumn = 12;
        m_pChara = &AddStageChara(spec);
        // The spec is reused, so this second character differs from the first only in its column.
        // The test of changed places needs two characters to swap.
        spec.m_nColumn = 14;
        AddStageChara(spec);
        cShotObj shot;
        shot.m_nId = 5;
        shot.m_bShot = 1;
        shot.m_dX = 400.0;
        m_pShot = &AddShot(Scene().m_Shots, shot);
        cActState item;
        item.m_nId = 9;
        item.m_dX = 500.0;
        g_StageItems.push_back(item);
        // A fixed seed puts the random state at the same point for every test.
        win_srand(4242);
    }
    void TearDown() override
    {
        Scene().m_Shots.clear();
        // The items are a global list too, and one left behind would turn up in the next test's
        // digests.
        g_StageItems.clear();
        g_Progress.Reset();
        cPlaySceneTest::TearDown();
    }

    // Both pointers lead to objects owned by the lists and are good until TearDown clears them.
    cStageChara* m_pChara = nullptr;
    cShotObj* m_pShot = nullptr;
};

struct cChange
{
    const char* m_pszField; // the name the difference must give
    // Players, items, progress and the random state are reached through globals, so just the
    // scene, the first stage character and the shot are passed in.
    std::function<void(cGameScene&, cStageChara&, cShotObj&)> m_Change;
};

// The changes pile up and none is undone: each pass takes a new digest before its own change. A
// new row must therefore alter the value that the rows above it have left.
TEST_F(cFrameDigestTest, EveryWatchedFieldChangesTheDigestAndIsNamed)
{
    // Some values are chosen to be hard to see. -0.0 compares equal to 0.0, and nextafter moves y
    // by the smallest step a double has, so a comparison by value or by rounded text would miss
    // them.
    const cChange changes[] = {
        {"player[0]#1.x", [](cGameScene&, cStageChara&, cShotObj&) { g_PlayerCharas[0].m_dX += 1e-9; }},
        {"player[0]#1.vy", [](cGameScene&, cStageChara&, cShotObj&) { g_PlayerCharas[0].m_dVY = -0.0; }},
        {"player[0]#1.hp", [](cGameScene&, cStageChara&, cShotObj&) { g_PlayerCharas[0].m_nHP -= 1; }},
        {"player[0]#1.sp", [](cGameScene&, cStageChara&, cShotObj&) { g_PlayerCharas[0].m_nSP += 1; }},
        {"player[0]#1.jump_hold",
         [](cGameScene&, cStageChara&, cShotObj&) { g_PlayerCharas[0].m_nJumpHold = 3; }},
        {"chara[0]#2.y",
         [](cGameScene&, cStageChara& c, cShotObj&) { c.m_dY = std::nextafter(c.m_dY, 1e9); }},
        {"chara[0]#2.inertia_x", [](cGameScene&, cStageChara& c, cShotObj&) { c.m_dInertiaX = 0.25; }},
        {"chara[0]#2.force_vy", [](cGameScene&, cStageChara& c, cShotObj&) { c.m_dForceVY = 2.0; }},
        {"chara[0]#2.dead", [](cGameScene&, cStageChara& c, cShotObj&) { c.m_bDead = 1; }},
        {"chara[0]#2.faces_right", [](cGameScene&, cStageChara& c, cShotObj&) { c.m_bRight ^= 1; }},
        {"chara[0]#2.anime", [](cGameScene&, cStageChara& c, cShotObj&) { c.m_Anime.Set(3, true); }},
        {"chara[0]#2.vars", [](cGameScene&, cStageChara& c, cShotObj&) { c.m_Vars.At(8) += 1; }},
        {"shot[0]#5.x", [](cGameScene&, cStageChara&, cShotObj& s) { s.m_dX = 401.0; }},
        {"shot[0]#5.shot_vx", [](cGameScene&, cStageChara&, cShotObj& s) { s.m_dShotVX = 3.0; }},
        {"shot[0]#5.life_left", [](cGameScene&, cStageChara&, cShotObj& s) { s.m_nLifeLeft = 7; }},
        {"item[0]#9.active",
         [](cGameScene&, cStageChara&, cShotObj&) { g_StageItems.front().m_bActive = 1; }},
        {"scene.state", [](cGameScene& g, cStageChara&, cShotObj&) { g.m_nState = 2; }},
        {"scene.result", [](cGameScene& g, cStageChara&, cShotObj&) { g.m_nResult = 1; }},
        {"scene.sub_steps", [](cGameScene& g, cStageChara&, cShotObj&) { g.m_nSubStepCount += 1; }},
        {"scene.time_left", [](cGameScene& g, cStageChara&, cShotObj&) { g.m_nTimeLeft -= 1; }},
        {"scene.play_time", [](cGameScene& g, cStageChara&, cShotObj&) { g.m_nPlayTime += 1; }},
        {"scene.scroll_x", [](cGameScene& g, cStageChara&, cShotObj&) { g.m_ScrollX.m_dPos += 0.5; }},
        {"scene.stage_vars", [](cGameScene& g, cStageChara&, cShotObj&) { g.m_StageVars.At(999) = 1; }},
        {"progress.stage_score",
         [](cGameScene&, cStageChara&, cShotObj&) { g_Progress.m_nStageScore = 100; }},
        {"progress.score", [](cGameScene&, cStageChara&, cShotObj&) { g_Progress.m_nScore = 100; }},
        {"progress.lives", [](cGameScene&, cStageChara&, cShotObj&) { g_Progress.m_nLives -= 1; }},
        {"progress.total3", [](cGameScene&, cStageChara&, cShotObj&) { g_Progress.m_nResultTotal[3] = 8; }},
        {"random.state", [](cGameScene&, cStageChara&, cShotObj&) { win_rand(); }},
    };
    for (const cChange& c : changes)
    {
        SCOPED_TRACE(c.m_pszField);
        const cFrameDigest before = TakeFrameDigest(Scene());
        // Two digests in a row must agree first, or a difference found after the change could come
        // from the digest itself, for example from a random number drawn while taking it.
        EXPECT_EQ(DescribeDifference(before, TakeFrameDigest(Scene())), "")
            << "taking a digest changes nothing";
        c.m_Change(Scene(), *m_pChara, *m_pShot);
        const std::string strDiff = DescribeDifference(before, TakeFrameDigest(Scene()));
        // The field name is the text before the first colon. If no difference was found, find
        // gives npos and substr gives the empty string, so the check fails without throwing.
        EXPECT_EQ(strDiff.substr(0, strDiff.find(':')), c.m_pszField) << strDiff;
        // The next change is measured from here.
    }
}

TEST_F(cFrameDigestTest, ObjectsComingGoingOrChangingPlaceAreDifferences)
{
    const cFrameDigest before = TakeFrameDigest(Scene());
    // The two characters change places in their list: both names move.
    g_StageCharas.splice(g_StageCharas.end(), g_StageCharas, g_StageCharas.begin());
    const cFrameDigest swapped = TakeFrameDigest(Scene());
    // rfind with position 0 tests for a prefix. The swap leaves the number of characters as it
    // was, so the first difference must lie outside the scene fields.
    EXPECT_EQ(DescribeDifference(before, swapped).rfind("scene.", 0), std::string::npos);
    EXPECT_NE(DescribeDifference(before, swapped), "");

    g_StageItems.clear();
    const std::string strGone = DescribeDifference(swapped, TakeFrameDigest(Scene()));
    EXPECT_EQ(strGone.rfind("scene.items", 0), 0u) << strGone;
    // The first argument is what is expected and the second what is found, so turning them round
    // reads as one item too many.
    EXPECT_EQ(DescribeDifference(TakeFrameDigest(Scene()), swapped), "scene.items: 0x0 expected, 0x1 found");
    // A field that only the second digest has is named too.
    cFrameDigest more = TakeFrameDigest(Scene());
    more.Add("extra", 1);
    EXPECT_EQ(DescribeDifference(TakeFrameDigest(Scene()), more), "extra is not expected");
}

TEST_F(cFrameDigestTest, TheFirstDifferingFrameIsNamed)
{
    // Within a frame, want is taken before the change and got after it. The new speed stays, so
    // frame 4 has it in both lists and frame 3 alone differs.
    std::vector<cFrameDigest> want, got;
    for (int i = 0; i < 5; ++i)
    {
        Scene().m_nFrame = i;
        want.push_back(TakeFrameDigest(Scene()));
        if (i == 3)
            g_PlayerCharas[0].m_dVX = 0.5;
        got.push_back(TakeFrameDigest(Scene()));
    }
    EXPECT_EQ(DescribeFirstDifference(want, want), "");
    // Values are shown as the bits of the double: 0.5 has the exponent field 0x3fe and an empty
    // mantissa, which gives 0x3fe0000000000000.
    EXPECT_EQ(DescribeFirstDifference(want, got),
              "frame 3: player[0]#1.vx: 0x0 expected, 0x3fe0000000000000 found");
    // The four frames left are equal, so the missing one at index 4 is what gets reported.
    got = want;
    got.pop_back();
    EXPECT_EQ(DescribeFirstDifference(want, got), "frame 4: missing (5 frames expected, 4 found)");
}

class cDigestFileTest : public cFrameDigestTest
{
protected:
    void SetUp() override
    {
        cFrameDigestTest::SetUp();
        m_strFolder = MakeTempFolder();
        // With an empty folder name, Path would give "/digests.txt", a file at the root of the
        // file system.
        ASSERT_FALSE(m_strFolder.empty());
    }
    void TearDown() override
    {
        RemoveFolder(m_strFolder);
        cFrameDigestTest::TearDown();
    }
    std::string Path(const char* pszName) const { return m_strFolder + "/" + pszName; }

    std::string m_strFolder;
};

// The number of objects varies between frames: the item is gone from frame 2 on and a second shot
// is there from frame 4 on.
TEST_F(cDigestFileTest, FramesComeBackWholeWithObjectsComingAndGoing)
{
    std::vector<cFrameDigest> frames;
    for (int i = 0; i < 6; ++i)
    {
        Scene().m_nFrame = i;
        g_PlayerCharas[0].m_dX += 0.1;
        if (i == 2)
            g_StageItems.clear();
        if (i == 4)
        {
            cShotObj shot;
            shot.m_nId = 6;
            // NaN is unequal even to itself, so this shot matches after reading only if its bits
            // are compared.
            shot.m_dShotVX = std::nan("");
            AddShot(Scene().m_Shots, shot);
        }
        win_rand();
        frames.push_back(TakeFrameDigest(Scene()));
    }
    const std::string strPath = Path("digests.txt");
    ASSERT_TRUE(WriteDigestFile(strPath, frames));
    std::vector<cFrameDigest> read;
    ASSERT_TRUE(ReadDigestFile(strPath, read));
    EXPECT_EQ(DescribeFirstDifference(frames, read), "");

    // A file of another form, or cut inside a line, is refused.
    std::FILE* fp = std::fopen(strPath.c_str(), "ab");
    ASSERT_NE(fp, nullptr);
    std::fputs("frame 9\n", fp);
    std::fclose(fp);
    // The six good frames are still in front of the added line, so a bad end must make the whole
    // read fail.
    EXPECT_FALSE(ReadDigestFile(strPath, read));
    EXPECT_FALSE(ReadDigestFile(Path("none.txt"), read));
}

} // namespace
} // namespace playtest
