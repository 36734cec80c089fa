// Over the dialogs of the types 1 to 15: a command made new through the selector and OK, then
// opened again and OK without a change, keeps every member of its head, its movement part and its
// shot part.
#include "editor/commands/cmd_select_dlg.h"
#include "support/commands_fixture.h"

namespace
{

using cmdtest::cCommandsTest;

class RoundTrip : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        Name(g_Database.m_vAnime, 3, "anime");
        Name(g_Database.m_vSound, 3, "sound");
        Name(g_Database.m_vEffect, 3, "effect");
        Name(g_Database.m_vSwordType, 2, "sword");
        Name(g_CommonPalette.m_vBlock, 3, "b");
        Name(g_CommonPalette.m_vChara, 3, "c");
        Name(g_CommonPalette.m_vItem, 3, "i");
    }
};

TEST_F(RoundTrip, ACommandOpenedAndConfirmedUnchangedStaysAsItWas)
{
    for (int nType = CMD_WAIT; nType <= CMD_SUMMON_ITEM; ++nType)
    {
        SCOPED_TRACE(nType);
        cEdCmd cmd = NewCmd();
        ASSERT_EQ(RunNew(cmd, nType, [](HWND) {}), 1);
        // A value that a dialog shows but holds elsewhere (a combo line, a range) would differ now.
        const cEdCmd before = cmd;
        ASSERT_EQ(RunExisting(cmd, [](HWND) {}), 1);
        EXPECT_TRUE(cmd == before);
        EXPECT_EQ(cmd.Move() != nullptr, before.Move() != nullptr);
        if (cmd.Move() && before.Move())
        {
            EXPECT_TRUE(*cmd.Move() == *before.Move());
        }
        EXPECT_EQ(cmd.Shot() != nullptr, before.Shot() != nullptr);
        if (cmd.Shot() && before.Shot())
        {
            EXPECT_TRUE(*cmd.Shot() == *before.Shot());
        }
    }
}

} // namespace
