// Firing a volley: the direction resolution, the aim angle, each formation's first positions,
// steps and velocities as one table over a fractional scroll position, the clone loop's
// increments and mirroring, and the spread's random draws in their order.
#include "game/play/shot_fire.h"

#include "common/path_helpers.h"
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/command.h"

#include <wincrt.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Cuts towards zero, as the expected positions do after each step. Cutting once at the end could
// give another dot: the steps of the down-left row below lose a fraction twice.
double TruncD(double dValue)
{
    return std::trunc(dValue);
}

TEST(ShotDirection, StoredDirectionsResolveAgainstTheFacing)
{
    struct Case
    {
        int m_nStored, m_bRight, m_nInput, m_nDir;
    };
    // Stored 0 and 1 mean forward and backward, 4 and 5 up and down as seen facing left and
    // swapped facing right; 2, 3 and 6 to 11 stand for themselves. Stored 12 asks the input: 1 and
    // 2 give 2 and 3, 3 to 8 give 6 to 11, and 0 or 9 falls back to forward.
    const Case cases[] = {
        {0, 0, 0, 2},  {0, 1, 0, 3},   {1, 0, 0, 3},   {1, 1, 0, 2},   {2, 1, 0, 2},  {3, 0, 0, 3},
        {4, 0, 0, 6},  {4, 1, 0, 7},   {5, 0, 0, 7},   {5, 1, 0, 6},   {6, 1, 0, 6},  {7, 0, 0, 7},
        {8, 1, 0, 8},  {9, 0, 0, 9},   {10, 0, 0, 10}, {11, 1, 0, 11}, {12, 0, 0, 2}, {12, 1, 0, 3},
        {12, 1, 9, 3}, {12, 0, 1, 2},  {12, 0, 2, 3},  {12, 1, 3, 6},  {12, 0, 4, 7}, {12, 0, 5, 8},
        {12, 0, 6, 9}, {12, 0, 7, 10}, {12, 1, 8, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveShotDir(c.m_nStored, c.m_bRight, c.m_nInput), c.m_nDir)
            << c.m_nStored << " " << c.m_bRight << " " << c.m_nInput;
    // Angles start at left and turn over up: 0 is left, 90 up, 180 right, 270 down. The
    // facing-dependent values 0, 1, 4 and 5 have no angle of their own and give 0, so a direction
    // must be resolved before it is looked up.
    const int angles[12] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225};
    for (int d = 0; d < 12; ++d)
    {
        EXPECT_EQ(ShotBaseAngle(d), angles[d]);
        EXPECT_EQ(ShotBaseAngleD(d), angles[d]);
    }
    // One past the last direction gives 0 and does not read beyond the table.
    EXPECT_EQ(ShotBaseAngle(12), 0);
}

class ShotFireTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        Prepare();
    }
    void TearDown() override
    {
        // The formation table switches this global per case; resetting it here also covers a test
        // that an assertion ended early.
        g_SystemData.m_nCompat554 = 0;
        cPlaySceneTest::TearDown();
    }
    // A firer of 32 x 32 at screen (200, 150), not refreshed by the volley (player-controlled), and
    // the view at (400.6, 350.3).
    void Prepare()
    {
        m_Cmd.m_cType = kCmdShot;
        // The instance only points at the command, so both live in the fixture for as long as the
        // shots are fired.
        m_Inst.m_pCmd = &m_Cmd;
        playtest::cCharaSpec spec;
        spec.m_nColumn = 8;
        spec.m_nRow = 4;
        spec.m_nControl = 0;
        m_pFirer = &AddStageChara(spec);
        Screen(*m_pFirer, 200, 150);
        // The fractions are dropped before a place is worked out: the firer's centre is 400 + 200
        // + 16 = 616 across and 350 + 150 + 16 = 516 down. The expected positions in the tables
        // start from these two numbers.
        Scene().m_ScrollX.m_dPos = 400.6;
        Scene().m_ScrollY.m_dPos = 350.3;
    }
    // Sets the screen rectangle directly, whatever stage cell the character was added in. Right
    // and bottom are the last dots inside, hence 31 for a size of 32.
    static void Screen(cChara& chara, int nL, int nT)
    {
        chara.m_nGraphW = chara.m_nGraphH = 32;
        chara.m_rcScreen = RECT{nL, nT, nL + 31, nT + 31};
    }
    // One row of x, y, vx and vy per shot in list order, which is the firing order. Velocities are
    // rounded to six decimals; positions are left as they are and compared exactly.
    std::vector<std::vector<double>> Fired()
    {
        std::vector<std::vector<double>> v;
        for (const cShotObj& s : Scene().m_Shots)
            v.push_back(
                {s.m_dX, s.m_dY, std::round(s.m_dShotVX * 1e6) / 1e6, std::round(s.m_dShotVY * 1e6) / 1e6});
        return v;
    }

    cEdCmd m_Cmd;
    cCmdInst m_Inst;
    cChara* m_pFirer = nullptr;
};

