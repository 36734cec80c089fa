// The name lines of the database lists and of the character palettes that the command dialogs'
// combo boxes show, and the sound combo's preview.
#include "editor/commands/db_name_list.h"
#include "editor/commands/sound_preview.h"
#include "editor/controls/page_helpers.h"
#include "editor/shell/editor_records.h"
#include "support/commands_fixture.h"
#include "testsupport/sound_images.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;

// Adds nothing to the commands fixture and only gives these tests their suite name. They fill a
// line list from database or palette records and compare it with literal text; the palette test
// also passes the lines on to a real combo box.
class Fillers : public cCommandsTest
{
};

// Copies the project's vector into a standard one, so that a whole list can be compared with a
// literal one in a single check.
std::vector<std::string> Lines(const cVector<std::string>& v)
{
    return {v.begin(), v.end()};
}

// One way of calling the filler. m_Fill holds the call with the arguments that caller uses,
// m_vExpected the lines it must give, and m_pszCaller names the row when it fails.
struct cFillCase
{
    const char* m_pszCaller;
    std::function<void(cVector<std::string>&)> m_Fill;
    std::vector<std::string> m_vExpected;
};

TEST_F(Fillers, EachCallerRowNumbersItsListAsItsCallerShowsIt)
{
    // Makes three entries named by prefix and index: a0, a1, a2. A different prefix for each list
    // shows at once when a line comes from the wrong one.
    Name(g_Database.m_vAnime, 3, "a");
    Name(g_Database.m_vSound, 3, "s");
    Name(g_Database.m_vEffect, 3, "e");
    Name(g_Database.m_vSwordType, 3, "w");
    Name(g_Database.m_vAnimeSet, 3, "t");
    Name(g_Database.m_vCharaEffect, 3, "c");
    Name(g_Database.m_vScrEffect, 3, "r");
    Name(g_Database.m_vPicture, 3, "p");
    Name(g_Database.m_vBgm, 3, "b");
    const cDatabase& db = g_Database;
    // The arguments after the list are the text for the first line, the first index, the digits
    // and an amount added to the number. With "なし", 0, 2, 0 the text takes the place of a0 and "01
    // a1" follows; with no text and 1, 3, 0 the list starts at "001 a1"; with an added 1, entry 0
    // is shown as "001 t0".
    const std::vector<cFillCase> cases = {
        {"animation of a movement dialog",
         [&](auto& v) { FillDbNameList(v, db.m_vAnime, "なし", 0, 2, 0); },
         {"なし", "01 a1", "02 a2"}},
        {"animation of アニメの実行",
         [&](auto& v) { FillDbNameList(v, db.m_vAnime, nullptr, 1, 3, 0); },
         {"001 a1", "002 a2"}},
        {"sound of a command dialog",
         [&](auto& v) { FillDbNameList(v, db.m_vSound, "なし", 0, 2, 0); },
         {"なし", "01 s1", "02 s2"}},
        {"sound of 効果音の再生",
         [&](auto& v) { FillDbNameList(v, db.m_vSound, nullptr, 1, 3, 0); },
         {"001 s1", "002 s2"}},
        {"effect of ショット and ソード",
         [&](auto& v) { FillDbNameList(v, db.m_vEffect, "なし", 0, 2, 0); },
         {"なし", "01 e1", "02 e2"}},
        {"effect of エフェクトの実行",
         [&](auto& v) { FillDbNameList(v, db.m_vEffect, "エフェクトの消去", 0, 3, 0); },
         {"エフェクトの消去", "001 e1", "002 e2"}},
        {"sword type of ソード",
         [&](auto& v) { FillDbNameList(v, db.m_vSwordType, nullptr, 0, 2, 0); },
         {"00 w0", "01 w1", "02 w2"}},
        {"anime set of 基本アニメセットの変更",
         [&](auto& v) { FillDbNameList(v, db.m_vAnimeSet, nullptr, 0, 3, 1); },
         {"001 t0", "002 t1", "003 t2"}},
        {"anime set of the character page",
         [&](auto& v) { FillDbNameList(v, db.m_vAnimeSet, nullptr, 0, 2, 1); },
         {"01 t0", "02 t1", "03 t2"}},
        {"character effect",
         [&](auto& v) { FillDbNameList(v, db.m_vCharaEffect, "なし", 0, 3, 0); },
         {"なし", "001 c1", "002 c2"}},
        {"screen effect",
         [&](auto& v) { FillDbNameList(v, db.m_vScrEffect, "なし", 0, 3, 0); },
         {"なし", "001 r1", "002 r2"}},
        {"picture",
         [&](auto& v) { FillDbNameList(v, db.m_vPicture, "ピクチャーの消去(ID非設定なら全消去)", 0, 3, 0); },
         {"ピクチャーの消去(ID非設定なら全消去)", "001 p1", "002 p2"}},
        {"music of BGMの再生",
         [&](auto& v) { FillDbNameList(v, db.m_vBgm, "BGMの停止", 0, 3, 0); },
         {"BGMの停止", "001 b1", "002 b2"}},
        {"music of the settings sheets",
         [&](auto& v) { FillDbNameList(v, db.m_vBgm, "なし", 0, 3, 0); },
         {"なし", "001 b1", "002 b2"}},
    };
    for (const cFillCase& c : cases)
    {
        // Starts with seven old lines, more than any case expects, so a filler that appended or
        // left a tail would fail.
        cVector<std::string> lines(7, "stale");
        c.m_Fill(lines);
        EXPECT_EQ(Lines(lines), c.m_vExpected) << c.m_pszCaller;
    }
}

