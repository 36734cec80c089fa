// The game's reading, validation and writing of a stage file.
//
// The file format is the editor's; the game holds the placed blocks, characters and items as plain
// lists in file order (each entry keeps the column and row stored in it) instead of cell arrays,
// never repairs a file, grows a short palette with plain default entries and writes the cell word 0
// for every placed entry. cStage's Read, Write and Validate hand over to this layout once
// SetGameStartState has installed it in g_RecordBuild.
#pragma once

#include "project/db_media.h"
#include "project/stage.h"

#include <cstdio>

namespace game
{

// What a stage's validation looks at besides the stage itself.
struct cStageContext
{
    // The stage whose speed values every validation refreshes (the loaded stage).
    cStage* m_pLoaded = nullptr;
    // The database's music list; a stage's music index outside it becomes 0. Null: no music.
    const cVector<cEdBgm>* m_pMusic = nullptr;
};

// The game's layout over a context.
class cGameStageLayout : public cStageLayout
{
public:
    explicit cGameStageLayout(const cStageContext& context) : m_Context(context) {}

    void Read(cStage& stage, FILE* fp) const override;
    void Write(cStage& stage, FILE* fp) const override;
    void Validate(cStage& stage) const override;

    const cStageContext& Context() const { return m_Context; }

private:
    cStageContext m_Context;
};

// The layout of the game's globals: g_LoadedStage and the music list of g_Database.
const cGameStageLayout& GameStageLayout();

// The whole stage file after the version word. A file whose stored size is no stage size (1 to 512
// cells each way) is marked damaged, and nothing after the base record is read from it.
void ReadStage(cStage& stage, FILE* fp, const cStageContext& context);
// Scroll ranges clamped to the size, the loaded stage's speed values refreshed, the music index
// checked, short palettes grown to two entries, and every entry's inheritance and references.
void ValidateStage(cStage& stage, const cStageContext& context);
// The stage's palettes and placed entries with everything else taken from the settings stage (which
// may be the stage itself), after the stage's validation; ends with the end mark.
void WriteStage(cStage& stage, FILE* fp, cStage& settings, const cStageContext& context);
// WriteStage over the game's context: the replay's stage part.
void WriteWithSettings(cStage& stage, FILE* fp, cStage& settings);

// The index of the first placed character that is a player (occupied, kind 0); -1 when none.
int FindPlayer(const cStage& stage);
bool HasPlayer(const cStage& stage);

} // namespace game