TEST_F(ShotFireTest, AimAngleToTheTargetCentre)
{
    cEdShot rec;
    // The record names a slot of the firer's target list, here slot 2, not a character. While the
    // slot is empty the angle comes from the facing alone.
    rec.m_cAimTarget = 2;
    cShotSpawn spawn;
    spawn.m_dSpeed = 3.0;
    // No target: straight ahead.
    m_pFirer->m_bRight = 0;
    EXPECT_EQ(AimAngle(0, 0, *m_pFirer, rec, spawn), 0);
    m_pFirer->m_bRight = 1;
    EXPECT_EQ(AimAngle(0, 0, *m_pFirer, rec, spawn), 180);

    playtest::cCharaSpec spec;
    spec.m_nColumn = 20;
    cStageChara& q = AddStageChara(spec);
    Screen(q, 300, 100); // its centre in stage dots: (400 + 316, 350 + 116)
    m_pFirer->m_Targets.At(2) = &q;
    // A target is linked both ways: the firer's slot holds the character, and the character holds
    // the firer with the slot number.
    q.m_BackLinks.push_back(cCharaLink{m_pFirer, 2});
    struct Case
    {
        int x, y, nAngle;
    };
    // The centre aimed at is (716, 466). From (616, 465) it lies 100 right and 1 down, which is
    // 180.57 degrees; with the half added and the fraction cut that gives 181. From (616, 467) it
    // is 179.43 and gives 179. Exactly left comes out as 360, not 0.
    const Case cases[] = {
        {616, 466, 180}, {816, 466, 360}, {716, 566, 90},  {716, 366, 270},
        {616, 366, 225}, {816, 566, 45},  {616, 465, 181}, {616, 467, 179}, // truncated after adding a half
    };
    for (const Case& c : cases)
        EXPECT_EQ(AimAngle(c.x, c.y, *m_pFirer, rec, spawn), c.nAngle) << c.x << "," << c.y;
    // Plain aiming leaves the speed in the context alone; only leading a target rewrites it, as
    // the next test shows.
    EXPECT_EQ(spawn.m_dSpeed, 3.0);
}

TEST_F(ShotFireTest, AimAngleLeadsATargetThatMovesWithTheAutomaticScroll)
{
    playtest::cStageSpec stage;
    stage.m_nAutoSpeedX = 20;
    MakeStage(stage);
    // The fixture's firer belongs to the stage made in SetUp, so after MakeStage the firer and the
    // view have to be made again.
    Prepare();
    // Without a moving scroll there would be nothing to lead, and the checks below would mean
    // nothing.
    ASSERT_TRUE(Scene().m_ScrollX.IsMoving());
    playtest::cCharaSpec spec;
    spec.m_nColumn = 20;
    cStageChara& q = AddStageChara(spec);
    Screen(q, 300, 100);
    m_pFirer->m_Targets.At(0) = &q;
    q.m_BackLinks.push_back(cCharaLink{m_pFirer, 0});
    cEdShot rec;
    rec.m_sSpeed = 30;
    cShotSpawn spawn;
    spawn.m_dSpeed = 3.0;

    // Standing still against the view, the target is straight up; the shot leads it.
    q.m_bScrollSync = 0;
    EXPECT_EQ(AimAngle(716, 566, *m_pFirer, rec, spawn), 90);
    EXPECT_EQ(spawn.m_dSpeed, 3.0);
    // The context's speed becomes the one that meets the target, from the record's speed.
    q.m_bScrollSync = 1;
    // A speed that differs from the record's 30 tenths. Reading 3.0 afterwards proves that the
    // result was worked out from the record and not from this value.
    spawn.m_dSpeed = 7.0;
    const int nLead = AimAngle(716, 566, *m_pFirer, rec, spawn);
    // Up is 90 and right is 180, so an angle between them points ahead of a target that the scroll
    // carries to the right.
    EXPECT_GT(nLead, 90);
    EXPECT_LT(nLead, 180);
    EXPECT_NEAR(spawn.m_dSpeed, 3.0, 1e-9);
    // A shot that moves with the scroll aims plainly.
    rec.m_bSyncScroll = 1;
    // Put back to 3.0 so that the check below can tell whether the plain aim touched it.
    spawn.m_dSpeed = 3.0;
    EXPECT_EQ(AimAngle(716, 566, *m_pFirer, rec, spawn), 90);
    EXPECT_EQ(spawn.m_dSpeed, 3.0);
}

