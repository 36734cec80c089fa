// The stage editor on a desktop beside a game: a Game the user starts from the project folder and the
// editor's own test play (F5) each come to the front with the keyboard, the editor's windows stay on
// the screen while they run, and the editor is in front and usable again when they end.
#include "support/desktop_session.h"

namespace
{

using namespace desktop;

class StageModeDesktop : public cDesktopTest
{
protected:
    const std::string m_strStageTitle = U8(u8"モスグローブ  .\\data\\vexa\\Default.vexa_779");
    const std::vector<std::string> m_vPalettes = {U8(u8"[コモン]ブロックパレット"),
                                                  U8(u8"[ステージ]ブロックパレット")};

    void ExpectEditorShown(const char* pszWhen)
    {
        EXPECT_TRUE(Desk().Find("Editor", m_strStageTitle).m_bMapped) << pszWhen;
        for (const std::string& strPalette : m_vPalettes)
            EXPECT_TRUE(Desk().Find("Editor", strPalette).m_bMapped) << strPalette << " " << pszWhen;
    }

    // The game's window of 640 x 480, shown, active and holding the keyboard.
    cWindow WaitGameInFront()
    {
        cWindow window;
        EXPECT_TRUE(cDesktop::WaitFor(
            [&]
            {
                window = Desk().Find("Game", U8(u8"サンプルゲーム"));
                return window.m_bMapped && window.m_nWidth == 640 && Desk().ActiveWindow() == window.m_nId;
            }))
            << "the game's window is not in front";
        EXPECT_EQ(Desk().FocusWindow(), window.m_nId);
        EXPECT_EQ(Desk().Stacking().back(), window.m_nId);
        return window;
    }

    // A game's start: its start dialog, the first window, comes to the front with the keyboard
    // while the editor's windows stay; Return starts the game, whose window comes to the front.
    cWindow StartDialogThenGame()
    {
        cWindow dialog;
        EXPECT_TRUE(cDesktop::WaitFor(
            [&]
            {
                dialog = Desk().Find("Game", U8(u8"サンプルゲーム"));
                return dialog.m_bMapped && Desk().ActiveWindow() == dialog.m_nId;
            }))
            << "the start dialog is not in front";
        EXPECT_EQ(Desk().FocusWindow(), dialog.m_nId);
        ExpectEditorShown("beside the start dialog");
        Desk().Key("Return");
        return WaitGameInFront();
    }
};

TEST_F(StageModeDesktop, AGameBesideAndATestPlayLeaveTheWindowsOnTheScreenAndHandThemBack)
{
    cProgram editor = StartEditor("Default.vexa_779");
    const cWindow stage = Desk().WaitShown("Editor", m_strStageTitle);
    for (const std::string& strPalette : m_vPalettes)
        Desk().WaitShown("Editor", strPalette);

    // A game the user starts: its start dialog and then its window come to the front.
    cProgram game = Desk().Launch("Game");
    StartDialogThenGame();
    ExpectEditorShown("while the game runs");
    Desk().Key("Escape");
    ASSERT_TRUE(Desk().WaitEnd(game));
    ExpectEditorShown("after the game");
    // A click on the stage editor's menu bar (past its last menu) brings it to the front.
    Desk().Click(stage.m_nX + 600, stage.m_nY + 8);
    EXPECT_TRUE(cDesktop::WaitFor([&] { return Desk().ActiveWindow() == stage.m_nId; }));

    // Test play: the game runs in front beside the editor's windows; its end gives the editor the
    // front again.
    Desk().Key("F5");
    const cWindow play = StartDialogThenGame();
    ExpectEditorShown("during test play");
    Desk().Key("Escape");
    ASSERT_TRUE(Desk().WaitGone(play));
    EXPECT_TRUE(cDesktop::WaitFor([&] { return Desk().ActiveWindow() == stage.m_nId; }));
    ExpectEditorShown("after test play");
    EXPECT_EQ(cDesktop::SanitizerReport(editor), "");
    EXPECT_EQ(cDesktop::SanitizerReport(game), "");
}

} // namespace
