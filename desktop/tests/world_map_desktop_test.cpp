// The world-map editor on a desktop: its view's right-click menu on a placed event, its commands
// undone one step at a time and the result saved; and a Game started beside the editor in world-map
// mode, which leaves the map and its palette on the screen and usable.
#include "support/desktop_session.h"

#include "project/world_map.h"

#include <algorithm>

namespace
{

using namespace desktop;

// Where the menu bar's and the tool bar's entries lie in the editor's windows (client coordinates).
constexpr int kMenuY = 8;
constexpr int kSettingsMenuX = 356; // the stage editor's "設定(O)"
constexpr int kFileMenuX = 30;      // the world map's "ファイル(F)"
constexpr int kEventPaletteButtonX = 124, kToolBarY = 33;

const cRgb kEventFrame{255, 255, 0};

// The top-left corners of the yellow frames round the placed events inside the window, in reading
// order.
std::vector<std::pair<int, int>> EventFrames(const cPicture& pic, const cWindow& map)
{
    std::vector<std::pair<int, int>> out;
    for (int y = map.m_nY; y + 15 < map.m_nY + map.m_nHeight; ++y)
        for (int x = map.m_nX; x + 15 < map.m_nX + map.m_nWidth; ++x)
            if (pic.At(x, y) == kEventFrame && pic.At(x + 15, y) == kEventFrame &&
                pic.At(x, y + 15) == kEventFrame && pic.At(x + 15, y + 15) == kEventFrame &&
                !(pic.At(x - 1, y) == kEventFrame) && !(pic.At(x, y - 1) == kEventFrame))
                out.emplace_back(x, y);
    return out;
}

// The frame's top and bottom rows, short of its right edge: the view's mark of the cell under the
// mouse covers that edge.
bool FrameAt(const cPicture& pic, int x, int y)
{
    for (int dx : {0, 7, 14})
        if (!(pic.At(x + dx, y) == kEventFrame) || !(pic.At(x + dx, y + 15) == kEventFrame))
            return false;
    return true;
}

class WorldMapDesktop : public cDesktopTest
{
protected:
    // Opens the world map from the stage editor's menu; the map's window.
    cWindow OpenWorldMap()
    {
        const cWindow stage = Desk().WaitShown("Editor", U8(u8"モスグローブ"));
        Desk().Click(stage.m_nX + kSettingsMenuX, stage.m_nY + kMenuY);
        const cWindow menu = Desk().WaitPopup("Editor");
        Desk().Key("w");
        Desk().WaitGone(menu);
        const cWindow map = Desk().WaitShown("Editor", U8(u8"ワールドマップ"));
        Desk().WaitShown("Editor", U8(u8"マップチップパレット"));
        return map;
    }

    // A right click at the point opens the view's menu; the key presses choose from it.
    void MenuCommand(int x, int y, const std::string& strKeys)
    {
        Desk().Click(x, y, 3);
        const cWindow menu = Desk().WaitPopup("Editor");
        ASSERT_NE(menu.m_nId, 0u) << "no menu opened at " << x << "," << y;
        Desk().Key(strKeys);
        ASSERT_TRUE(Desk().WaitGone(menu));
    }

