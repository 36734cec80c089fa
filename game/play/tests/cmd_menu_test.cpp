// The pause menu's entries: counting and finding the enabled ones, and centring the window.
#include "project/system_data_items.h"

#include <gtest/gtest.h>

namespace
{

cVector<cCmd> Menu(std::initializer_list<std::pair<int, const char*>> entries)
{
    cVector<cCmd> menu;
    for (const auto& [nEnabled, pszText] : entries)
        menu.emplace_back(nEnabled, pszText);
    return menu;
}

TEST(CmdMenu, EnabledRowsMapToTheirEntries)
{
    // Story mode with retry allowed but not the map: quit, continue, retry.
    const cVector<cCmd> menu = Menu({{1, "しゅうりょう"}, {1, "つづける"}, {1, "リトライ"}, {0, "マップへ"}});
    EXPECT_EQ(cCmd::CountEnabled(menu), 3);
    EXPECT_EQ(cCmd::GetCmdNum(0, menu), 0);
    EXPECT_EQ(cCmd::GetCmdNum(2, menu), 2);
    // A gap in the middle: the rows skip it.
    const cVector<cCmd> gap = Menu({{1, "a"}, {0, "b"}, {1, "c"}, {1, "d"}});
    EXPECT_EQ(cCmd::GetCmdNum(1, gap), 2);
    EXPECT_EQ(cCmd::GetCmdNum(2, gap), 3);
}

TEST(CmdMenu, ARowWithoutAnEntryChoosesTheFirst)
{
    const cVector<cCmd> menu = Menu({{0, "a"}, {1, "b"}});
    EXPECT_EQ(cCmd::GetCmdNum(1, menu), 0);
    EXPECT_EQ(cCmd::GetCmdNum(-1, menu), 0);
    EXPECT_EQ(cCmd::GetCmdNum(0, cVector<cCmd>()), 0);
    EXPECT_EQ(cCmd::CountEnabled(cVector<cCmd>()), 0);
}

TEST(CmdMenu, TheWindowIsCentredByItsWidestEnabledTextInCharacters)
{
    struct cCase
    {
        cVector<cCmd> m_Menu;
        int m_nWantX;
    };
    const cCase cases[] = {
        // Six double-byte characters: (6 + 1) * 16 / 2 = 56.
        {Menu({{1, "しゅうりょう"}, {1, "つづける"}}), 320 - 56},
        // A disabled wider entry does not count.
        {Menu({{1, "ab"}, {0, "abcdefgh"}}), 320 - 24},
        // Mixed widths and a line feed that counts as nothing: "aあ\n" is two characters.
        {Menu({{1, "a\x82\xa0\n"}}), 320 - 24},
        // Every enabled text empty: the menu draws nothing and stays at x.
        {Menu({{1, ""}, {1, ""}, {0, "hidden"}}), 320},
        {Menu({}), 320},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(cCmd::GetCenteredX(320, c.m_Menu), c.m_nWantX);
    // One character: (1 + 1) * 16 / 2 left of x, also below 0.
    EXPECT_EQ(cCmd::GetCenteredX(0, Menu({{1, "x"}})), -16);
}

} // namespace
