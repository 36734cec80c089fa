// The presentation commands on the play scene: both tables reaching the bodies, the display
// positions, effect sizes, pictures in their three parallel lists with replacement by ID, the memory
// choice on both back ends and the load failure, and the background layer numbers.
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/flow_runtime.h"
#include "game/play/tests/support/play_fixture.h"
#include "game/shell/ini_settings.h"
#include "project/command.h"
#include "project/database.h"
#include "project/stage.h"
#include "common/main_window.h"
#include "game/shell/dialog_requests.h"
#include "testsupport/dialog_script.h"

#include <string>

namespace
{

// Builds a command for either table. Values that are not given stay zero, so {0} for an effect
// means number 0 and zeros for the rest.
cEdCmd Cmd(int nFamily, int nType, cVector<int> params)
{
    cEdCmd cmd;
    cmd.m_cFamily = static_cast<unsigned char>(nFamily);
    cmd.m_cType = static_cast<unsigned char>(nType);
    // The count is asked for only once the family and type are set, because the parameter count
    // has to be the one for this command.
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    // Bounded on both sides: values beyond the command's own count are dropped, and a short list
    // leaves the tail at zero.
    for (int i = 0; i < params.Count() && i < cmd.m_vnParam.Count(); ++i)
        cmd.m_vnParam.At(i) = params.At(i);
    return cmd;
}

// Filled by RecordSounds in order of arrival. The sound test clears it before its first command,
// so it holds that test's requests only.
std::vector<WPARAM> g_SoundRequests;

// Keeps each sound request's wParam. Everything else must reach DefWindowProcA, since a window
// whose creation messages are answered with 0 is not created.
LRESULT CALLBACK RecordSounds(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_GAME_SOUND)
    {
        g_SoundRequests.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// What the pause loop in the test saw when it ran: the wait it was given and what was shown.
struct cPausePeek
{
    // Tells a command that did not pause (0) from one that started the loop once (1).
    int m_nRuns = 0;
    cSceneWait m_Wait;
    std::vector<int> m_Pictures; // number x 1000 + ID (999 without)
    size_t m_nEffects = 0;
    // Set as the loop's last act, so a command that returned without waiting would leave it false.
    bool m_bEnded = false;
};
cPausePeek g_Peek;

// Takes the pause loop's place through g_PauseLoopProc and receives the scene as its argument. It
// copies what the scene holds during the pause, since a pausing picture is gone again by the time
// its command returns.
unsigned PeekPauseLoop(void* lpArg)
{
    const cGameScene& scene = *static_cast<const cGameScene*>(lpArg);
    ++g_Peek.m_nRuns;
    g_Peek.m_Wait = scene.m_Wait;
    g_Peek.m_Pictures.clear();
    for (const cPictureWin& win : scene.m_Pictures)
        g_Peek.m_Pictures.push_back(win.m_nNo * 1000 + (win.m_bHasId ? win.m_nPicId : 999));
    g_Peek.m_nEffects = scene.m_Effects.size();
    // The delay keeps the loop running long enough that a command which fails to wait returns
    // while m_bEnded is still false.
    Sleep(20);
    g_Peek.m_bEnded = true;
    return 1;
}

// Saves the globals these tests change, puts PeekPauseLoop in place of the real pause loop and
// restores everything afterwards, so no test sees another's database, layers or stretch setting.
class cPresentTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        m_SavedDb = g_Database;
        m_SavedLayers = g_LoadedStage.m_vScrollLayer;
        m_nSavedStretch = g_IniSettings.m_nDD_VideoStretch;
        m_pOldPauseLoop = g_PauseLoopProc;
        g_PauseLoopProc = PeekPauseLoop;
        // Starts each test with zero runs; a test with several pauses resets it again itself.
        g_Peek = cPausePeek();
    }
    void TearDown() override
    {
        // The surfaces go while the list still holds their data; once the list is cleared there is
        // nothing left to release them through.
        for (DDSURFACEDATA& sd : g_PictureSurfaces)
            DDReleaseSurface(&sd);
        g_PictureSurfaces.clear();
        g_PictureDescs.clear();
        Scene().m_Pictures.clear();
        Scene().m_Effects.clear();
        // The context may point at a flow owned by a test's character, so it must not outlive the
        // test.
        Scene().m_FlowContext = cFlowContext();
        g_Database = m_SavedDb;
        g_LoadedStage.m_vScrollLayer = m_SavedLayers;
        g_IniSettings.m_nDD_VideoStretch = m_nSavedStretch;
        g_PauseLoopProc = m_pOldPauseLoop;
        // Comes after the picture surfaces are released, because they belong to the drawing system
        // that ends here.
        DDRelease();
        cPlaySceneTest::TearDown();
    }