// A shot of 16 dots against the firer's centre (616, 516) stands at x 632 on the right (616 + 16)
// and 585 on the left (616 - 16 - 16 + 1). It stands at y 484 above, 532 below, and at (608, 508)
// when centred. The one dot extra on the left comes from the firer's inclusive edge.
TEST_F(ShotFireTest, FormationsPlaceTheirShots)
{
    // Cosine of 45 degrees. Diagonally up-right, x is 616 + 24 * d - 8 = 624.97 and y is 516 - 23
    // * d - 8 = 491.7, cut to (624, 491); the reach is 24 to the right or down and 23 to the left
    // or up.
    const double d = 0.7071067811865476;
    struct Case
    {
        const char* m_pszName;
        int m_nFormation, m_nDir, m_bRight, m_nCount, m_nScale;
        // For the lines the first parameter is the gap in blocks of 16, so 1 puts 16-dot shots 32
        // apart. For the spread it is the angle between neighbours, for the surround the distance
        // in blocks, so 6 is 96 dots. In the lightning it is the gap along the travel and the
        // second parameter is the number of rows.
        int m_nP1, m_nP2, m_nP3, m_nBase;
        // With the flag set the lightning ignores its gap: the second column stands at 416 and not
        // at 432.
        int m_bCompat;
        std::vector<std::vector<double>> m_Shots; // x, y, vx, vy per sub-step (N = 2)
    };
    // Speeds are stored in tenths per frame: 30 is 3.0 a frame, and two sub-steps make 1.5 each.
    const double v = 1.5; // 30 tenths per frame
    // An even spread has no shot straight ahead: four shots 30 degrees apart leave at -45, -15, 15
    // and 45 around the direction, three at -30, 0 and 30. The burst divides the full circle by
    // the count, so four go left, up, right and down. The surround starts 96 dots out and flies
    // inwards. Lightning and surround based on a target fire nothing when there is none.
    const Case cases[] = {
        {"line A right",
         0,
         3,
         0,
         3,
         1,
         1,
         0,
         0,
         0,
         0,
         {{632, 476, v, 0}, {632, 508, v, 0}, {632, 540, v, 0}}},
        {"line A forward, facing left", 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, {{585, 508, -v, 0}}},
        {"line A forward, facing right", 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, {{632, 508, v, 0}}},
        {"line A up, scale 2", 0, 6, 0, 2, 2, 0, 0, 0, 0, 0, {{584, 468, 0, -v}, {616, 468, 0, -v}}},
        {"line A down", 0, 7, 0, 1, 1, 0, 0, 0, 0, 0, {{608, 532, 0, v}}},
        {"line A up-right", 0, 10, 0, 1, 1, 0, 0, 0, 0, 0, {{624, 491, v * d, -v * d}}},
        {"line A down-left, two",
         0,
         9,
         0,
         2,
         1,
         1,
         0,
         0,
         0,
         0,
         {{TruncD(TruncD(616 + (1 - 16 - 8) * d - 8) - d * 16), TruncD(TruncD(516 + 24 * d - 8) - d * 16),
           -v * d, v * d},
          {TruncD(TruncD(616 + (1 - 16 - 8) * d - 8) - d * 16) + TruncD(32 * d),
           TruncD(TruncD(516 + 24 * d - 8) - d * 16) + TruncD(32 * d), -v * d, v * d}}},
        {"line B left", 1, 2, 0, 2, 1, 1, 0, 0, 0, 0, {{585, 516, -v, 0}, {585, 484, -v, 0}}},
        {"line B up, facing right", 1, 6, 1, 1, 1, 0, 0, 0, 0, 0, {{632, 516, 0, -v}}},
        {"spread of 3",
         2,
         3,
         0,
         3,
         1,
         30,
         0,
         0,
         0,
         0,
         {{632, 508, v * std::cos(30 * M_PI / 180), -v * 0.5},
          {632, 508, v, 0},
          {632, 508, v * std::cos(30 * M_PI / 180), v * 0.5}}},
        {"spread of 4",
         2,
         2,
         0,
         4,
         1,
         30,
         0,
         0,
         0,
         0,
         {{585, 508, -v * std::cos(-45 * M_PI / 180), v * std::sin(45 * M_PI / 180)},
          {585, 508, -v * std::cos(15 * M_PI / 180), v * std::sin(15 * M_PI / 180)},
          {585, 508, -v * std::cos(15 * M_PI / 180), -v * std::sin(15 * M_PI / 180)},
          {585, 508, -v * std::cos(45 * M_PI / 180), -v * std::sin(45 * M_PI / 180)}}},
        {"lightning right, two rows",
         3,
         3,
         0,
         2,
         1,
         1,
         2,
         1,
         2,
         0,
         {{400, 500, v, 0}, {400, 516, v, 0}, {432, 500, v, 0}, {432, 516, v, 0}}},
        {"lightning, the old gap",
         3,
         3,
         0,
         2,
         1,
         1,
         2,
         1,
         2,
         1,
         {{400, 500, v, 0}, {400, 516, v, 0}, {416, 500, v, 0}, {416, 516, v, 0}}},
        {"lightning without a target", 3, 3, 0, 2, 1, 1, 1, 0, 0, 0, {}},
        {"burst of 4",
         4,
         2,
         0,
         4,
         1,
         0,
         0,
         0,
         0,
         0,
         {{608, 508, -v, 0}, {608, 508, 0, -v}, {608, 508, v, 0}, {608, 508, 0, v}}},
        {"surround of 4",
         5,
         2,
         0,
         4,
         1,
         6,
         0,
         0,
         2,
         0,
         {{704, 508, -v, 0}, {608, 604, 0, -v}, {513, 508, v, 0}, {608, 413, 0, v}}},
        {"surround without a target", 5, 2, 0, 4, 1, 6, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        // Shots have to leave through RemoveShot, which also takes them out of the characters'
        // link lists and the faction list. It returns the next node, so the loop never steps from
        // a removed one.
        auto it = Scene().m_Shots.begin();
        while (it != Scene().m_Shots.end())
            it = RemoveShot(Scene().m_Shots, it);
        g_SystemData.m_nCompat554 = c.m_bCompat;
        m_pFirer->m_bRight = c.m_bRight;
        cEdShot rec;
        rec.m_cFormation = static_cast<signed char>(c.m_nFormation);
        rec.m_cDir = static_cast<unsigned char>(c.m_nDir);
        rec.m_cCount = static_cast<signed char>(c.m_nCount);
        rec.m_cEnlarge = static_cast<signed char>(c.m_nScale);
        rec.m_asFormParam[0] = static_cast<short>(c.m_nP1);
        rec.m_asFormParam[1] = static_cast<short>(c.m_nP2);
        rec.m_asFormParam[2] = static_cast<short>(c.m_nP3);
        rec.m_cFormBase = static_cast<unsigned char>(c.m_nBase);
        rec.m_sSpeed = 30;
        FireShots(*m_pFirer, &m_Inst, rec);
        const std::vector<std::vector<double>> fired = Fired();
        // Must stop the test here, because the loop below indexes both lists by the same number.
        ASSERT_EQ(fired.size(), c.m_Shots.size());
        for (size_t i = 0; i < fired.size(); ++i)
        {
            // Positions can be compared exactly since they are cut to whole dots; the velocities
            // come from sines and cosines and need a tolerance.
            EXPECT_EQ(fired[i][0], c.m_Shots[i][0]) << i;
            EXPECT_EQ(fired[i][1], c.m_Shots[i][1]) << i;
            EXPECT_NEAR(fired[i][2], c.m_Shots[i][2], 1e-6) << i;
            EXPECT_NEAR(fired[i][3], c.m_Shots[i][3], 1e-6) << i;
        }
    }
}

// The placements that an angle changes, the diagonal lightning and the input direction.
TEST_F(ShotFireTest, AnglesInputAndDiagonalLightningPlaceTheirShots)
{
    const double d = 0.7071067811865476;
    const double v = 1.5;
    struct Case
    {
        const char* m_pszName;
        int m_nFormation, m_nDir, m_nCount, m_nP1, m_nP2, m_nP3;
        // The angle is added to that of the direction: direction 2 with 90 goes up, direction 3
        // with 360 still goes right, and direction 3 with 30 makes 210, right and down.
        int m_nAngle, m_bPosByAngle, m_nInput; // -1: no running flow
        std::vector<std::vector<double>> m_Shots;
    };
    const double c30 = std::cos(30 * M_PI / 180);
    // The line turned upwards is centred on 608 with its shots 32 apart, giving 592 and 624. In
    // the diagonal lightning, neighbours stand 16 * 0.7071 = 11.3 dots apart on each axis, cut to
    // 11: the two rows lie across the travel, (445, 355) and (456, 344), while the two shots of
    // one row follow along it.
    const Case cases[] = {
        // Against the firer's graphic at the angle: 90 puts the shot just above it.
        {"single above by angle", 2, 2, 1, 0, 0, 0, 90, 1, -1, {{608, 484, 0, -v}}},
        {"single right by angle", 2, 3, 1, 0, 0, 0, 360, 1, -1, {{632, 508, v, 0}}},
        // A line across the direction of travel, centred on that point.
        {"line A across, upwards", 0, 2, 2, 1, 0, 0, 90, 1, -1, {{592, 484, 0, -v}, {624, 484, 0, -v}}},
        // Without the flag the line keeps its place and only the velocity turns.
        {"line A turned", 0, 3, 1, 0, 0, 0, 30, 0, -1, {{632, 508, v * c30, v * 0.5}}},
        {"lightning down-right, two rows",
         3,
         11,
         1,
         0,
         2,
         1,
         0,
         0,
         -1,
         {{445, 355, v * d, v * d}, {456, 344, v * d, v * d}}},
        {"lightning up-left",
         3,
         8,
         2,
         0,
         1,
         0,
         0,
         0,
         -1,
         {{914, 814, -v * d, -v * d}, {903, 803, -v * d, -v * d}}},
        {"input up", 2, 12, 1, 0, 0, 0, 0, 0, 3, {{608, 484, 0, -v}}},
        {"input none: forward", 2, 12, 1, 0, 0, 0, 0, 0, 0, {{585, 508, -v, 0}}},
        {"no running flow: forward", 2, 12, 1, 0, 0, 0, 0, 0, -1, {{585, 508, -v, 0}}},
    };
    cFlowInst flow;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        auto it = Scene().m_Shots.begin();
        while (it != Scene().m_Shots.end())
            it = RemoveShot(Scene().m_Shots, it);
        flow.m_nInputDir = c.m_nInput;
        // The input direction is read through the scene's running flow. With no flow at all,
        // direction 12 must fall back to forward just as input 0 does.
        Scene().m_FlowContext.m_pFlow = c.m_nInput >= 0 ? &flow : nullptr;
        cEdShot rec;
        rec.m_cFormation = static_cast<signed char>(c.m_nFormation);
        rec.m_cDir = static_cast<unsigned char>(c.m_nDir);
        rec.m_cCount = static_cast<signed char>(c.m_nCount);
        rec.m_cEnlarge = 1;
        rec.m_asFormParam[0] = static_cast<short>(c.m_nP1);
        rec.m_asFormParam[1] = static_cast<short>(c.m_nP2);
        rec.m_asFormParam[2] = static_cast<short>(c.m_nP3);
        // Base 2 places the lightning without a target; with base 0 and an empty target slot it
        // would fire nothing, as the table above shows.
        rec.m_cFormBase = 2;
        rec.m_sAngle = static_cast<short>(c.m_nAngle);
        rec.m_bPosByAngle = static_cast<unsigned char>(c.m_bPosByAngle);
        rec.m_sSpeed = 30;
        FireShots(*m_pFirer, &m_Inst, rec);
        const std::vector<std::vector<double>> fired = Fired();
        ASSERT_EQ(fired.size(), c.m_Shots.size());
        for (size_t i = 0; i < fired.size(); ++i)
        {
            EXPECT_EQ(fired[i][0], c.m_Shots[i][0]) << i;
            EXPECT_EQ(fired[i][1], c.m_Shots[i][1]) << i;
            EXPECT_NEAR(fired[i][2], c.m_Shots[i][2], 1e-6) << i;
            EXPECT_NEAR(fired[i][3], c.m_Shots[i][3], 1e-6) << i;
        }
    }
    // The flow is a local of this test, so the scene must not keep a pointer to it.
    Scene().m_FlowContext.m_pFlow = nullptr;
}