TEST_F(Fillers, AListNoLongerThanItsFirstIndexGivesNoLines)
{
    cVector<std::string> lines(3, "stale");
    g_Database.m_vAnime.clear();
    FillDbNameList(lines, g_Database.m_vAnime, nullptr, 1, 3, 0);
    EXPECT_TRUE(lines.empty());
    // An empty database list gives no lines at all, not even the "なし" line that would stand for
    // entry 0.
    FillDbNameList(lines, g_Database.m_vAnime, "なし", 0, 2, 0);
    EXPECT_TRUE(lines.empty());
    // One entry is still too few when the first index is 1, because only entry 0 exists.
    Name(g_Database.m_vAnime, 1, "a");
    FillDbNameList(lines, g_Database.m_vAnime, nullptr, 1, 3, 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Fillers, TheCharacterPaletteListsEntriesFromOneInItsCombo)
{
    cVector<cEdChara> palette;
    Name(palette, 3, "k");
    cVector<std::string> lines;
    // Entry 0 is left out and the numbers have three digits, so three entries give two lines.
    MakeNameList(lines, palette);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"001 k1", "002 k2"}));
    palette.resize(1);
    MakeNameList(lines, palette);
    EXPECT_TRUE(lines.empty());

    // The combo keeps the chosen entry across a reload of its lines.
    Name(palette, 4, "k");
    short sChosen = 2;
    cTestDlgOf<2> dlg(9101, &m_Registry);
    cComboShortTable combos(1);
    // The last argument is 1 because the first line shows entry 1. The sound fixture passes 0, as
    // its first line stands for entry 0.
    combos[0].m_Bind.Set(1131, &sChosen, &lines, 1);
    // Runs while the dialog is being created: the combos are attached first, since DataToCtrls can
    // only fill controls the dialog already knows.
    dlg.m_OnInit = [&]
    {
        dlg.AddCtrls(combos);
        dlg.DataToCtrls();
    };
    dlg.CreateModeless(0, false);
    PumpMessages();
    // The bound value is 2, but with no lines there is nothing to select.
    EXPECT_EQ(ComboSel(dlg.m_hWnd, 1131), -1) << "no lines yet";
    SetComboNameList(combos, 1131, lines, palette);
    EXPECT_EQ(ComboCount(dlg.m_hWnd, 1131), 3);
    EXPECT_EQ(ComboLine(dlg.m_hWnd, 1131, 2), "003 k3");
    // Chosen only now that the lines exist. The reload below rebuilds them with a changed name,
    // and the choice must still read 2, the entry and not the row.
    combos[0].m_Ctrl.SetData(2);
    palette.At(1).m_strName = "renamed";
    SetComboNameList(combos, 1131, lines, palette);
    EXPECT_EQ(ComboLine(dlg.m_hWnd, 1131, 0), "001 renamed");
    EXPECT_EQ(combos[0].m_Ctrl.GetData(), 2);
}

