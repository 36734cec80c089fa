// The pages of the database window with their own controls: the anime set's patterns and sample,
// the pattern dialog from either animated page, the special bitmaps' rebuild, the sword positions,
// the effect frames and the music preview.
#include "common/bmp_writer.h"
#include "editor/database/anime_pages.h"
#include "editor/database/effect_pages.h"
#include "editor/database/media_pages.h"
#include "editor/database/sword_page.h"
#include "editor/shell/project_load.h"
#include "support/database_fixture.h"
#include "testsupport/dialog_script.h"
#include "testsupport/ogg_encode.h"
#include "vocab/effect_tables.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace dbtest;

class DatabasePagesBase : public cDatabaseWndTest
{
protected:
    // Lines of a list with the extra line, without it.
    static int Records(HWND hPage, int nId) { return ListCount(hPage, nId) - 1; }
};

class DatabasePages : public DatabasePagesBase
{
};

TEST_F(DatabasePages, ANewAnimeSetHasItsFourPatternsAndThePatternDialogEditsOne)
{
    OpenDb();
    const HWND hPage = Page();
    Click(hPage, IDC_DB_NEW);
    // Each pattern starts with one frame, which is the number after the ×.
    EXPECT_EQ(ListLine(hPage, IDC_DB_PATTERNS, 0), "立ち ×1");
    EXPECT_EQ(ListLine(hPage, IDC_DB_PATTERNS, 1), "立ち移動 ×1");
    EXPECT_EQ(ListLine(hPage, IDC_DB_PATTERNS, 2), "飛行 ×1");
    EXPECT_EQ(ListLine(hPage, IDC_DB_PATTERNS, 3), "飛行移動 ×1");
    Select(hPage, IDC_DB_PATTERNS, 0);
    // Two inserts confirmed with 1000, the OK button, take the first pattern from one frame to
    // three.
    cDialogSteps()
        .On(IDD_DB_ANIME_PATTERN,
            [](HWND h)
            {
                // The anime set's patterns run no commands.
                EXPECT_FALSE(Enabled(h, IDC_PAT_RUN_CMD));
                EXPECT_EQ(ListLine(h, IDC_PAT_FRAMES, 0), "0-1");
            })
        .Press(IDD_DB_ANIME_PATTERN, IDC_PAT_INSERT)
        .Press(IDD_DB_ANIME_PATTERN, IDC_PAT_INSERT)
        .Press(IDD_DB_ANIME_PATTERN, 1000)
        .Run([&] { Click(hPage, IDC_DB_EDIT_PATTERN); });
    Loop();
    EXPECT_EQ(ListLine(hPage, IDC_DB_PATTERNS, 0), "立ち ×3");
    // The same insert ended with 1001, Cancel: the fourth frame must be gone again, so the line
    // still says ×3.
    cDialogSteps()
        .Press(IDD_DB_ANIME_PATTERN, IDC_PAT_INSERT)
        .Press(IDD_DB_ANIME_PATTERN, 1001)
        .Run([&] { Click(hPage, IDC_DB_EDIT_PATTERN); });
    Loop();
    EXPECT_EQ(ListLine(hPage, IDC_DB_PATTERNS, 0), "立ち ×3");
    Finish(IDOK);
    // The new set is the last in the database, and it gets there with the window's OK; until then
    // the page has been working on its own copy.
    EXPECT_EQ(g_Database.m_vAnimeSet.back().m_vAnime[0].m_vFrame.Count(), 3);
}

TEST_F(DatabasePages, TheFlyingShiftCountsOnTheFlyingPatternsOnly)
{
    OpenDb();
    const HWND hPage = Page();
    cDlgAnimeSet& page = *Db()->m_pAnimeSet;
    Choose(hPage, IDC_DB_SAMPLE_KIND, 1);
    Type(hPage, IDC_DB_FLY_SHIFT, "20");
    Type(hPage, IDC_DB_SAMPLE_START, "2");
    for (const auto& [nLine, nFrame] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{2, 22}, std::pair{3, 22}})
    {
        Select(hPage, IDC_DB_PATTERNS, nLine);
        EXPECT_EQ(page.SampleFrame(0), nFrame) << nLine;
    }
    Finish(IDCANCEL);
}