    void WaitFrame(int x, int y, bool bThere, const char* pszWhat)
    {
        EXPECT_TRUE(Desk().WaitPicture([&](const cPicture& pic) { return FrameAt(pic, x, y) == bThere; }))
            << pszWhat;
    }
};

TEST_F(WorldMapDesktop, TheViewsMenuDeletesCutsAndPastesAPlacedEventAndEachStepIsUndoneAlone)
{
    cProgram editor = StartEditor();
    const cWindow map = OpenWorldMap();
    Desk().Click(map.m_nX + kEventPaletteButtonX, map.m_nY + kToolBarY);
    Desk().WaitShown("Editor", U8(u8"イベントパレット"));

    std::vector<std::pair<int, int>> frames;
    ASSERT_TRUE(
        Desk().WaitPicture([&](const cPicture& pic) { return !(frames = EventFrames(pic, map)).empty(); }));
    // The event's frame lies 15 dots right of its cell's left edge and 1 below its top.
    const auto [fx, fy] = frames.front();
    const int x = fx + 8, y = fy + 8;
    const int below = fy + 64; // two cells further down, an empty cell of the default map
    ASSERT_TRUE(std::none_of(frames.begin(), frames.end(), [&](auto f) { return f.second == below; }));

    // "削除", the menu's last command, and its undo.
    ASSERT_NO_FATAL_FAILURE(MenuCommand(x, y, "Up Return"));
    WaitFrame(fx, fy, false, "deleted");
    Desk().Key("ctrl+z");
    WaitFrame(fx, fy, true, "the delete undone");

    // "切り取り" (the second command), then "貼り付け" over the empty cell (with the clipboard filled,
    // the first command there that is not greyed): the event moves.
    ASSERT_NO_FATAL_FAILURE(MenuCommand(x, y, "Down Down Return"));
    WaitFrame(fx, fy, false, "cut");
    ASSERT_NO_FATAL_FAILURE(MenuCommand(x, below + 8, "Down Return"));
    WaitFrame(fx, below, true, "pasted");
    // Each is one step back, and forward again.
    Desk().Key("ctrl+z");
    WaitFrame(fx, below, false, "the paste undone");
    cPicture pic = Desk().Screen();
    EXPECT_FALSE(FrameAt(pic, fx, fy)) << "the cut is still in force";
    Desk().Key("ctrl+z");
    WaitFrame(fx, fy, true, "the cut undone");
    Desk().Key("ctrl+y");
    WaitFrame(fx, fy, false, "the cut redone");
    Desk().Key("ctrl+y");
    WaitFrame(fx, below, true, "the paste redone");

    // Saved, the map holds the event at its new cell only.
    cWorldMap before;
    ASSERT_EQ(before.LoadFile((Desk().Project() / "data" / "WorldMap.dat").c_str()), 1);
    const std::string strBefore = Slurp(Desk().Project() / "data" / "WorldMap.dat");
    Desk().Key("ctrl+s");
    ASSERT_TRUE(
        cDesktop::WaitFor([&] { return Slurp(Desk().Project() / "data" / "WorldMap.dat") != strBefore; }));
    cWorldMap after;
    ASSERT_EQ(after.LoadFile((Desk().Project() / "data" / "WorldMap.dat").c_str()), 1);
    ASSERT_EQ(after.m_cgEventList.Count(), before.m_cgEventList.Count());
    // The moved event is the one whose cell holds nothing now.
    int nMoved = 0;
    for (const cWorldMapEvent& e : before.m_cgEventList)
        if (!after.FindEventAt(e.m_nX, e.m_nY))
        {
            ++nMoved;
            const cWorldMapEvent* pMoved = after.FindEventAt(e.m_nX, e.m_nY + 2);
            ASSERT_NE(pMoved, nullptr);
            EXPECT_EQ(pMoved->m_strName, e.m_strName);
        }
    EXPECT_EQ(nMoved, 1);
    EXPECT_EQ(cDesktop::SanitizerReport(editor), "");
}

TEST_F(WorldMapDesktop, AGameStartedBesideTheEditorLeavesTheMapOnTheScreenAndComesToTheFrontItself)
{
    cProgram editor = StartEditor();
    const cWindow map = OpenWorldMap();

    cProgram game = Desk().Launch("Game");
    // The start dialog, the game's first window, comes to the front with the keyboard.
    const cWindow dialog = Desk().WaitShown("Game", U8(u8"サンプルゲーム"));
    EXPECT_TRUE(cDesktop::WaitFor([&] { return Desk().ActiveWindow() == dialog.m_nId; }));
    EXPECT_EQ(Desk().FocusWindow(), dialog.m_nId);
    EXPECT_EQ(Desk().Stacking().back(), dialog.m_nId);
    Desk().Key("Return");
    // Then the game's window, which runs from its first frame because it is active.
    cWindow window;
    ASSERT_TRUE(cDesktop::WaitFor(
        [&]
        {
            window = Desk().Find("Game", U8(u8"サンプルゲーム"));
            return window.m_bMapped && window.m_nId != dialog.m_nId && Desk().ActiveWindow() == window.m_nId;
        }));
    EXPECT_EQ(Desk().FocusWindow(), window.m_nId);
    EXPECT_TRUE(Desk().Find("Editor", U8(u8"ワールドマップ")).m_bMapped) << "while the game runs";
    EXPECT_TRUE(Desk().Find("Editor", U8(u8"マップチップパレット")).m_bMapped) << "while the game runs";
    Desk().Key("Escape");
    ASSERT_TRUE(Desk().WaitEnd(game));

    // After it, both are there, and the map takes clicks and commands.
    EXPECT_TRUE(Desk().Find("Editor", U8(u8"ワールドマップ")).m_bMapped);
    EXPECT_TRUE(Desk().Find("Editor", U8(u8"マップチップパレット")).m_bMapped);
    Desk().Click(map.m_nX + 200, map.m_nY + 4);
    EXPECT_TRUE(cDesktop::WaitFor([&] { return Desk().ActiveWindow() == map.m_nId; }));
    Desk().Click(map.m_nX + kFileMenuX, map.m_nY + kMenuY);
    Desk().WaitPopup("Editor");
    Desk().Key("e");
    EXPECT_TRUE(Desk().WaitHidden("Editor", U8(u8"ワールドマップ")));
    EXPECT_TRUE(Desk().WaitHidden("Editor", U8(u8"マップチップパレット")));
    Desk().WaitShown("Editor", U8(u8"モスグローブ"));
    EXPECT_EQ(cDesktop::SanitizerReport(editor), "");
    EXPECT_EQ(cDesktop::SanitizerReport(game), "");
}

} // namespace