    // Runs the command through the character table, as a flow does.
    static void RunChara(cChara& chara, cEdCmd& cmd)
    {
        // The instance lives for this one call and only points at the caller's command. The type
        // indexes the character table directly, so only family 0 commands belong here; item
        // commands go through ItemCmdExecTable.
        cCmdInst inst;
        inst.m_pCmd = &cmd;
        CharaCmdExecTable[cmd.m_cType](&chara, &inst);
    }

    // Starts drawing with Direct3D at 32 bits or without it at 16. The desktop's refresh rate and
    // depth are set before DDInit so that the start finds them in place.
    void StartDrawing(bool bDirect3D)
    {
        PlatformTest_SetDesktopRefreshRate(60);
        if (!bDirect3D)
            PlatformTest_SetDesktopDepth(16);
        ASSERT_TRUE(DDInit(bDirect3D ? 1 : 0, m_Env.Window(), 640, 480, bDirect3D ? 32 : 16, 1, 1, 1, 60, 1,
                           g_Surfaces, g_GraphicTable, GRAPHIC_SLOT_COUNT));
    }
    // A database picture list whose entry n is "pN.bmp", w x h dots.
    static void WritePictures(int nCount, int w, int h)
    {
        // One entry more than there are pictures: numbers count from 1, and number 0 in a picture
        // command erases instead of naming an entry.
        g_Database.m_vPicture.resize(nCount + 1);
        for (int n = 1; n <= nCount; ++n)
        {
            const std::string strName = "p" + std::to_string(n) + ".bmp";
            drawtest::WriteFile(
                strName,
                drawtest::BmpBytes(w, h, 24, std::vector<DWORD>(static_cast<size_t>(w) * h, 0x123456), {}));
            g_Database.m_vPicture.At(n).m_strPath = strName;
        }
    }
    // Picture command: number, screen centre, scale, until the stage ends, with an ID when nId >= 0.
    static cEdCmd Picture(int nNo, int nId, int nScale = 100)
    {
        // By index: 0 is the number, 7 the scale, 8 the time kind, 9 the time in tenths of a
        // second, 10 the pause flag, 12 whether an ID is given and 13 the ID. The 10 tenths count
        // only with time kind 2, where they make 60 frames. A negative nId clears the flag and
        // stores 0.
        return Cmd(0, CMD_PICTURE, {nNo, 0, 0, 0, 0, 0, 0, nScale, 1, 10, 0, 0, nId >= 0, nId < 0 ? 0 : nId});
    }
    // Uses the same coding as the pause loop's list, so the two can be compared: 1005 is picture 1
    // with ID 5, and 2999 is picture 2 without an ID.
    std::vector<int> PictureNumbers()
    {
        std::vector<int> v;
        for (const cPictureWin& win : Scene().m_Pictures)
            v.push_back(win.m_nNo * 1000 + (win.m_bHasId ? win.m_nPicId : 999));
        return v;
    }
    // Checks that the surface, description and picture lists have equal length and that each
    // description names the file of the picture at the same position. A replacement or removal
    // that touched the wrong position in one list would show here.
    void ExpectListsParallel()
    {
        // The counts are asserted first because the loop below moves the description iterator
        // along with the pictures and would run past the end of a shorter list.
        ASSERT_EQ(g_PictureSurfaces.Count(), Scene().m_Pictures.Count());
        ASSERT_EQ(g_PictureDescs.Count(), Scene().m_Pictures.Count());
        auto itDesc = g_PictureDescs.begin();
        for (const cPictureWin& win : Scene().m_Pictures)
        {
            EXPECT_STREQ(itDesc->m_szFileName, g_Database.m_vPicture.At(win.m_nNo).m_strPath.c_str());
            ++itDesc;
        }
    }

    drawtest::cDrawEnvironment m_Env;
    cDatabase m_SavedDb;
    cVector<cScrollLayer> m_SavedLayers;
    int m_nSavedStretch = 0;
    cThread::Proc m_pOldPauseLoop = nullptr;
};