TEST_F(DatabasePages, TheSpecialBitmapKindLimitsTheNumberToTheBitmapsThereAre)
{
    // Three records have the indices 0 to 2, so the 50 typed below is held to 2.
    g_Database.m_vBmpCharaExc.resize(3);
    OpenDb();
    const HWND hPage = Page();
    Choose(hPage, IDC_DB_SAMPLE_KIND, 4);
    Type(hPage, IDC_DB_SAMPLE_NO, "50");
    EXPECT_EQ(Text(hPage, IDC_DB_SAMPLE_NO), "2");
    // The start has a wider range under this kind: 200 stays as typed here, but going back to kind
    // 1 below pulls it down to 19.
    Type(hPage, IDC_DB_SAMPLE_START, "200");
    EXPECT_EQ(Text(hPage, IDC_DB_SAMPLE_START), "200");
    EXPECT_FALSE(Enabled(hPage, IDC_DB_GRAPHIC_LIST));
    Choose(hPage, IDC_DB_SAMPLE_KIND, 1);
    EXPECT_EQ(Text(hPage, IDC_DB_SAMPLE_START), "19");
    EXPECT_TRUE(Enabled(hPage, IDC_DB_GRAPHIC_LIST));
    // Only record 0, which has no picture (the page pads the list, so the list shrinks behind the
    // window's back here): there is no number to choose, and no range whose minimum passes its
    // maximum.
    g_Database.m_vBmpCharaExc.resize(1);
    Choose(hPage, IDC_DB_SAMPLE_KIND, 4);
    EXPECT_FALSE(Enabled(hPage, IDC_DB_SAMPLE_NO));
    // The number left from before stays in the disabled edit; it is not forced into a range that
    // has no members.
    EXPECT_EQ(Text(hPage, IDC_DB_SAMPLE_NO), "2");
    Finish(IDCANCEL);
}

TEST_F(DatabasePages, ThePatternDialogOfAnAnimationDisablesEveryWindowWhileItRuns)
{
    OpenDb();
    Tab(DB_TAB_ANIME);
    const HWND hPage = Page();
    cDlgAnime& page = *Db()->m_pAnime;
    // Taken from the page rather than written as a number, so the test does not depend on how many
    // frames the record starts with.
    const int nBefore = page.m_Detail.m_vFrame.Count();
    cDialogSteps()
        .On(IDD_DB_ANIME_PATTERN,
            [this](HWND h)
            {
                // Checked from inside the dialog, since both windows are to be enabled again once
                // it has closed; the sheet is tested for that after the steps have run.
                EXPECT_FALSE(IsWindowEnabled(Sheet()));
                EXPECT_FALSE(IsWindowEnabled(Wnd()));
                EXPECT_TRUE(Enabled(h, IDC_PAT_RUN_CMD));
                Click(h, IDC_PAT_RUN_CMD);
            })
        .Press(IDD_DB_ANIME_PATTERN, IDC_PAT_INSERT)
        .Press(IDD_DB_ANIME_PATTERN, 1000)
        .Run([&] { Click(hPage, IDC_DB_ANIME_EDIT); });
    Loop();
    EXPECT_TRUE(IsWindowEnabled(Sheet()));
    ASSERT_EQ(page.m_Detail.m_vFrame.Count(), nBefore + 1);
    // The sample starts again with the frames of the record.
    EXPECT_EQ(g_AnimPreview.GetFrame(), 0);
    // Typing is never taken back by the idle step.
    Type(hPage, IDC_DB_SAMPLE_NO, "7");
    page.OnFrame();
    EXPECT_EQ(Text(hPage, IDC_DB_SAMPLE_NO), "7");
    Finish(IDOK);
    // The edits were made to the record the page opened on, which is record 1 of the database
    // list.
    const int nIndex = 1;
    EXPECT_EQ(g_Database.m_vAnime[nIndex].m_vFrame.Count(), nBefore + 1);
    EXPECT_EQ(g_Database.m_vAnime[nIndex].m_sSampleNo, 7);
}