TEST_F(ShotFireTest, ClonesAddTheirIncrementsAndMirror)
{
    cEdShot rec;
    rec.m_cFormation = 4; // one shot each from the centre
    rec.m_cDir = 2;
    rec.m_cCount = 1;
    // Two clones on top of the original make three shots, numbered 0 to 2, and each increment is
    // added once per clone.
    rec.m_cClones = 2;
    rec.m_sSpeed = 30;
    rec.m_sSpeedClone = 10;
    // The angles are 10, 30 and 50 facing left. Facing right with the mirrored turn they become
    // 350, 330 and 310: direction 2 stays left, and only the vertical part changes its sign.
    rec.m_sAngle = 10;
    rec.m_sAngleClone = 20;
    rec.m_sOffsetX = 2;
    rec.m_sOffsetXClone = 5;
    rec.m_sOffsetY = -1;
    // Flips the offset by the facing: 2, 7 and 12 to the right of the centre when facing left, the
    // same distances to the left when facing right.
    rec.m_bFlipX = 1;
    rec.m_bUseLife = 1;
    rec.m_sLife = 10;
    rec.m_sLifeClone = 5;
    for (int bRight = 0; bRight <= 1; ++bRight)
    {
        SCOPED_TRACE(bRight);
        auto it = Scene().m_Shots.begin();
        while (it != Scene().m_Shots.end())
            it = RemoveShot(Scene().m_Shots, it);
        m_pFirer->m_bRight = bRight;
        rec.m_bMirrorTurn = 1;
        FireShots(*m_pFirer, &m_Inst, rec);
        ASSERT_EQ(Scene().m_Shots.size(), 3u);
        int i = 0;
        for (const cShotObj& s : Scene().m_Shots)
        {
            const int nOfsX = (2 + 5 * i) * (bRight ? -1 : 1);
            EXPECT_EQ(s.m_dX, 608 + nOfsX);
            EXPECT_EQ(s.m_dY, 507); // the Y offset is not flipped
            const double a = bRight ? 360 - (10 + 20 * i) : 10 + 20 * i;
            // From 30 tenths plus 10 for each clone: 3.0, 4.0 and 5.0 per frame, halved for two
            // sub-steps.
            const double speed = (3.0 + i) / 2;
            EXPECT_NEAR(s.m_dShotVX, -std::cos(a * M_PI / 180) * speed, 1e-9);
            EXPECT_NEAR(s.m_dShotVY, -std::sin(a * M_PI / 180) * speed, 1e-9);
            // A tenth of a second is six frames of two sub-steps, so lifetimes of 10, 15 and 20
            // become 120, 180 and 240.
            EXPECT_EQ(s.m_nLifeLeft, (10 + 5 * i) * 12);
            EXPECT_EQ(s.m_sClone, i);
            ++i;
        }
    }
}

