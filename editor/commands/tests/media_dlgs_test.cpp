// The graphic, animation, effect, picture, screen colour, background, sound and music dialogs through
// the real selector: new-command defaults shown and stored, their rules, the OK that sets the
// parallel flag from the pause check, the previews read back as pixels, and the music that never
// outlives its dialog.
#include "common/midi.h"
#include "common/music.h"
#include "editor/commands/cmd_dlg_parts.h"
#include "editor/commands/cmd_media_dlgs.h"
#include "editor/shell/editor_records.h"
#include "support/check_click.h"
#include "support/commands_fixture.h"
#include "testsupport/bounded_wait.h"

#include <commctrl.h>
#include <testhost_window.h>

#include <cstring>
#include <string>
#include <functional>
#include <vector>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;
using cmdtest::Tick;

// The fixture gives the database tables short, numbered names, so a test can tell from a combo's
// text which record is selected. The tests then open a dialog by its selector button or with a
// prepared command, and compare the parameters that OK leaves behind.
class MediaDlgs : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        InstallCommandDialogs2();
        // The count includes entry 0, so a table of 2 ends at index 1. The name carries the index:
        // entry 1 of the effects reads fx1.
        Name(g_Database.m_vAnimeSet, 2, "set");
        Name(g_Database.m_vAnime, 3, "anime");
        Name(g_Database.m_vBmpCharaExc, 4, "sp");
        Name(g_Database.m_vEffect, 3, "fx");
        Name(g_Database.m_vCharaEffect, 2, "cfx");
        Name(g_Database.m_vScrEffect, 2, "sfx");
        Name(g_Database.m_vPicture, 2, "pic");
        Name(g_Database.m_vSound, 2, "se");
        Name(g_Database.m_vBgm, 2, "bgm");
    }
    // Builds a command as if it had been stored before, so that RunSelector with 0 opens its own
    // dialog without the selector. The parameters must be in the order the dialog stores them.
    static cEdCmd Existing(int nType, std::vector<int> params)
    {
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(nType);
        cmd.m_vnParam.assign(params.begin(), params.end());
        return cmd;
    }
};

struct cMediaNewCase
{
    // The selector's button for the type. The template after it is the dialog that button must
    // open.
    int m_nButton;
    int m_nTemplate;
    // Runs inside the open dialog before OK and changes nothing, so the stored values are the
    // untouched defaults.
    std::function<void(HWND)> m_Shown;
    cVector<int> m_vStored;
    // Expected flag after OK: 1 when the dialog does not pause, 0 when it does.
    int m_bParallel;
};

