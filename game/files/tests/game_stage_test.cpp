// The game's reading, validation and writing of the stage record, against the editor's files.
#include "game/files/game_stage.h"

#include "game/files/globals.h"
#include "project/build_settings.h"
#include "project/palette_context.h"
#include "support/game_project.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
using filestest::cGameFilesTest;

// Makes an entry that counts as occupied through its graphic number alone, so nGraphic must not be
// 0: the player cases at the end of this file use graphic 0 for an empty character. The other
// members keep what the constructor gave them.
template <class T> T Occupied(int nGraphic, const char* pszName = "")
{
    T entry;
    entry.m_sGraphic = static_cast<short>(nGraphic);
    entry.m_strName = pszName;
    return entry;
}

// The tests cross two record builds on one cStage type. The editor's build keeps one list element
// per map cell, while the game's keeps a short list of placed entries that carry their own
// position. The build is the global g_RecordBuild, so a stage should be made, filled and saved
// within one build.
class GameStageTest : public cGameFilesTest
{
protected:
    // Runs the body with the editor's build of the records.
    template <class F> static void AsEditor(F body)
    {
        // The build is global and has to be put back for the game-side code that follows. An
        // ASSERT inside the body only leaves the lambda, so the restore below still runs after a
        // failed one.
        const cRecordBuild saved = g_RecordBuild;
        SetEditorRecordBuild();
        body();
        g_RecordBuild = saved;
    }

    // The editor's file: blocks in cells 5 and 300, a hero behind an empty character, a named entry
    // 0 of the character palette.
    static void WriteEditorStage(const char* pszPath, bool bNamedEntry0 = true)
    {
        AsEditor(
            [pszPath, bNamedEntry0]
            {
                // Made inside the editor's build, where the index into a placement list is the
                // cell. That is why blocks can be put at 5 and 300 without a push_back.
                cStage stage;
                stage.m_nTimeLimit = 77;
                stage.m_vBlock[5] = Occupied<cEdBlock>(3);
                stage.m_vBlock[300] = Occupied<cEdBlock>(4);
                // Control kind 0 marks the player. The cells before this one stay empty, so a
                // reader that kept empty cells would not find the hero at index 0.
                cEdChara hero = Occupied<cEdChara>(5, "主人公");
                hero.m_cControl = 0;
                stage.m_vChara[stage.CellIndex(2, 3)] = hero;
                stage.m_vItem[stage.CellIndex(9, 1)] = Occupied<cEdItem>(8);
                // With the name set, a read that gives "" for entry 0 proves that the reader reset
                // it, and not that it was empty all along.
                if (bNamedEntry0)
                    stage.m_vCharaPalette[0].m_strName = "消える";
                // Entry 0 survives the resize with its name; entry 1 is the one that a read has to
                // keep.
                stage.m_vCharaPalette.resize(2);
                stage.m_vCharaPalette[1] = Occupied<cEdChara>(9, "残る");
                // Entries resolve against the palettes of the current context, so the context has
                // to name this stage for as long as it is being saved.
                cEntryContextScope scope(ProjectEntryContext().WithStage(&stage));
                EXPECT_EQ(stage.Save(pszPath), 1);
            });
    }
};

// Loads the editor's file in the game's build: the empty cells fall away, and each remaining entry
// gets its column and row from the cell it was stored in.
TEST_F(GameStageTest, ReadKeepsPlacedEntriesInFileOrderAtTheirStoredPlaces)
{
    WriteEditorStage("a.vexa_779");
    cStage stage;
    ASSERT_EQ(stage.Load("a.vexa_779"), 1);
    // Cell 300 of a 32-cell pitch is column 12, row 9; the cell words themselves are not kept.
    ASSERT_EQ(stage.m_vBlock.size(), 2u);
    EXPECT_EQ(stage.m_vBlock[0].m_sGraphic, 3);
    // Cell 5 is in the first row: 5 / 32 = 0, remainder 5.
    EXPECT_EQ(stage.m_vBlock[0].m_sX, 5);
    EXPECT_EQ(stage.m_vBlock[0].m_sY, 0);
    EXPECT_EQ(stage.m_vBlock[1].m_sGraphic, 4);
    EXPECT_EQ(stage.m_vBlock[1].m_sX, 12);
    EXPECT_EQ(stage.m_vBlock[1].m_sY, 9);
    ASSERT_EQ(stage.m_vChara.size(), 1u);
    EXPECT_EQ(stage.m_vChara[0].m_strName, "主人公");
    EXPECT_EQ(stage.m_vItem.size(), 1u);
    // Entry 0 of a palette is reset; the others are read.
    ASSERT_EQ(stage.m_vCharaPalette.size(), 2u);
    EXPECT_EQ(stage.m_vCharaPalette[0].m_strName, "");
    EXPECT_EQ(stage.m_vCharaPalette[1].m_strName, "残る");
    EXPECT_EQ(stage.m_nTimeLimit, 77);
}