// Runs the same two commands through the character table and then the item table, with a different
// graphic number each time so that the second pass cannot succeed on the first pass's result.
TEST_F(cPresentTest, BothTablesReachTheGraphicAndBackgroundBodies)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    g_LoadedStage.m_vScrollLayer.assign(2, cScrollLayer());
    g_LoadedStage.m_vScrollLayer.At(1).m_nShowAtStart = 0;
    for (int nFamily : {0, 1})
    {
        // These commands' item types lie 15 below their character types, so the shift turns one
        // constant into the index for either table.
        const int nShift = nFamily == 1 ? 15 : 0;
        cEdCmd graphic = Cmd(nFamily, CMD_GRAPHIC - nShift, {2, 17 + nFamily, -5});
        cEdCmd background = Cmd(nFamily, CMD_BACKGROUND - nShift, {2, 2});
        if (nFamily == 0)
        {
            RunChara(chara, graphic);
            RunChara(chara, background);
        }
        else
        {
            ItemCmdExecTable[graphic.m_cType](chara, graphic);
            ItemCmdExecTable[background.m_cType](chara, background);
        }
        EXPECT_EQ(chara.m_nGraphicKind, 2);
        EXPECT_EQ(chara.m_nGraphic, 17 + nFamily);
        EXPECT_EQ(chara.m_Entry.m_sGraphic, 17 + nFamily);
        EXPECT_EQ(chara.m_Entry.m_sGraphicOffset, -5);
        // Number 2 is layer index 1, and action 2 toggles. It starts at 0, the character command
        // makes it 1 and the item command makes it 0 again, which is 1 - nFamily.
        EXPECT_EQ(g_LoadedStage.m_vScrollLayer.At(1).m_nShowAtStart, 1 - nFamily)
            << "toggled once per family";
    }
}

TEST_F(cPresentTest, BackgroundNumbersCountFromOneToTheLayerCount)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    g_LoadedStage.m_vScrollLayer.assign(8, cScrollLayer());
    struct
    {
        // Action 0 shows, 1 hides and 2 toggles. A layer of -1 means no layer may change. For
        // example {8, 1, 1, 7, 0} starts all layers at 1, hides number 8 and expects only index 7
        // to be 0.
        int m_nNumber, m_nAction, m_nBefore, m_nLayer, m_nAfter;
    } const cases[] = {
        {1, 0, 0, 0, 1}, {8, 1, 1, 7, 0},  {3, 2, 1, 2, 0},
        {3, 2, 0, 2, 1}, {9, 0, 0, -1, 0}, {0, 0, 0, -1, 0},
    };
    for (const auto& c : cases)
    {
        for (cScrollLayer& layer : g_LoadedStage.m_vScrollLayer)
            layer.m_nShowAtStart = c.m_nBefore;
        cEdCmd cmd = Cmd(0, CMD_BACKGROUND, {c.m_nNumber, c.m_nAction});
        RunChara(chara, cmd);
        // Checks all eight layers, so a write to a neighbouring layer or from the out-of-range
        // numbers 0 and 9 is caught too.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(g_LoadedStage.m_vScrollLayer.At(i).m_nShowAtStart,
                      i == c.m_nLayer ? c.m_nAfter : c.m_nBefore)
                << "number " << c.m_nNumber << " layer " << i;
    }
}