TEST_F(MediaDlgs, NewCommandsShowAndStoreTheirDefaults)
{
    const std::vector<cMediaNewCase> cases = {
        {1292,
         IDD_CMD_GRAPHIC,
         [](HWND h)
         {
             EXPECT_EQ(ComboLine(h, 1254, ComboSel(h, 1254)), "キャラ");
             EXPECT_TRUE(Enabled(h, 1038));
         },
         {1, 1, 0},
         1},
        {1293,
         IDD_CMD_ANIME_SET,
         [](HWND h) { EXPECT_EQ(ComboLine(h, 1223, ComboSel(h, 1223)), "001 set0"); },
         {0},
         1},
        {1294,
         IDD_CMD_ANIME,
         [](HWND h) { EXPECT_EQ(ComboLine(h, 1263, ComboSel(h, 1263)), "001 anime1"); },
         {1},
         1},
        {1295,
         IDD_CMD_EFFECT,
         [](HWND h)
         {
             EXPECT_EQ(ComboLine(h, 1230, 0), "エフェクトの消去");
             EXPECT_EQ(ComboSel(h, 1230), 1);
             EXPECT_EQ(Text(h, 1208), "100");
             EXPECT_FALSE(Enabled(h, 1206));
         },
         {1, 0, 0, 0, 0, 0, 100, 0},
         1},
        {1296, IDD_CMD_CHARA_EFFECT, [](HWND h) { EXPECT_EQ(ComboLine(h, 1264, 0), "なし"); }, {1, 0, 0}, 1},
        {1297,
         IDD_CMD_SCREEN_EFFECT,
         [](HWND h) { EXPECT_EQ(ComboLine(h, 1235, 1), "001 sfx1"); },
         {1, 0, 0},
         1},
        {1298,
         IDD_CMD_PICTURE,
         [](HWND h)
         {
             EXPECT_EQ(ComboLine(h, 1232, ComboSel(h, 1232)), "画面中央に表示");
             // The pause check is ticked and locked for a new picture, which is why this is the
             // one case that expects a parallel flag of 0.
             EXPECT_TRUE(Checked(h, 1231));
             EXPECT_FALSE(Enabled(h, 1231));
         },
         {1, 0, 0, 0, 0, 0, 1, 100, 0, 10, 1, 0, 0, 0, 0},
         0},
        {1300,
         IDD_CMD_SCREEN_COLOR,
         [](HWND h)
         {
             // The edit is disabled, yet its 1 is stored as the last parameter.
             EXPECT_EQ(Text(h, 1208), "1") << "the count's lowest value";
             EXPECT_FALSE(Enabled(h, 1208));
         },
         {0, 0, 0, 0, 0, 0, 0, 1},
         1},
        {1301, IDD_CMD_BACK, [](HWND h) { EXPECT_EQ(Text(h, 1259), "1"); }, {1, 0}, 1},
        {1302, IDD_CMD_SOUND, [](HWND h) { EXPECT_TRUE(Checked(h, 1435)); }, {1}, 1},
        {1303, IDD_CMD_BGM, [](HWND h) { EXPECT_EQ(ComboLine(h, 11222, 0), "BGMの停止"); }, {1, 0}, 1},
    };
    for (const cMediaNewCase& c : cases)
    {
        // The template number in the trace tells which dialog failed, as all cases share the same
        // checks.
        SCOPED_TRACE(c.m_nTemplate);
        cEdCmd cmd = NewCmd();
        cDialogSteps steps;
        steps.Press(IDD_CMD_SELECT, c.m_nButton).On(c.m_nTemplate, c.m_Shown).Press(c.m_nTemplate, 1000);
        EXPECT_EQ(RunSelector(cmd, 1, steps), 1);
        EXPECT_EQ(cmd.m_vnParam, c.m_vStored);
        EXPECT_EQ(cmd.m_bParallel, c.m_bParallel);
        EXPECT_EQ(cmd.m_sTime, 0);
    }
}