TEST_F(DatabasePages, ThePositionDialogInsertsEditsAndKeepsTheLastPosition)
{
    OpenDb();
    Tab(DB_TAB_SWORD);
    const HWND hPage = Page();
    Click(hPage, IDC_DB_NEW);
    // A new sword type already has one position, so the inserts below start from a count of 1.
    ASSERT_EQ(Records(hPage, IDC_SWORD_POSITIONS), 1);
    // Cancel takes the new position out again.
    cDialogSteps().Press(IDD_DB_SWORD_POS, 1001).Run([&] { Click(hPage, IDC_SWORD_INSERT); });
    Loop();
    EXPECT_EQ(Records(hPage, IDC_SWORD_POSITIONS), 1);
    // OK keeps it, its values held to their ranges.
    SelectLine(hPage, IDC_SWORD_POSITIONS, 1);
    cDialogSteps()
        .On(IDD_DB_SWORD_POS,
            [](HWND h)
            {
                Choose(h, IDC_SWORD_DIRECTION, 2);
                // Beyond the X offset's maximum of 320, which is the value expected in the list
                // line below.
                Type(h, 1040, "500");
                Type(h, 11210, "16");
            })
        .Press(IDD_DB_SWORD_POS, 1000)
        .Run([&] { Click(hPage, IDC_SWORD_INSERT); });
    Loop();
    ASSERT_EQ(Records(hPage, IDC_SWORD_POSITIONS), 2);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // time is left open because the test does not set it.
    EXPECT_EQ(ListLine(hPage, IDC_SWORD_POSITIONS, 1).rfind("上(320,0) 横16 縦0 時間", 0), 0u);
    // Deleting both keeps one, with a beep.
    const HWND hList = GetDlgItem(hPage, IDC_SWORD_POSITIONS);
    // An index of -1 selects all the lines. LB_SETSEL sends the parent no notification, so the
    // test sends LBN_SELCHANGE itself to let the page learn of the new selection.
    SendMessageA(hList, LB_SETSEL, TRUE, -1);
    SendMessageA(hPage, WM_COMMAND, static_cast<WPARAM>(IDC_SWORD_POSITIONS | (LBN_SELCHANGE << 16)),
                 reinterpret_cast<LPARAM>(hList));
    Click(hPage, IDC_SWORD_DELETE);
    EXPECT_EQ(Records(hPage, IDC_SWORD_POSITIONS), 1);
    Finish(IDOK);
    const cEdSwordType& type = g_Database.m_vSwordType.back();
    ASSERT_EQ(type.m_vPos.Count(), 1);
}

TEST_F(DatabasePages, EffectFramesAreEditedInTheDetailAndAResetKeepsThem)
{
    OpenDb();
    Tab(DB_TAB_EFFECT);
    const HWND hPage = Page();
    Click(hPage, IDC_DB_NEW);
    // A new effect has no frames: only the extra line.
    EXPECT_EQ(Records(hPage, IDC_EFFECT_FRAMES), 0);
    SelectLine(hPage, IDC_EFFECT_FRAMES, 0);
    cDialogSteps()
        .On(IDD_DB_EFFECT_FRAME,
            [](HWND h)
            {
                Type(h, 1202, "3");
                Type(h, 1204, "10");
            })
        .Press(IDD_DB_EFFECT_FRAME, 1000)
        .Run([&] { Click(hPage, IDC_EFFECT_INSERT); });
    Loop();
    ASSERT_EQ(Records(hPage, IDC_EFFECT_FRAMES), 1);
    // The line shows the frame, then its time: 3 typed into 1202 and 10 into 1204.
    EXPECT_EQ(ListLine(hPage, IDC_EFFECT_FRAMES, 0), "3-10");
    // Differs from the default, so the reset below has something to take back: the width returns
    // to 32 while the one frame stays.
    Type(hPage, IDC_EFFECT_WIDTH, "64");
    SelectLine(hPage, 1158, Records(hPage, 1158) - 1);
    Click(hPage, IDC_DB_CLEAR);
    EXPECT_EQ(Text(hPage, IDC_EFFECT_WIDTH), "32");
    EXPECT_EQ(Records(hPage, IDC_EFFECT_FRAMES), 1);
    Finish(IDOK);
    const cEdEffect& effect = g_Database.m_vEffect.back();
    ASSERT_EQ(effect.m_vFrame.Count(), 1);
    EXPECT_EQ(effect.m_vFrame[0].m_nFrame, 3);
    EXPECT_EQ(effect.m_vFrame[0].m_nTime, 10);
    EXPECT_EQ(effect.m_nWidth, 32);
}