// The item is 15 x 9 with offset (3, -2). Kinds 0 to 2 centre it, taking off the whole-number
// halves 7 and 4; kinds 3 and 4 put its top left on tile (4, 6) without centring.
TEST_F(cPresentTest, DisplayKindsPlaceTheTopLeft)
{
    SetUpScrollAxes(0, 0);
    Scene().m_ScrollX.m_dPos = 100.5;
    Scene().m_ScrollY.m_dPos = 40.0;
    cPlayerChara& player = AddPlayer({.m_nColumn = 2, .m_nRow = 5, .m_nControl = 0});
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    chara.m_rcScreen = RECT{50, 60, 81, 91};
    // The graphic's size differs from the screen rectangle's 31 x 31 on purpose: half of 33 is 16
    // while half of 31 is 15, so the expected Y of 60 + 16 + 40 - 4 - 2 = 110 holds only if the
    // graphic's height is used.
    chara.m_nGraphW = 31;
    chara.m_nGraphH = 33;
    player.m_rcScreen = RECT{200, 100, 231, 131};
    // Again one more than the rectangle's 31, so a centre of 200 + 16 comes from the graphic's
    // width and not from the rectangle.
    player.m_nGraphW = 32;
    player.m_nGraphH = 32;
    // Kind 4 counts its tiles from the map's edge, so the margin is added in tiles and the scroll
    // position plays no part. Kind 3 is the opposite: scroll position plus tiles, 100.5 + 128 + 3
    // = 231.5.
    const int nMargin = Scene().m_ScrollX.m_nMargin;
    struct
    {
        int m_nKind;
        double m_dX, m_dY;
    } const cases[] = {
        {0, 100.5 + 320 - 7 + 3, 40 + 240 - 4 - 2},
        {1, 50 + 15 + 100.5 - 7 + 3, 60 + 16 + 40 - 4 - 2},
        {2, 200 + 16 + 100.5 - 7 + 3, 100 + 16 + 40 - 4 - 2},
        {3, 100.5 + 4 * 32 + 3, 40 + 6 * 32 - 2},
        {4, (4 + nMargin) * 32.0 + 3, (6 + Scene().m_ScrollY.m_nMargin) * 32.0 - 2},
        {7, 100.5 + 320 - 7 + 3, 40 + 240 - 4 - 2}, // unknown kinds place as the screen centre
        {-1, 100.5 + 320 - 7 + 3, 40 + 240 - 4 - 2},
    };
    for (const auto& c : cases)
    {
        // No case expects -1, so an output that is left unwritten fails the comparison.
        double dX = -1, dY = -1;
        PlaceByDisplayKind(&dX, &dY, 15, 9, chara, c.m_nKind, 4, 6, 3, -2);
        EXPECT_DOUBLE_EQ(dX, c.m_dX) << "kind " << c.m_nKind;
        EXPECT_DOUBLE_EQ(dY, c.m_dY) << "kind " << c.m_nKind;
    }
}

// Index 6 is the scale in percent. At 150 the 31 x 21 effect becomes 46.5 x 31.5 and is rounded to
// 47 x 32; at 10 the width 3.1 becomes 3.
TEST_F(cPresentTest, EffectsAreScaledAppendedAndClearedByEffectZero)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    g_Database.m_vEffect.resize(3);
    g_Database.m_vEffect.At(2).m_nWidth = 31;
    g_Database.m_vEffect.At(2).m_nHeight = 21;
    cEdCmd cmd = Cmd(0, CMD_EFFECT, {2, 0, 0, 0, 0, 0, 150, 0});
    RunChara(chara, cmd);
    cmd.m_vnParam.At(6) = 10;
    RunChara(chara, cmd);
    ASSERT_EQ(Scene().m_Effects.size(), 2u);
    EXPECT_EQ(Scene().m_Effects.front().m_nW, 47) << "46.5 rounds away from zero";
    EXPECT_EQ(Scene().m_Effects.front().m_nH, 32) << "31.5 rounds away from zero";
    EXPECT_EQ(Scene().m_Effects.back().m_nW, 3);
    EXPECT_EQ(Scene().m_Effects.front().m_nNo, 2);

    // The same valid command is used, so only the quit flag can keep the list at two.
    Scene().m_bQuit = 1;
    RunChara(chara, cmd);
    EXPECT_EQ(Scene().m_Effects.size(), 2u) << "nothing starts while the window closes";
    Scene().m_bQuit = 0;

    // Effect number 0 takes away all running effects instead of adding one.
    cEdCmd erase = Cmd(0, CMD_EFFECT, {0});
    RunChara(chara, erase);
    EXPECT_TRUE(Scene().m_Effects.empty());

    // The command still names effect 2, which now lies outside the list, and must add nothing.
    g_Database.m_vEffect.clear();
    RunChara(chara, cmd);
    EXPECT_TRUE(Scene().m_Effects.empty()) << "an empty effect list has no entry to show";
}