// Goes from the editor's file to b and from b to c. Equal bytes in b and c show that a stage the
// game wrote loses nothing more on the next round. The positions must come back from the entries
// themselves, since the cell words in b are 0.
TEST_F(GameStageTest, GameWrittenStageReadsBackEqualWithCellWordsZero)
{
    // Entry 0 unnamed: the editor's reader resets it as well, so only then does its own file write
    // back to the same bytes.
    WriteEditorStage("a.vexa_779", false);
    const std::string strEditorFile = ReadBytes("a.vexa_779");
    cStage first;
    ASSERT_EQ(first.Load("a.vexa_779"), 1);
    ASSERT_EQ(first.Save("b.vexa_779"), 1);
    cStage second;
    ASSERT_EQ(second.Load("b.vexa_779"), 1);
    ASSERT_EQ(second.Save("c.vexa_779"), 1);
    EXPECT_TRUE(ReadBytes("b.vexa_779") == ReadBytes("c.vexa_779"));
    ASSERT_EQ(second.m_vBlock.size(), first.m_vBlock.size());
    for (size_t i = 0; i < first.m_vBlock.size(); ++i)
    {
        EXPECT_EQ(second.m_vBlock[i].m_sGraphic, first.m_vBlock[i].m_sGraphic);
        EXPECT_EQ(second.m_vBlock[i].m_sX, first.m_vBlock[i].m_sX);
        EXPECT_EQ(second.m_vBlock[i].m_sY, first.m_vBlock[i].m_sY);
    }
    EXPECT_EQ(second.m_vChara.size(), 1u);
    EXPECT_EQ(second.m_vItem.size(), 1u);
    EXPECT_EQ(second.m_nTimeLimit, 77);
    const std::string strGameFile = ReadBytes("b.vexa_779");
    // The end mark 123456789 is 0x075BCD15, stored with its low byte first. The damage check of
    // the stage load looks for it in the last four bytes.
    EXPECT_EQ(strGameFile.substr(strGameFile.size() - 4), std::string("\x15\xCD\x5B\x07", 4));

    AsEditor(
        [&]
        {
            // The editor puts every entry of the game's file into cell 0: each cell word was 0.
            cStage editor;
            ASSERT_EQ(editor.Load("b.vexa_779"), 1);
            int nOccupied = 0;
            for (const cEdBlock& block : editor.m_vBlock)
                nOccupied += block.IsEmpty() ? 0 : 1;
            // Both blocks land in cell 0 and the later one replaces the earlier: graphic 3 is read
            // first, then 4, so one occupied cell with graphic 4 is left.
            EXPECT_EQ(nOccupied, 1);
            EXPECT_EQ(editor.m_vBlock[0].m_sGraphic, 4);
            // The editor's own file still reads and writes as before.
            cStage again;
            ASSERT_EQ(again.Load("a.vexa_779"), 1);
            cEntryContextScope scope(ProjectEntryContext().WithStage(&again));
            ASSERT_EQ(again.Save("d.vexa_779"), 1);
            EXPECT_TRUE(ReadBytes("d.vexa_779") == strEditorFile);
        });
}