TEST_F(DatabasePages, TheSpecialBitmapsAreRebuiltOnApplyMirroredPerCell)
{
    MakeFolder("bmp/chara_sp");
    // Two giant cells of 96 dots (×9), each half one colour and half another.
    std::vector<BYTE> pixels(static_cast<size_t>(192) * 96 * 3);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 192; ++x)
        {
            BYTE* p = &pixels[(static_cast<size_t>(y) * 192 + x) * 3];
            p[0] = x % 96 < 48 ? 0xFF : 0x00;
            p[1] = 0x00;
            p[2] = x % 96 < 48 ? 0x00 : 0xFF;
        }
    cBmpImage image;
    image.m_nWidth = 192;
    image.m_nHeight = 96;
    image.m_nBpp = 24;
    image.m_pPixels = pixels.data();
    ASSERT_TRUE(WriteBmpFile("bmp\\chara_sp\\giant.bmp", image));
    g_Database.m_vBmpCharaExc.resize(3);
    g_Database.m_vBmpCharaExc[1].m_strPath.clear();
    cEdBmpCharaExc& giant = g_Database.m_vBmpCharaExc[2];
    giant.m_strPath = "bmp\\chara_sp\\giant.bmp";
    giant.m_nGiant = 1;
    // Size 3 covers 3 × 3 = 9 cells, and gives the 96-dot squares the image is made of.
    giant.m_nGiantSize = 3;
    OpenDb();
    {
        cErrorBoxAnswer boxes;
        Finish(IDOK);
        EXPECT_TRUE(boxes.m_vTexts.empty());
    }
    // Two bitmaps for each record, drawn at 2n and mirrored at 2n + 1: three records give 6, and
    // record 2 has 4 and 5. Record 1 has no path, so its bitmap at 2 stays without a size.
    ASSERT_EQ(g_CharaSpBitmap.Count(), 6);
    EXPECT_EQ(g_CharaSpBitmap[2].m_nWidth, 0);
    cBitmap& drawn = g_CharaSpBitmap[4];
    cBitmap& mirrored = g_CharaSpBitmap[5];
    ASSERT_EQ(drawn.m_nWidth, 192);
    // Mirroring happens within a cell, not over the whole picture. For x = 150 the cell starts at
    // 96, so the pixel must equal the drawn one at 96 + 95 - 54 = 137. The points lie in both
    // halves and in both cells.
    for (const int x : {0, 47, 96, 150})
    {
        const int nCell = x / 96 * 96;
        EXPECT_EQ(GetPixel(mirrored.m_hDC, x, 10), GetPixel(drawn.m_hDC, nCell + 95 - (x - nCell), 10)) << x;
    }
    // Column 0 is mirrored from column 95, in the other colour; this fails if the two bitmaps are
    // plain copies, which a uniform picture would let through above.
    EXPECT_NE(GetPixel(mirrored.m_hDC, 0, 10), GetPixel(drawn.m_hDC, 0, 10));

    // A file that does not load, missing or damaged: its message and the page's, twice per OK; the
    // files are written all the same.
    MakeFile("bmp/chara_sp/bad.bmp", std::string("BM\xff\xff\xff\x7f\0\0\0\0\x36\0\0\0", 14) + "garbage");
    for (const char* pszPath : {"bmp\\chara_sp\\missing.bmp", "bmp\\chara_sp\\bad.bmp"})
    {
        SCOPED_TRACE(pszPath);
        g_Database.m_vBmpCharaExc[1].m_strPath = pszPath;
        OpenDb();
        Tab(DB_TAB_CHARA_BMP);
        Type(Page(), IDC_DB_NAME, "written");
        {
            cErrorBoxAnswer boxes;
            Finish(IDOK);
            // Two rebuilds with two messages each: first the loader's, which names the path, then
            // the page's own.
            ASSERT_EQ(boxes.m_vTexts.size(), 4u);
            EXPECT_NE(boxes.m_vTexts[0].find(pszPath), std::string::npos);
            EXPECT_NE(boxes.m_vTexts[1].find("キャラの専用bmpの生成に失敗しました！"), std::string::npos);
        }
        // The failed rebuild does not keep the window open.
        EXPECT_EQ(Db(), nullptr);
        // The list in memory is emptied and read again, so the name compared below comes from the
        // files and not from what the page left behind.
        g_Database.m_vBmpCharaExc.clear();
        ASSERT_TRUE(g_Database.Load());
        EXPECT_EQ(g_Database.m_vBmpCharaExc[1].m_strName, "written");
        // Cleared so the second path cannot pass on the name the first one left.
        g_Database.m_vBmpCharaExc[1].m_strName.clear();
    }
}