TEST_F(cPresentTest, APausingEffectHoldsTheGameForAllItsFramesAndStays)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    g_Database.m_vEffect.resize(2);
    cEdEffect& effect = g_Database.m_vEffect.At(1);
    effect.m_nWidth = effect.m_nHeight = 16;
    // The frame times add up to 1 + 2 + 1 = 4 tenths of a second. At 6 frames a tenth the pause is
    // 24 frames.
    for (int nTenths : {1, 2, 1})
    {
        cEdEffectFrame frame;
        frame.m_nTime = nTenths;
        effect.m_vFrame.push_back(frame);
    }
    cEdCmd plain = Cmd(0, CMD_EFFECT, {1, 0, 0, 0, 0, 0, 100, 0});
    RunChara(chara, plain);
    EXPECT_EQ(g_Peek.m_nRuns, 0) << "without its pause flag the game goes on";

    // Filled with 5s so that any field the command fails to set shows up in the copy the loop
    // takes.
    Scene().m_Wait = cSceneWait{5, 5, 5, 5, 5};
    // Differs from the plain command only in the last parameter, the pause flag.
    cEdCmd pausing = Cmd(0, CMD_EFFECT, {1, 0, 0, 0, 0, 0, 100, 1});
    RunChara(chara, pausing);
    EXPECT_TRUE(g_Peek.m_bEnded) << "the command returns after the pause loop";
    EXPECT_EQ(g_Peek.m_nRuns, 1);
    const cSceneWait& w = g_Peek.m_Wait;
    EXPECT_EQ(w.m_nKind, 2);
    EXPECT_EQ(w.m_nDelay + w.m_bKeyWait + w.m_nExtra, 0);
    EXPECT_EQ(w.m_nFrames, 24) << "4 tenths of frames";
    // The plain effect is still in the list and the pausing one was added before the loop ran.
    EXPECT_EQ(g_Peek.m_nEffects, 2u);
    EXPECT_EQ(Scene().m_Effects.size(), 2u) << "the effect ends by itself";
}

// Each case starts from picture 1 with ID 5 and picture 2 without an ID, then shows picture 3 with
// the pause flag. The loop's copy gives the list during the pause and PictureNumbers gives it
// afterwards.
TEST_F(cPresentTest, APausingPictureHoldsTheGameAndIsRemovedAfterwards)
{
    StartDrawing(false);
    WritePictures(3, 40, 20);
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    struct cCase
    {
        int m_nTimeKind;
        int m_nId;
        std::vector<int> m_During;
        cSceneWait m_Wait;
        const char* m_pszWhat;
    };
    // Columns are the time kind, the ID, the pictures during the pause, the expected wait and a
    // label. Only time kind 2 runs on frames, 10 tenths giving 60; kinds 0 and 1 wait for the key
    // instead, since a pause until the stage's end could not finish.
    const cCase cases[] = {
        {0, -1, {1005, 2999, 3999}, {3, 0, 1, 0, 0}, "until the key, appended"},
        {2, -1, {1005, 2999, 3999}, {3, 0, 0, 60, 0}, "for a second"},
        {1, -1, {1005, 2999, 3999}, {3, 0, 1, 0, 0}, "until the stage ends: waits for the key"},
        {2, 5, {3005, 2999}, {3, 0, 0, 60, 0}, "replacing the ID's picture in place"},
    };
    for (const cCase& c : cases)
    {
        // The leading erase removes what the case before left behind, so each case begins with the
        // same two pictures.
        for (cEdCmd cmd : {Picture(0, -1), Picture(1, 5), Picture(2, -1)})
            RunChara(chara, cmd);
        // Reset per case so that the run count and m_bEnded belong to this case's pause alone.
        g_Peek = cPausePeek();
        Scene().m_Wait = cSceneWait{5, 5, 5, 5, 5};
        cEdCmd pausing = Picture(3, c.m_nId);
        pausing.m_vnParam.At(8) = c.m_nTimeKind;
        pausing.m_vnParam.At(10) = 1;
        RunChara(chara, pausing);
        EXPECT_TRUE(g_Peek.m_bEnded) << c.m_pszWhat;
        EXPECT_EQ(g_Peek.m_nRuns, 1) << c.m_pszWhat;
        EXPECT_EQ(g_Peek.m_Pictures, c.m_During) << c.m_pszWhat;
        const cSceneWait& w = g_Peek.m_Wait;
        EXPECT_EQ(w.m_nKind, c.m_Wait.m_nKind) << c.m_pszWhat;
        EXPECT_EQ(w.m_nDelay, 0) << c.m_pszWhat;
        EXPECT_EQ(w.m_bKeyWait, c.m_Wait.m_bKeyWait) << c.m_pszWhat;
        EXPECT_EQ(w.m_nFrames, c.m_Wait.m_nFrames) << c.m_pszWhat;
        std::vector<int> after = c.m_During;
        // Without an ID the pausing picture was appended and is the last one. With ID 5 it took
        // the first place, so the first goes, and the picture it replaced does not come back:
        // {3005, 2999} becomes {2999}.
        after.erase(c.m_nId < 0 ? after.end() - 1 : after.begin());
        EXPECT_EQ(PictureNumbers(), after) << c.m_pszWhat << ": the picture leaves after the wait";
        ExpectListsParallel();
    }
}

