// The option scene on the null host: the values wrap at their ends, palette and volume apply while
// edited and come back on cancel, the name entry goes through the main window, leaving writes
// "user_data\Option.dat" and applies the music setting.
#include "game/draw/sound.h"
#include "game/shell/option_scene.h"
#include "game/shell/palette_cycle.h"
#include "game/shell/startup.h"
#include "game/shell/tests/support/front_fixture.h"

#include "testsupport/byte_builder.h"
#include "testsupport/sound_images.h"

#include <testsound.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using fronttest::cFrontEndTest;

class OptionSceneTest : public cFrontEndTest
{
protected:
    void SetUp() override
    {
        cFrontEndTest::SetUp();
        StartDisplay();
        g_GameMain.m_nLastTitleMenuKind = 5;
    }
    void TearDown() override
    {
        ReleaseDirectSound();
        g_SoundEntries.clear();
        g_SoundSlots.clear();
        g_Music.Close();
        cFrontEndTest::TearDown();
    }

    static std::unique_ptr<cOptionScene> OpenOptions()
    {
        auto pScene = std::make_unique<cOptionScene>();
        EXPECT_TRUE(RunToState(*pScene, 1));
        Frame(*pScene); // step 0 of the menu
        return pScene;
    }
    static void Tap(cScene& scene, WORD wDirection, WORD wButtons = 0)
    {
        Frame(scene, wDirection, wButtons);
        Frame(scene);
    }
    // The cursor moved down to the row and the item confirmed.
    static void ChooseRow(cOptionScene& scene, int nRow)
    {
        for (int i = 0; i < nRow; ++i)
            Tap(scene, INPUT_DOWN);
        Tap(scene, 0, kButtonConfirm);
    }

    // The sound table loaded with one wave in every system slot, for the volume.
    void LoadSounds()
    {
        // A loud 8-bit square wave.
        std::string samples(4000, '\0');
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<char>((i / 8) % 2 ? 0xF0 : 0x10);
        const std::string strWave = Riff(cBytes()
                                             .Text("fmt ")
                                             .I32(16)
                                             .Text(PcmFormatBody(1, 8, 22050))
                                             .Text("data")
                                             .I32(4000)
                                             .Text(samples)
                                             .Get());
        drawtest::WriteFile("s.wav", strWave);
        g_SystemData.m_vstrSound.assign(17, "s.wav");
        ASSERT_TRUE(InitDirectSound(m_hMain, 22050, 8, 1));
        BuildSoundSlots();
        LoadSoundTable(g_SoundEntries, g_SoundSlots, SoundVolumeOf(g_Option.m_nSoundVolume));
    }
    static int Peak(DWORD nFrames)
    {
        std::vector<SHORT> v(2 * nFrames);
        if (!PlatformTest_PullSound(v.data(), nFrames))
            return -1;
        int nPeak = 0;
        for (SHORT s : v)
            nPeak = std::max(nPeak, std::abs(static_cast<int>(s)));
        return nPeak;
    }
    static LONG Volume(int nEntry) { return GetSoundVolume(&g_SoundEntries.At(nEntry), 0); }
};

TEST_F(OptionSceneTest, EditedValuesWrapAtBothEndsUpAddingAndDownSubtracting)
{
    struct cCase
    {
        int m_nRow; // all six items shown: the row is the kind
        int m_nStart;
        WORD m_wDirection;
        int m_nWant;
    };
    const cCase cases[] = {
        {0, 23, INPUT_UP, 0},  {0, 0, INPUT_DOWN, 23},           {0, 5, INPUT_UP, 6},  {1, 1, INPUT_UP, 0},
        {1, 0, INPUT_DOWN, 1}, {2, 0, INPUT_DOWN, 10},           {2, 10, INPUT_UP, 0}, {3, 3, INPUT_UP, 0},
        {3, 0, INPUT_DOWN, 3}, {2, 4, INPUT_UP | INPUT_DOWN, 4}, // both in one frame: up, then down
    };
    for (const cCase& c : cases)
    {
        int* const members[4] = {&g_Option.m_nPalette, &g_Option.m_nMusicOn, &g_Option.m_nSoundVolume,
                                 &g_Option.m_nRankMode};
        *members[c.m_nRow] = c.m_nStart;
        g_Cursor.Reset();
        auto pScene = OpenOptions();
        ChooseRow(*pScene, c.m_nRow);
        ASSERT_EQ(2, pScene->Step());
        EXPECT_EQ(c.m_nRow, pScene->EditedKind());
        Tap(*pScene, c.m_wDirection);
        EXPECT_EQ(c.m_nWant, *members[c.m_nRow]) << "row " << c.m_nRow << " from " << c.m_nStart;
        // Confirming keeps the new value and returns to the item row.
        Tap(*pScene, 0, kButtonConfirm);
        EXPECT_EQ(1, pScene->Step());
        EXPECT_EQ(c.m_nWant, *members[c.m_nRow]);
        EXPECT_EQ(c.m_nRow, g_Cursor.Current().m_nY);
        EXPECT_EQ(0, g_Cursor.Depth());
    }
}