TEST_F(DatabasePages, TheScreenEffectsUseTheirOwnTable)
{
    g_Database.m_vScrEffect.resize(2);
    // Set before the window opens, so the page loads the record with this kind and takes its
    // ranges from it.
    g_Database.m_vScrEffect[1].SetKind(12);
    OpenDb();
    Tab(DB_TAB_SCR_EFFECT);
    const HWND hPage = Page();
    // "レンズ": its fifth parameter takes -240 .. 240.
    Type(hPage, 1171, "-500");
    EXPECT_EQ(Text(hPage, 1171), "-240");
    Choose(hPage, IDC_KIND, 0);
    EXPECT_EQ(Text(hPage, 1165), ScrEffectParam(1, 0).m_pszLabel);
    Finish(IDOK);
    const cEdScrEffect& effect = g_Database.m_vScrEffect[1];
    EXPECT_EQ(effect.m_nKind, 1);
    // The defaults of kind 1 replace all five parameters, including the -240 typed under the
    // former kind, which becomes 0.
    const int anExpected[] = {10, 0, 0, 640, 0};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(effect.m_nParam[p], anExpected[p]) << p;
}

TEST_F(DatabasePages, TheIdleStepMovesTheSampleOnOnlyOnTheAnimatedPages)
{
    OpenDb();
    // Goes through the window opener's idle step, the way the editor calls it, and not straight to
    // the page; the opener is to answer true on either page.
    auto idle = [this]
    { EXPECT_TRUE(RunWindowOpener(IDM_DATABASE, OPENER_IDLE_STEP, nullptr, m_pWnd->m_pDatabaseWnd)); };
    // The sample needs a sequence to run through before its ticks can be compared.
    SetSampleSequence(Db()->m_pAnimeSet->m_Detail.m_vAnime[0]);
    const int nTicks = g_AnimPreview.GetTicks();
    idle();
    EXPECT_EQ(g_AnimPreview.GetTicks(), nTicks + 1);
    Tab(DB_TAB_EFFECT);
    const int nEffectTicks = g_AnimPreview.GetTicks();
    idle();
    // The effect page has no running sample, so the count must stand still although the idle step
    // was called.
    EXPECT_EQ(g_AnimPreview.GetTicks(), nEffectTicks);
    Finish(IDCANCEL);
}