// The overlay's key is the current flow's m_nUid, or -1 when the command runs outside a flow.
// Table 0 holds pattern 7 and table 1 pattern 9, so the pattern tells which command made which
// overlay.
TEST_F(cPresentTest, AnimationOverlayCarriesTheCurrentFlowsKey)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    cEdFlow flow;
    flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
    flow.m_vCmd.push_back(Cmd(0, CMD_WAIT, {}));
    chara.m_Entry.m_vFlow.assign(1, flow);
    chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
    AnimFrameList frames(1);
    frames.At(0).m_nPattern = 7;
    frames.At(0).m_nTicks = 5;
    // The fixture does not save these tables, so the test keeps its own copy and puts it back at
    // the end.
    const cVector<AnimFrameList> saved = AnimeFrameTables;
    AnimeFrameTables.assign(2, frames);
    AnimeFrameTables.At(1).At(0).m_nPattern = 9;

    cEdCmd cmd = Cmd(0, 28, {1});
    RunChara(chara, cmd);
    // Stands in for the flow runner, which would make this flow current. The first command ran
    // before it and so gets the key -1.
    Scene().m_FlowContext.m_pFlow = &chara.m_Flows.At(0);
    cmd.m_vnParam.At(0) = 0;
    RunChara(chara, cmd);
    Scene().m_FlowContext = cFlowContext();
    ASSERT_EQ(chara.m_Overlays.size(), 2u);
    EXPECT_EQ(chara.m_Overlays.front().m_nKey, chara.m_Flows.At(0).m_nUid) << "the newest goes first";
    EXPECT_EQ(chara.m_Overlays.front().m_Anime.Current(), 7);
    EXPECT_EQ(chara.m_Overlays.back().m_nKey, -1) << "no flow is current";
    EXPECT_EQ(chara.m_Overlays.back().m_Anime.Current(), 9);

    // With no tables even animation 0 does not exist, so the command must leave the two overlays
    // as they are.
    AnimeFrameTables.clear();
    RunChara(chara, cmd);
    EXPECT_EQ(chara.m_Overlays.size(), 2u);
    AnimeFrameTables = saved;
}

TEST_F(cPresentTest, PicturesKeepThreeParallelListsAndReplaceByIdInPlace)
{
    StartDrawing(false);
    WritePictures(3, 40, 20);
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    // Each command is copied because RunChara takes a changeable reference and the elements of a
    // braced list are const.
    for (cEdCmd cmd : {Picture(1, 5), Picture(2, -1), Picture(3, 7)})
        RunChara(chara, cmd);
    EXPECT_EQ(PictureNumbers(), (std::vector<int>{1005, 2999, 3007}));
    ExpectListsParallel();
    EXPECT_EQ(Scene().m_Pictures.front().m_nW, 40);

    // Picture 3 takes over ID 5 at 150 percent: 40 x 20 dots become 60 x 30, at the first position
    // and not at the end.
    cEdCmd replace = Picture(3, 5, 150);
    RunChara(chara, replace);
    EXPECT_EQ(PictureNumbers(), (std::vector<int>{3005, 2999, 3007}))
        << "the ID's picture is replaced in place";
    ExpectListsParallel();
    EXPECT_EQ(Scene().m_Pictures.front().m_nW, 60);
    EXPECT_EQ(Scene().m_Pictures.front().m_nH, 30);

    cEdCmd unknown = Picture(1, 99);
    RunChara(chara, unknown);
    EXPECT_EQ(PictureNumbers(), (std::vector<int>{3005, 2999, 3007, 1099})) << "an unknown ID appends";

    // Number 0 with an ID erases only the picture with that ID; an ID that no picture has changes
    // nothing.
    cEdCmd eraseMissing = Picture(0, 42);
    RunChara(chara, eraseMissing);
    EXPECT_EQ(Scene().m_Pictures.size(), 4u);
    // Removes from the middle, the case where the three lists would drift apart if one of them
    // dropped a different position.
    cEdCmd eraseOne = Picture(0, 7);
    RunChara(chara, eraseOne);
    EXPECT_EQ(PictureNumbers(), (std::vector<int>{3005, 2999, 1099}));
    ExpectListsParallel();

    // Number 0 without an ID erases every picture and empties all three lists.
    cEdCmd eraseAll = Picture(0, -1);
    RunChara(chara, eraseAll);
    EXPECT_TRUE(Scene().m_Pictures.empty());
    EXPECT_TRUE(g_PictureSurfaces.empty());
    EXPECT_TRUE(g_PictureDescs.empty());
}