TEST_F(OptionSceneTest, TheVolumeAppliesWhileEditedAndCancelRestoresValueAndSound)
{
    ASSERT_NO_FATAL_FAILURE(LoadSounds());
    EXPECT_EQ(-150, Volume(1)) << "level 7 at start";
    auto pScene = OpenOptions();
    ChooseRow(*pScene, 2);
    Tap(*pScene, INPUT_UP);
    EXPECT_EQ(8, g_Option.m_nSoundVolume);
    EXPECT_EQ(-80, Volume(1));
    EXPECT_EQ(-80, Volume(16));
    for (int i = 0; i < 8; ++i)
        Tap(*pScene, INPUT_DOWN);
    EXPECT_EQ(0, g_Option.m_nSoundVolume);
    EXPECT_EQ(-10000, Volume(1));
    // Heard through the mixer: silent at level 0 (the cursor's own sounds drained first).
    Peak(22050);
    PlaySoundEffect(&g_SoundEntries.At(1), 0);
    EXPECT_EQ(0, Peak(512));
    m_Requests = fronttest::cRequestLog();
    Tap(*pScene, 0, kButtonCancel);
    EXPECT_EQ(7, g_Option.m_nSoundVolume);
    EXPECT_EQ(-150, Volume(1));
    Peak(22050);
    PlaySoundEffect(&g_SoundEntries.At(1), 0);
    EXPECT_GT(Peak(512), 1000) << "audible again at level 7";
    EXPECT_EQ(1, pScene->Step());
    EXPECT_EQ(std::vector<int>{2}, m_Requests.Sounds());
    // A cancelled edit stays cancelled: the scene goes on choosing.
    Tap(*pScene, INPUT_DOWN);
    EXPECT_EQ(3, g_Cursor.Current().m_nY);
}

TEST_F(OptionSceneTest, TheNameEntryRunsThroughTheMainWindowAndTheWindowShowsTheNewName)
{
    m_Requests.m_fnNameEntry = [] { g_Option.m_strFixedName = "XYZ"; };
    auto pScene = OpenOptions();
    ChooseRow(*pScene, 4);
    EXPECT_EQ(1, m_Requests.Count(WM_GAME_NAME_ENTRY));
    EXPECT_EQ("XYZ", g_Option.m_strFixedName);
    EXPECT_EQ(1, pScene->Step());
    EXPECT_EQ(1, pScene->State());
}

TEST_F(OptionSceneTest, LeavingWritesTheOptionFileAndBackIsTheOnlyWayWhenItIsDisabled)
{
    // "もどる" disabled: confirming the last row edits, button 2 leaves.
    g_SystemData.m_vOptionMenu.At(5).m_nEnabled = 0;
    auto pScene = OpenOptions();
    EXPECT_EQ(5, pScene->ItemCount());
    ChooseRow(*pScene, 4);
    EXPECT_EQ(1, pScene->State());
    Tap(*pScene, 0, kButtonCancel);
    EXPECT_EQ(2, pScene->State());
    EXPECT_EQ(SCENE_TITLE, g_GameMain.m_nRequestedScene.load());
    g_GameMain.m_nCurrentScene = SCENE_OPTION;
    for (int i = 0; i < 30 && g_GameMain.m_nCurrentScene == SCENE_OPTION; ++i)
        Frame(*pScene);
    EXPECT_EQ(SCENE_TITLE, g_GameMain.m_nCurrentScene.load());
    EXPECT_EQ(SCENE_OPTION, g_GameMain.m_nSceneLeft.load());
    // The default record: four numbers and the name, 36 bytes.
    EXPECT_EQ(cBytes().I32(779).I32(4).I32(0).I32(1).I32(7).I32(0).I32(1).Str("aaa").Get(),
              fronttest::ReadFileBytes("user_data/Option.dat"));
}