// Two shots take three draws, since one is also made after the last clone. The number and order of
// draws matter because everything random that follows depends on them.
TEST_F(ShotFireTest, SpreadDrawsOnceBeforeAndOnceAfterEveryClone)
{
    cEdShot rec;
    rec.m_cFormation = 4;
    rec.m_cDir = 2;
    rec.m_cCount = 1;
    rec.m_cClones = 1;
    rec.m_sSpeed = 20;
    rec.m_sSpread = 40;
    win_srand(1234);
    const int r0 = Random(-40, 40);
    const int r1 = Random(-40, 40);
    // Its value is not used by a shot, but the draw has to be made for the generator to stand
    // where the volley leaves it.
    Random(-40, 40);
    const int nNext = win_rand();
    // The same seed again, so that the volley repeats the sequence just recorded.
    win_srand(1234);
    FireShots(*m_pFirer, &m_Inst, rec);
    // Compared before anything else can draw a number. One draw too many or too few in the volley
    // would give a different value here.
    EXPECT_EQ(win_rand(), nNext);
    ASSERT_EQ(Scene().m_Shots.size(), 2u);
    // Each draw is taken as it comes and not added to the one before: the clone's angle is r1, not
    // r0 + r1.
    const double angles[2] = {static_cast<double>(r0), static_cast<double>(r1)};
    int i = 0;
    for (const cShotObj& s : Scene().m_Shots)
    {
        EXPECT_NEAR(s.m_dShotVX, -std::cos(angles[i] * M_PI / 180) * 1.0, 1e-9) << i;
        EXPECT_NEAR(s.m_dShotVY, -std::sin(angles[i] * M_PI / 180) * 1.0, 1e-9) << i;
        ++i;
    }
}

} // namespace