// Tries both back ends with both stretch settings and two scales. Memory 1 is expected in one
// combination only: no Direct3D, stretch setting 0 and a scale other than 100.
TEST_F(cPresentTest, PictureMemoryFollowsTheBackEnd)
{
    for (bool bDirect3D : {false, true})
    {
        StartDrawing(bDirect3D);
        WritePictures(1, 16, 16);
        cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
        for (int nStretch : {0, 1})
        {
            g_IniSettings.m_nDD_VideoStretch = nStretch;
            for (int nScale : {100, 150})
            {
                // The ID stays 1 throughout, so each picture replaces the one before and the list
                // keeps a single description to look at.
                cEdCmd cmd = Picture(1, 1, nScale);
                RunChara(chara, cmd);
                ASSERT_EQ(g_PictureDescs.size(), 1u);
                const int nExpected = !bDirect3D && nScale != 100 && nStretch == 0 ? 1 : 0;
                EXPECT_EQ(g_PictureDescs.front().m_nMemory, nExpected)
                    << (bDirect3D ? "D3D" : "DD") << " stretch " << nStretch << " scale " << nScale;
                EXPECT_EQ(g_PictureDescs.front().m_bColorKey, 1);
            }
        }
        // The pictures must go before DDRelease, since the next pass starts drawing again and must
        // not find surfaces of the ended back end.
        cEdCmd eraseAll = Picture(0, -1);
        RunChara(chara, eraseAll);
        DDRelease();
    }
}

// A good picture is shown first, so the checks after each failure also prove that it stays and
// that no list gained an entry.
TEST_F(cPresentTest, PictureLoadFailureShowsTheBoxAndAddsNothing)
{
    StartDrawing(false);
    WritePictures(1, 16, 16);
    g_Database.m_vPicture.resize(3);
    g_Database.m_vPicture.At(2).m_strPath = "missing.bmp";
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    cEdCmd first = Picture(1, -1);
    RunChara(chara, first);

    // A short path and one of 304 characters, which is longer than the 260 that the file name
    // handling has room for.
    for (const std::string& strPath : {std::string("missing.bmp"), std::string(300, 'a') + ".bmp"})
    {
        g_Database.m_vPicture.At(2).m_strPath = strPath;
        // A new object for each pass, made before the command runs, so that the count of texts
        // covers this pass's box alone.
        cErrorBoxAnswer answer;
        cEdCmd cmd = Picture(2, -1);
        RunChara(chara, cmd);
        ASSERT_EQ(answer.m_vTexts.size(), 1u);
        // The box's text field holds the start of an overlong path only.
        const std::string strShown =
            strPath.size() < 260 ? strPath + " 読み込み失敗！" : strPath.substr(0, 200);
        EXPECT_NE(answer.m_vTexts[0].find(strShown), std::string::npos) << answer.m_vTexts[0];
        EXPECT_EQ(Scene().m_Pictures.size(), 1u);
        ExpectListsParallel();
    }
}