TEST_F(GameStageTest, ValidationClampsRangesAndMusicAndGrowsPalettes)
{
    cStage loaded;
    // The two stages start with different hit levels and sub-step counts, so the checks at the end
    // can tell which of them was refreshed.
    loaded.m_nHitLevel = 13;
    // Five tunes make 0 to 4 the valid numbers: 4 stays, while 5, 7 and -1 fall back to 0.
    cVector<cEdBgm> music(5);
    const game::cStageContext context{&loaded, &music};

    struct
    {
        int nBgm;
        int nExpected;
    } const musicCases[] = {{7, 0}, {5, 0}, {4, 4}, {-1, 0}};
    for (const auto& c : musicCases)
    {
        cStage stage;
        stage.m_nWidth = 25;
        stage.m_nHeight = 15;
        // On a stage of 25 x 15 cells the far limits stop at the last cell: 30 becomes 24 and 20
        // becomes 14. The near limits are pulled back from 10 to 5 and from 3 to 0, which leaves
        // 20 columns and 15 rows between the limits.
        const int anLimit[4] = {10, 30, 3, 20};
        for (int i = 0; i < 4; ++i)
            stage.m_nScrollLimit[i] = anLimit[i];
        stage.m_nBgm = c.nBgm;
        stage.m_nHitLevel = 4;
        stage.m_nSubSteps = 0;
        // One palette with a single named entry and one with none: both must grow to two entries,
        // and the named entry must survive as entry 0.
        stage.m_vCharaPalette.assign(1, Occupied<cEdChara>(3, "一"));
        stage.m_vBlockPalette.clear();
        game::ValidateStage(stage, context);
        EXPECT_EQ(stage.m_nScrollLimit[0], 5);
        EXPECT_EQ(stage.m_nScrollLimit[1], 24);
        EXPECT_EQ(stage.m_nScrollLimit[2], 0);
        EXPECT_EQ(stage.m_nScrollLimit[3], 14);
        EXPECT_EQ(stage.m_nBgm, c.nExpected) << c.nBgm;
        ASSERT_EQ(stage.m_vCharaPalette.size(), 2u);
        EXPECT_EQ(stage.m_vCharaPalette[0].m_strName, "一");
        EXPECT_TRUE(stage.m_vCharaPalette[1].IsEmpty());
        EXPECT_EQ(stage.m_vBlockPalette.size(), 2u);
        ASSERT_EQ(stage.m_vItemPalette.size(), 2u);
        // A palette grown from nothing has the default entry 0 that a read would give it.
        cEdItem defaultItem;
        defaultItem.SetDefault();
        EXPECT_EQ(cRecord::Compare(stage.m_vItemPalette[0], defaultItem), 1);
        EXPECT_TRUE(stage.m_vItemPalette[1].IsEmpty());
        // The loaded stage's speed values are refreshed, not the validated stage's.
        EXPECT_EQ(stage.m_nSubSteps, 0);
        EXPECT_EQ(loaded.m_nSubSteps, 3);
        EXPECT_DOUBLE_EQ(loaded.m_dSpeedLimit, 60.0);
    }
}

// Gives the two stages different values for the same members, so each check after the read shows
// which stage a value was taken from.
TEST_F(GameStageTest, WriteWithSettingsTakesContentsFromOneStageAndSettingsFromTheOther)
{
    WriteEditorStage("a.vexa_779");
    cStage contents;
    ASSERT_EQ(contents.Load("a.vexa_779"), 1);
    cStage settings;
    settings.m_nWidth = 30;
    settings.m_nHeight = 15;
    settings.m_nTimeLimit = 9;
    settings.m_strName = "設定";
    settings.m_vVarName.resize(2);
    settings.m_vVarName[1].m_strName = "変数";
    FILE* fp = CreateRecordFile("r.vexa_779");
    ASSERT_NE(fp, nullptr);
    game::WriteWithSettings(contents, fp, settings);
    // Closed before the load below, which opens the same file by name and needs every buffered
    // byte on disk.
    CloseRecordFile(fp);

    cStage back;
    ASSERT_EQ(back.Load("r.vexa_779"), 1);
    EXPECT_EQ(back.m_nTimeLimit, 9);
    EXPECT_EQ(back.m_nWidth, 30);
    EXPECT_EQ(back.m_strName, "設定");
    ASSERT_EQ(back.m_vVarName.size(), 2u);
    EXPECT_EQ(back.m_vVarName[1].m_strName, "変数");
    // The settings stage was given no blocks or named characters, so these two come from the
    // contents stage.
    EXPECT_EQ(back.m_vBlock.size(), 2u);
    EXPECT_EQ(back.m_vCharaPalette[1].m_strName, "残る");
}

TEST_F(GameStageTest, PlayerIsTheFirstOccupiedCharacterOfKindZero)
{
    auto chara = [](int nGraphic, int nControl)
    {
        cEdChara entry = Occupied<cEdChara>(nGraphic);
        entry.m_cControl = static_cast<signed char>(nControl);
        return entry;
    };
    struct
    {
        std::vector<cEdChara> vCharas;
        // In the fourth list, index 0 has kind 0 but no graphic, index 1 has kind 1, and index 2
        // meets both conditions. Index 3 would too, but the first match wins, so the answer is 2.
        // With no match the answer is -1.
        int nPlayer;
    } const cases[] = {
        {{}, -1},
        {{chara(0, 0)}, -1},
        {{chara(3, 1)}, -1},
        {{chara(0, 0), chara(3, 1), chara(4, 0), chara(5, 0)}, 2},
        {{chara(4, 0)}, 0},
    };
    for (const auto& c : cases)
    {
        cStage stage;
        // Emptied first, so that the index FindPlayer returns is the index in the case's own list.
        stage.m_vChara.clear();
        for (const cEdChara& chara : c.vCharas)
            stage.m_vChara.push_back(chara);
        EXPECT_EQ(game::FindPlayer(stage), c.nPlayer);
        EXPECT_EQ(game::HasPlayer(stage), c.nPlayer != -1);
    }
}

} // namespace