// Sets up a sound combo on a live dialog with three database sounds: entry 0 stands behind "なし",
// entry 1 has a playable file and entry 2 names a file that is never written.
class SoundPreview : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        MakeFolder("wave");
        // A minimal PCM wave: a 16-byte format chunk for one channel, 16 bits and 22050 Hz, then
        // four samples of two bytes each, which gives the data size 8.
        WriteBytes("wave/ok.wav", Riff(cBytes()
                                           .Text("fmt ")
                                           .I32(16)
                                           .Text(PcmFormatBody(1, 16, 22050))
                                           .Text("data")
                                           .I32(8)
                                           .Text(Samples16({0, 100, -100, 0}))
                                           .Get()));
        // The list of files to open ends with a null pointer.
        static const char* const files[] = {"wave\\ok.wav", nullptr};
        g_Mci.Init();
        ASSERT_TRUE(g_Mci.Open("waveaudio", files));
        Name(g_Database.m_vSound, 3, "s");
        g_Database.m_vSound.At(1).m_strPath = "wave\\ok.wav";
        g_Database.m_vSound.At(2).m_strPath = "wave\\gone.wav";
        // Must follow the naming of the sounds, as the lines are copied from the names at this
        // moment.
        FillDbNameList(m_vLines, g_Database.m_vSound, "なし", 0, 2, 0);
        m_vCombos.resize(1);
        m_vCombos[0].m_Bind.Set(1131, &m_sSound, &m_vLines, 0);
        m_pDlg = new cTestDlgOf<3>(9101, &m_Registry);
        m_pDlg->m_OnInit = [this]
        {
            m_pDlg->AddCtrls(m_vCombos);
            m_pDlg->DataToCtrls();
        };
        m_pDlg->CreateModeless(0, false);
        PumpMessages();
    }
    void TearDown() override
    {
        // The dialog goes first, while the sound device and the base fixture's registry it was
        // created with still exist.
        delete m_pDlg;
        g_Mci.Destroy();
        cCommandsTest::TearDown();
    }
    // The preview of the value chosen in the combo, with the texts of every error box it showed.
    int Preview(int nValue, std::vector<std::string>& vBoxes)
    {
        m_vCombos[0].m_Ctrl.SetData(nValue);
        // Has to exist before the preview starts, so that an error box is answered instead of
        // waiting for a user; its texts are copied out before it goes out of scope.
        cErrorBoxAnswer answer;
        const int nPlayed = PlaySoundPreview(m_pDlg->m_hWnd, m_vCombos, 1131);
        PumpMessages();
        vBoxes = answer.m_vTexts;
        return nPlayed;
    }

    cVector<std::string> m_vLines;
    short m_sSound = 0;
    cComboShortTable m_vCombos;
    // Starts as null so that TearDown can delete it even if the assertion in SetUp fails before
    // the dialog is made.
    cTestDlgOf<3>* m_pDlg = nullptr;
};

TEST_F(SoundPreview, PlaysOnlyARealSoundAndNamesAFileThatWillNotPlay)
{
    struct cCase
    {
        const char* m_pszWhat;
        int m_nValue;
        int m_nPlayed;
        int m_nBoxes;
    };
    // Choosing "なし" is no error: nothing plays and no box appears. A missing file also plays
    // nothing but must show exactly one box.
    const cCase cases[] = {
        {"なし", 0, 0, 0},
        {"a sound", 1, 1, 0},
        {"a missing file", 2, 0, 1},
    };
    for (const cCase& c : cases)
    {
        std::vector<std::string> vBoxes;
        EXPECT_EQ(Preview(c.m_nValue, vBoxes), c.m_nPlayed) << c.m_pszWhat;
        // Asserted, not just expected, because the text of the first box is read next.
        ASSERT_EQ(static_cast<int>(vBoxes.size()), c.m_nBoxes) << c.m_pszWhat;
        if (c.m_nBoxes)
        {
            EXPECT_NE(vBoxes[0].find("読み込み失敗！"), std::string::npos) << vBoxes[0];
        }
    }
    EXPECT_EQ(g_Database.m_vSound.At(1).m_strPath, "wave\\ok.wav") << "the record keeps its path";

    // A line that outlived its record (the list shrank under the combo) plays nothing.
    g_Database.m_vSound.resize(2);
    std::vector<std::string> vBoxes;
    EXPECT_EQ(Preview(2, vBoxes), 0);
    EXPECT_TRUE(vBoxes.empty());
}

} // namespace