// Sound requests go to the main window, so the test puts its own recording window there and
// compares what arrived.
TEST_F(cPresentTest, SoundIsSilentOffScreenOnlyWithTheFlag)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordSounds;
    wc.lpszClassName = "MgPresentSoundTest";
    RegisterClassA(&wc);
    HWND hWnd =
        CreateWindowExA(0, "MgPresentSoundTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    const HWND hOld = GetMainWindow();
    SetMainWindow(hWnd);
    g_SoundRequests.clear();

    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    // Columns are the mute flag, on screen, family and heard. Only the flag together with being
    // off screen silences the sound, in both families.
    struct
    {
        int m_bMute, m_bOnScreen, m_nFamily;
        bool m_bHeard;
    } const cases[] = {
        {0, 0, 0, true}, {1, 1, 0, true}, {1, 0, 0, false}, {1, 0, 1, false}, {0, 0, 1, true},
    };
    // Goes up for silent cases too, so each request can be traced to its case. The request carries
    // the number plus 16: cases 1, 2 and 5 are heard and give 17, 18 and 21.
    int nSound = 1;
    std::vector<WPARAM> expected;
    for (const auto& c : cases)
    {
        cEdCmd cmd = Cmd(c.m_nFamily, CMD_SOUND - (c.m_nFamily ? 15 : 0), {nSound});
        cmd.m_bMuteOffScreen = static_cast<unsigned char>(c.m_bMute);
        chara.m_bOnScreen = c.m_bOnScreen;
        if (c.m_nFamily == 0)
            RunChara(chara, cmd);
        else
            ItemCmdExecTable[cmd.m_cType](chara, cmd);
        if (c.m_bHeard)
            expected.push_back(static_cast<WPARAM>(nSound + 16));
        ++nSound;
    }
    MSG msg;
    // Requests may still wait in this thread's queue; they reach RecordSounds only when
    // dispatched, so this comes before the comparison.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(g_SoundRequests, expected);

    // The old main window is put back before this one is destroyed, so GetMainWindow does not
    // return a dead handle.
    SetMainWindow(hOld);
    DestroyWindow(hWnd);
}

TEST_F(cPresentTest, ScreenColourTakesTheRecordThroughBothTables)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    cEdCmd cmd = Cmd(0, 33, {10, 20, 30, 40, 0, 5, 0, 1});
    RunChara(chara, cmd);
    EXPECT_EQ(Scene().m_ScreenColour.m_byR, 10);
    EXPECT_EQ(Scene().m_ScreenColour.m_byB, 30);
    // Different values from the first command, so the check fails if the item table leaves the
    // earlier colour in place. The fourth value is the percentage.
    cEdCmd item = Cmd(1, 33 - 15, {70, 0, 0, 60, 0, 0, 0, 1});
    ItemCmdExecTable[item.m_cType](chara, item);
    EXPECT_EQ(Scene().m_ScreenColour.m_byR, 70);
    EXPECT_EQ(Scene().m_ScreenColour.m_nPercent, 60);
}

TEST_F(cPresentTest, ScreenEffectNoneSwitchesTheVirtualBackBufferOffUnderDirect3D)
{
    StartDrawing(true);
    ASSERT_NE(lpDTCon, nullptr);
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    DDSetVirtualBack(1);
    // Confirms that the virtual back buffer is on first; otherwise finding it off at the end would
    // prove nothing about the command.
    ASSERT_EQ(lpDTCon->m_bVirtualBack, 1);
    cEdCmd cmd = Cmd(0, 31, {0, 0, 0});
    RunChara(chara, cmd);
    EXPECT_EQ(Scene().m_ScreenEffect.m_sNo, 0);
    EXPECT_EQ(lpDTCon->m_bVirtualBack, 0);
}

TEST_F(cPresentTest, RunCodeRunsTheCommandTextOnTheCharacter)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    chara.m_Vars.Fill(0);
    cEdCmd cmd = Cmd(0, CMD_RUN_CODE, {});
    cmd.m_strText = "v1 = 41";
    RunChara(chara, cmd);
    cEdCmd item = Cmd(1, CMD_RUN_CODE - 15, {});
    // Reads v1 as set by the character command, so 42 shows that both tables run their text on the
    // same character's variables.
    item.m_strText = "v2 = v1 + 1";
    ItemCmdExecTable[item.m_cType](chara, item);
    EXPECT_EQ(chara.m_Vars.At(1), 41);
    EXPECT_EQ(chara.m_Vars.At(2), 42);
}

TEST_F(cPresentTest, AnimationSetChangeReplacesTheBaseSet)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 5, .m_nRow = 10});
    // Four entries make sets 2 and 3, used below, exist.
    g_Database.m_vAnimeSet.resize(4);
    cEdCmd cmd = Cmd(0, CMD_ANIMESET, {2});
    RunChara(chara, cmd);
    EXPECT_EQ(chara.m_Entry.m_sAnimeSet, 2);
    cEdCmd item = Cmd(1, CMD_ANIMESET - 15, {3});
    ItemCmdExecTable[item.m_cType](chara, item);
    EXPECT_EQ(chara.m_Entry.m_sAnimeSet, 3);
}

} // namespace