TEST_F(OptionSceneTest, BackLeavesWithTheChangedValuesInTheFile)
{
    auto pScene = OpenOptions();
    ChooseRow(*pScene, 3);
    Tap(*pScene, INPUT_UP);
    Tap(*pScene, 0, kButtonConfirm);
    Tap(*pScene, INPUT_DOWN);
    Tap(*pScene, INPUT_DOWN);
    Tap(*pScene, 0, kButtonConfirm);
    EXPECT_EQ(2, pScene->State());
    for (int i = 0; i < 30 && pScene->State() == 2 && g_GameMain.m_nSceneLeft != SCENE_OPTION; ++i)
        Frame(*pScene);
    EXPECT_EQ(cBytes().I32(779).I32(4).I32(0).I32(1).I32(7).I32(1).I32(1).Str("aaa").Get(),
              fronttest::ReadFileBytes("user_data/Option.dat"));
}

TEST_F(OptionSceneTest, TheMusicOptionClosesOrStartsTheMusicAndForgetsTheLastRequest)
{
    // On while the music is not active: started, and the next scene asks for its music.
    g_Option.m_nMusicOn = 1;
    g_GameMain.m_nMusicNumber = 4;
    ApplyMusicOption();
    ASSERT_TRUE(g_Music.IsReady()) << "the Ogg player module beside the tests";
    EXPECT_EQ(0, g_GameMain.m_nMusicNumber);
    // On and active: nothing.
    g_GameMain.m_nMusicNumber = 4;
    ApplyMusicOption();
    EXPECT_TRUE(g_Music.IsReady());
    EXPECT_EQ(4, g_GameMain.m_nMusicNumber);
    // Off while active: closed.
    g_Option.m_nMusicOn = 0;
    ApplyMusicOption();
    EXPECT_FALSE(g_Music.IsReady());
    EXPECT_EQ(0, g_GameMain.m_nMusicNumber);
    // Off and closed: nothing.
    g_GameMain.m_nMusicNumber = 4;
    ApplyMusicOption();
    EXPECT_FALSE(g_Music.IsReady());
    EXPECT_EQ(4, g_GameMain.m_nMusicNumber);
}

// At 8 bits the colour choice rearranges the palette's colour groups: entry 16 takes group c's first
// colour while edited, and the loaded order comes back on cancel.
class OptionPaletteTest : public cFrontEndTest
{
protected:
    void WritePictures() override
    {
        cFrontEndTest::WritePictures();
        std::filesystem::create_directories("bmp/plt");
        std::filesystem::create_directories("bmp/hbt");
        std::vector<RGBQUAD> colours(256);
        for (int i = 0; i < 256; ++i)
            colours[i] =
                RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 3), 0};
        drawtest::WriteFile("bmp/plt/Palette.bmp",
                            drawtest::BmpBytes(16, 16, 8, std::vector<DWORD>(256, 1), colours));
        for (const char* pszName : {"bmp/hbt/hbt00.dat", "bmp/hbt/hbt01.dat", "bmp/hbt/hbt02.dat"})
            drawtest::WriteFile(pszName, std::string(65536, '\0'));
    }
};

TEST_F(OptionPaletteTest, TheColourAppliesWhileEditedAndComesBackOnCancel)
{
    StartDisplay(8, 0);
    ASSERT_EQ(1, LoadHbtPalette(0));
    const BYTE cLoaded = g_WorkPal[16].peBlue;
    EXPECT_EQ(16, cLoaded) << "the colour table's blue is the entry number";
    g_GameMain.m_nLastTitleMenuKind = 5;
    auto pScene = std::make_unique<cOptionScene>();
    ASSERT_TRUE(RunToState(*pScene, 1));
    Frame(*pScene);
    Frame(*pScene, 0, kButtonConfirm);
    Frame(*pScene);
    ASSERT_EQ(2, pScene->Step());
    Frame(*pScene, INPUT_UP);
    Frame(*pScene);
    EXPECT_EQ(1, g_Option.m_nPalette);
    EXPECT_EQ(32, g_WorkPal[16].peBlue) << "entry 16 shows the second group";
    Frame(*pScene, INPUT_UP);
    Frame(*pScene);
    EXPECT_EQ(48, g_WorkPal[16].peBlue);
    Frame(*pScene, 0, kButtonCancel);
    EXPECT_EQ(0, g_Option.m_nPalette);
    EXPECT_EQ(16, g_WorkPal[16].peBlue);
}

} // namespace