TEST_F(MediaDlgs, ASoundAddedLastIsChosenWithTheMouseAndStoredByItsNumber)
{
    // A database of 24 sounds, the last just made: its line lies below the list's first page. The
    // list's bar and the wheel closed it or did nothing, so the mouse could not choose it.
    Name(g_Database.m_vSound, 24, "se");
    // Both ways to scroll get a fresh command and a fresh dialog, so the second pass cannot profit
    // from where the first one left the list.
    for (const bool bWheel : {false, true})
    {
        SCOPED_TRACE(bWheel ? "the wheel" : "the bar");
        cEdCmd cmd = Existing(CMD_SOUND, {1});
        cDialogSteps steps;
        steps
            .On(IDD_CMD_SOUND,
                [bWheel](HWND h)
                {
                    HWND hCombo = GetDlgItem(h, 1131);
                    PlatformTest_Click(hCombo, 10, 5, VK_LBUTTON);
                    PumpMessages();
                    RECT r{};
                    // The rectangle is in screen coordinates, like the mouse positions made from
                    // it below.
                    SendMessageA(hCombo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
                    // Twelve steps are meant to bring the end of the list into view. Steps past
                    // the end must leave the list open, which the check after the loop confirms.
                    for (int i = 0; i < 12; ++i)
                    {
                        if (bWheel)
                        {
                            PlatformTest_MouseMove(r.left + 20, r.top + 20);
                            // A negative delta turns the wheel towards the user and so scrolls
                            // down.
                            PlatformTest_MouseWheel(-WHEEL_DELTA);
                        }
                        else
                        {
                            // Four dots inside the lower right corner is the arrow at the bottom
                            // of the list's scroll bar.
                            PlatformTest_MouseMove(r.right - 4, r.bottom - 4);
                            PlatformTest_MouseButton(VK_LBUTTON, TRUE);
                            PlatformTest_MouseButton(VK_LBUTTON, FALSE);
                        }
                        PumpMessages();
                    }
                    ASSERT_TRUE(SendMessageA(hCombo, CB_GETDROPPEDSTATE, 0, 0));
                    // The choice previews its sound, which has no file: a box would say so.
                    cErrorBoxAnswer answer;
                    // With the list scrolled to its end, the lowest visible line is the last
                    // sound. The 24 entries run from 0 to 23, so the text must be 023 and the
                    // stored number 23.
                    PlatformTest_MouseMove(r.left + 20, r.bottom - 6);
                    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
                    PumpMessages();
                    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
                    PumpMessages();
                    EXPECT_EQ(Text(h, 1131), "023 se23");
                })
            .Press(IDD_CMD_SOUND, 1000);
        EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
        EXPECT_EQ(cmd.m_vnParam, (cVector<int>{23}));
    }
}

TEST_F(MediaDlgs, ReturnInADroppedListTakesTheLineAndLeavesTheDialogOpen)
{
    Name(g_Database.m_vSound, 5, "se");
    cEdCmd cmd = Existing(CMD_SOUND, {1});
    // Kept outside the steps because the Then steps get no window handle. The first step fills it
    // in, and the later ones read it by reference.
    HWND hCombo = nullptr;
    cDialogSteps steps;
    steps
        .On(IDD_CMD_SOUND,
            [&hCombo](HWND h)
            {
                hCombo = GetDlgItem(h, 1131);
                PlatformTest_Click(hCombo, 10, 5, VK_LBUTTON);
            })
        .Then([] { PlatformTest_TypeKey(VK_END); })
        .Then(
            [&hCombo]
            {
                ASSERT_TRUE(SendMessageA(hCombo, CB_GETDROPPEDSTATE, 0, 0));
                PlatformTest_TypeKey(VK_RETURN);
            })
        .On(IDD_CMD_SOUND,
            [](HWND h)
            {
                EXPECT_FALSE(SendMessageA(GetDlgItem(h, 1131), CB_GETDROPPEDSTATE, 0, 0));
                EXPECT_EQ(Text(h, 1131), "004 se4");
            })
        // A second Return, with the list closed, is the dialog's OK.
        .Then([] { PlatformTest_TypeKey(VK_RETURN); });
    // Declared before the run, so it is there to answer the box whenever the choice is previewed.
    cErrorBoxAnswer answer; // the line's sound has no file
    EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
    EXPECT_EQ(cmd.m_vnParam, (cVector<int>{4}));
}

TEST_F(MediaDlgs, EraseAndPauseRulesOfEffectAndPicture)
{
    // The second value, 3, makes the position editable. In a new command it is 0 and 1206 is
    // disabled.
    cEdCmd effect = Existing(CMD_EFFECT, {1, 3, 7, 8, 0, 0, 50, 0});
    cDialogSteps steps;
    steps
        .On(IDD_CMD_EFFECT,
            [](HWND h)
            {
                EXPECT_TRUE(Enabled(h, 1206)) << "stage coordinates";
                // The pause has to be ticked before the erase line is chosen, since that choice
                // disables 1231 along with the rest.
                Tick(h, 1231);
                Choose(h, 1230, 0);
                for (int nId : {1232, 1206, 1210, 1040, 1048, 1208, 1231})
                    EXPECT_FALSE(Enabled(h, nId)) << nId;
            })
        .Press(IDD_CMD_EFFECT, 1000);
    EXPECT_EQ(RunSelector(effect, 0, steps), 1);
    // Only the first value (1 to 0) and the last (0 to 1, the pause) change. The values of the
    // disabled controls are written back as they were.
    EXPECT_EQ(effect.m_vnParam, (cVector<int>{0, 3, 7, 8, 0, 0, 50, 1})) << "kept while disabled";
    EXPECT_EQ(effect.m_bParallel, 0) << "paused";

    cEdCmd picture = Existing(CMD_PICTURE, {1, 0, 0, 0, 0, 0, 1, 100, 2, 40, 0, 0, 0, 0, 0});
    cDialogSteps pic;
    pic.On(IDD_CMD_PICTURE,
           [](HWND h)
           {
               EXPECT_TRUE(Enabled(h, 1231));
               // The tick resets the time in 1113 from 40 to 1 and locks it. This is the 1 that
               // comes back at index 9.
               Tick(h, 1239);
               EXPECT_EQ(Text(h, 1113), "1");
               EXPECT_FALSE(Enabled(h, 1113));
               Choose(h, 1234, 0);
               for (int nId : {1232, 1206, 1210, 1040, 1048, 1181, 1456, 1208, 1233, 1113, 1239, 1231})
                   EXPECT_FALSE(Enabled(h, nId)) << nId;
               // Check 1460 stays usable while a picture is erased, and 1461 follows its tick.
               EXPECT_TRUE(Enabled(h, 1460));
               EXPECT_FALSE(Enabled(h, 1461));
               Tick(h, 1460);
               EXPECT_TRUE(Enabled(h, 1461));
           })
        .Press(IDD_CMD_PICTURE, 1000);
    EXPECT_EQ(RunSelector(picture, 0, pic), 1);
    EXPECT_EQ(picture.m_vnParam.At(9), 1);
    EXPECT_EQ(picture.m_vnParam.At(12), 1);
    // The pause was never ticked in this run, so the command stays parallel.
    EXPECT_EQ(picture.m_bParallel, 1);
}

TEST_F(MediaDlgs, ScreenColourPreviewAndRestoreRule)
{
    cEdCmd cmd = Existing(CMD_SCREEN_COLOR, {0, 0, 0, 50, 0, 5, 1, 3});
    cDialogSteps steps;
    steps
        .On(IDD_CMD_SCREEN_COLOR,
            [](HWND h)
            {
                EXPECT_TRUE(Enabled(h, 1208));
                for (int nId : {1245, 1246, 1247})
                {
                    HWND hSlider = GetDlgItem(h, nId);
                    // TBM_SETPOS moves the thumb without telling the parent. The WM_HSCROLL after
                    // it is what makes the dialog read the slider, as a drag by hand would.
                    SendMessageA(hSlider, TBM_SETPOS, TRUE, nId == 1245 ? 200 : nId == 1246 ? 100 : 50);
                    SendMessageA(h, WM_HSCROLL, static_cast<WPARAM>(TB_THUMBTRACK),
                                 reinterpret_cast<LPARAM>(hSlider));
                }
                PumpMessages();
                EXPECT_EQ(PlatformTest_GetPixel(GetDlgItem(h, 1249), 4, 4), RGB(200, 100, 50));
                // The second point lies well away from the first, so that a preview filled in one
                // corner does not pass.
                EXPECT_EQ(PlatformTest_GetPixel(GetDlgItem(h, 1249), 31, 31), RGB(200, 100, 50));
                // Restoring needs no colour, so the tick clears 1248 and disables the sliders.
                // Their values stay.
                Tick(h, 1241);
                EXPECT_FALSE(Checked(h, 1248));
                for (int nId : {1245, 1246, 1247, 1251, 1248, 1208})
                    EXPECT_FALSE(Enabled(h, nId)) << nId;
            })
        .Press(IDD_CMD_SCREEN_COLOR, 1000);
    EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
    // From {0, 0, 0, 50, 0, 5, 1, 3}: the first three are the slider positions, the fifth is the
    // restore tick and the seventh is the cleared 1248. The count of 3 is kept though its edit is
    // disabled.
    EXPECT_EQ(cmd.m_vnParam, (cVector<int>{200, 100, 50, 50, 1, 5, 0, 3}));
}

TEST_F(MediaDlgs, GraphicRangesFollowTheKind)
{
    cEdCmd cmd = Existing(CMD_GRAPHIC, {1, 50, 10});
    cDialogSteps steps;
    steps
        .On(IDD_CMD_GRAPHIC,
            [](HWND h)
            {
                EXPECT_EQ(PlatformTest_GetPixel(GetDlgItem(h, 1070), 31, 31), RGB(0, 0, 0))
                    << "32 dots, filled";
                // The range of 1036 changes with the kind. The table has four entries, so the 50
                // loaded from the command is pulled down to 3.
                Choose(h, 1254, 4);
                EXPECT_FALSE(Enabled(h, 1446));
                EXPECT_EQ(Text(h, 1036), "3") << "the special bitmaps 1..3";
                Type(h, 1038, "200");
                EXPECT_EQ(Text(h, 1038), "200");
                Choose(h, 1254, 0);
                EXPECT_FALSE(Enabled(h, 1038));
                EXPECT_EQ(Text(h, 1038), "200") << "kept while disabled";
                // Back on kind 1 the 200 is beyond the limit and becomes 19, while the 3 in 1036
                // still fits. Together they give the stored {1, 3, 19}.
                Choose(h, 1254, 1);
                EXPECT_EQ(Text(h, 1038), "19");
            })
        .Press(IDD_CMD_GRAPHIC, 1000);
    EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
    EXPECT_EQ(cmd.m_vnParam, (cVector<int>{1, 3, 19}));
}

TEST_F(MediaDlgs, MusicStopsOnEveryWayTheDialogCloses)
{
    // One note, then its end a quarter later.
    WriteBytes("song.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x0c"
                                       "\x00\x90\x3c\x40\x60\x80\x3c\x00\x00\xff\x2f\x00",
                                       34));
    g_Database.m_vBgm.At(1).m_strPath = "song.mid";
    const auto midiState = []
    {
        // Before the first play there may be no player. The -1 covers that case without reading
        // through a null pointer.
        cMidi* pPlayer = g_Music.MidiList().GetPlayer(0);
        return pPlayer ? pPlayer->GetState() : -1;
    };
    // Static storage keeps both tables alive beyond the call to Init.
    static cMusic::tOggPath s_Ogg[1];
    static cMusic::tMidiPath s_Midi[1];
    std::memset(s_Ogg, 0, sizeof s_Ogg);
    std::memset(s_Midi, 0, sizeof s_Midi);
    ASSERT_TRUE(g_Music.Init(1, s_Ogg, s_Midi, 1));
    // The ways out are OK, cancel and a close message sent straight to the window, as from its
    // title bar.
    const std::vector<std::function<void(HWND)>> closes = {
        [](HWND h) { Click(h, 1000); },
        [](HWND h) { Click(h, 1001); },
        [](HWND h) { SendMessageA(h, WM_CLOSE, 0, 0); },
    };
    for (size_t i = 0; i < closes.size(); ++i)
    {
        SCOPED_TRACE(i);
        cEdCmd cmd = Existing(CMD_BGM, {0, 0});
        cDialogSteps steps;
        steps
            .On(IDD_CMD_BGM,
                [&](HWND h)
                {
                    Tick(h, 1309);
                    EXPECT_NE(midiState(), cMidi::kPlaying) << "BGMの停止 plays nothing";
                    Choose(h, 11222, 1);
                    Tick(h, 1309);
                    // Starting may take a moment, so the state is polled. The music must really be
                    // playing here, or finding it stopped after the dialog closes would prove
                    // nothing.
                    EXPECT_TRUE(EventuallyTrue([&] { return midiState() == cMidi::kPlaying; }));
                })
            .On(IDD_CMD_BGM, closes[i]);
        // The result differs with the way of closing and does not matter here. The state is read
        // at once afterwards, with no waiting: the music has to be stopped by the time the dialog
        // is gone.
        RunSelector(cmd, 0, steps);
        EXPECT_EQ(midiState(), cMidi::kStopped);
    }
    g_Music.Close();
}

} // namespace