TEST_F(DatabasePages, TheMusicPreviewLoopsOnAfterATabSwitchUntilTheWindowCloses)
{
    static cMusic::tOggPath oggPaths[1] = {""};
    static cMusic::tMidiPath midiPaths[1] = {""};
    ASSERT_TRUE(g_Music.Init(1, oggPaths, midiPaths, 1));
    MakeFolder("bgm");
    // One second of sound at 22050 samples a second; the step of 0.05 radians makes a tone of
    // about 175 Hz.
    std::vector<float> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05));
    MakeFile("bgm/tone.ogg", EncodeOgg(22050, 1, samples));
    OpenDb();
    Tab(DB_TAB_BGM);
    const HWND hPage = Page();
    // Typed into the page and not applied: the play button takes the path from the work copy, so a
    // file can be heard before it is stored.
    Type(hPage, IDC_DB_PATH, "bgm\\tone.ogg");
    {
        cErrorBoxAnswer boxes;
        Click(hPage, IDC_DB_PLAY);
        Loop();
        EXPECT_TRUE(boxes.m_vTexts.empty());
    }
    // The preview uses slot 0, so that is the player to watch.
    IVoxPlayer* pPlayer = g_Music.Vox().GetPlayer(0);
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_TRUE(pPlayer->IsPlaying());
    Tab(DB_TAB_SOUND);
    EXPECT_TRUE(pPlayer->IsPlaying());
    Finish(IDCANCEL);
    // Closing may remove the player or merely stop it; either passes, and the null test keeps the
    // call from going through a missing player.
    EXPECT_FALSE(g_Music.Vox().GetPlayer(0) && g_Music.Vox().GetPlayer(0)->IsPlaying());
    // The music object is global and was opened by this test, so it is closed here for the tests
    // that follow.
    g_Music.Close();
}

} // namespace

namespace
{

using namespace dbtest;

class DatabaseBrowse : public DatabasePagesBase
{
};

TEST_F(DatabaseBrowse, AChosenFileIsStoredRelativeAndNamesTheRecordWhileTheBoxIsTicked)
{
    MakeFolder("bgm");
    // Empty is enough, since the file is chosen but never played.
    MakeFile("bgm/boss.mid", "");
    OpenDb();
    Tab(DB_TAB_BGM);
    const HWND hPage = Page();
    // Ticks the box that lets the name follow the path; the "boss" expected below depends on it.
    Click(hPage, IDC_DB_NAME_FROM_FILE);
    // Apply's button clean: a browse that ends without a file sends no change.
    Finish(IDC_PROPSHEET_APPLYNOW);
    ASSERT_FALSE(IsWindowEnabled(GetDlgItem(Sheet(), IDC_PROPSHEET_APPLYNOW)));
    // Escape ends the file dialog without a choice: the path must still be the stored one, and
    // Apply must stay disabled.
    cDialogSteps()
        .OnBox("BGMの選択", [](HWND) { PlatformTest_TypeKey(VK_ESCAPE); })
        .Run(
            [&]
            {
                Click(hPage, IDC_DB_BROWSE);
                Loop();
            });
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Sheet(), IDC_PROPSHEET_APPLYNOW)));
    EXPECT_EQ(Text(hPage, IDC_DB_PATH), g_Database.m_vBgm[1].m_strPath);
    // This time a name is typed and confirmed with Return, which must count as a change and enable
    // Apply.
    cDialogSteps()
        .OnBox("BGMの選択",
               [](HWND)
               {
                   PlatformTest_CompositionResult("boss.mid");
                   PlatformTest_TypeKey(VK_RETURN);
               })
        .Run(
            [&]
            {
                Click(hPage, IDC_DB_BROWSE);
                Loop();
            });
    // Relative as the project's path helper makes it, from the current folder.
    EXPECT_EQ(Text(hPage, IDC_DB_PATH), ".\\bgm\\boss.mid");
    // The name is the file's, without folder and extension.
    EXPECT_EQ(Text(hPage, IDC_DB_NAME), "boss");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Sheet(), IDC_PROPSHEET_APPLYNOW)));
    Finish(IDOK);
    // The database gets the path in the same relative form as the edit shows, with the derived
    // name and the ticked box beside it.
    EXPECT_EQ(g_Database.m_vBgm[1].m_strPath, ".\\bgm\\boss.mid");
    EXPECT_EQ(g_Database.m_vBgm[1].m_strName, "boss");
    EXPECT_EQ(g_Database.m_vBgm[1].m_nNameFromFile, 1);
}

} // namespace
