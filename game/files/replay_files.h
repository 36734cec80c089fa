// Replay files ("user_data\quib\<name>.quib_779"): the stage as it was played, the recorded input
// with its seed and, in files above version 172, the progress the stage started with. Saved from a
// running stage with F1 (this stage) or F2 (the stage before), loaded from the title menu.
//
// File layout after the version word: the stage part (the stage file's layout: the play stage's
// settings with the loaded stage's palettes and placements, each placement with the cell word 0, and
// the end mark), the replay (cReplay), and the progress record (cSaveRecord).
//
// A file is written whole or not at all, and a file is read aside: a damaged or incomplete one, or
// one whose stage has no player, is refused and the stages, the replay and the progress stay as they
// were.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

class cReplay;
class cSaveRecord;

// The stage part of a replay file, which the game's stage record reads and writes over the loaded
// stage and the play stage.
class cReplayStagePart
{
public:
    enum eRead
    {
        READ_WHOLE,
        READ_DAMAGED,   // damaged, cut off or not a stage
        READ_NO_PLAYER, // whole, but no player is placed
    };

    virtual ~cReplayStagePart() = default;
    // The loaded stage's palettes and placements with the play stage's settings.
    virtual void Write(FILE* fp) = 0;
    // Reads a stage part into a stage of its own, leaving both stages as they are.
    virtual eRead ReadAside(FILE* fp) = 0;
    // The stage read aside becomes the loaded stage, and its settings the play stage's (its palettes
    // and placements empty), as after a stage load.
    virtual void Commit() = 0;
};

// "quib_779": "quib_" and the version this build writes.
std::string ReplayFileExtension();

// Writes the file aside and puts it in place only when every byte was written: 1, or 0 with an old
// file of the name untouched. A path of 260 bytes or more is refused.
int SaveReplayFile(cReplay& replay, const char* lpPath, cReplayStagePart& stage, cSaveRecord& snapshot);

// 1 when the whole file was read: the stage is committed, the replay replaced (playback from its
// start) and, for files above version 172, the progress replaced by the file's. 0 with everything
// unchanged when the file cannot be opened or is refused; a refused file is reported in an error box
// (a damaged file, or a stage without a player).
int LoadReplayFile(cReplay& replay, const char* lpPath, cReplayStagePart& stage, cSaveRecord& progress);

// The replay save dialog over the active window, with the drawing layer in dialog mode. Its proposal
// comes from the stage path stem (the variation suffix added when the progress has a variation), in
// "user_data\quib\" with the replay extension and the first free "_ij" number (the last one when all
// 81 exist); an empty stem proposes nothing. 1 with the chosen path in lpPath (MAX_PATH bytes).
int SaveReplayDialog(char* lpPath, const char* lpProposed, const cSaveRecord& progress, bool bEnglish);
// The proposal alone, a file name without its folder; "" when nothing fits.
std::string ProposeReplayName(const char* lpProposed, const cSaveRecord& progress);

// What the replay key check reads of the game, filled by the shell; the check keeps its cool-down in
// it, so one context lives as long as the game thread.
struct cReplayKeyContext
{
    static constexpr int kReplayTitleKind = 4;
    static constexpr int kCoolDownFrames = 60;

    int m_nLastTitleKind = 0;                // the scene manager's last title-menu kind
    int m_bReplayOn = 0;                     // the system data's replay switch
    const cReplay* m_lpReplay = nullptr;     // the replay of this stage (F1)
    const cReplay* m_lpPrevReplay = nullptr; // the replay of the stage before (F2)
    int m_nCoolDown = 0;
    int m_nAnsweredKey = 0; // F1 or F2 while the press that asked for a save stays down
};

// Once per play frame on the game thread: with F1 or F2 held and a replay recorded, asks the main
// window to save it (request 1028, waiting for its answer) and gives 1, so that the caller skips the
// rest of its frame. One press asks once: the key must be released before it asks again. A replay
// with nothing recorded gives the refusal sound, at most once in 60 calls, and 0; so does everything
// else, and nothing is checked during playback or while replays are off.
int CheckReplaySaveKey(cReplayKeyContext& context);

// The title menu's request (1027) on the game thread: 1 when a replay was chosen and read.
int RequestReplayLoad();

// The main window's handlers of requests 1027 and 1028, on its thread; both end the request
// (FinishDialogRequest). Loading: the open dialog, LoadReplayFile, and on success the chosen path in
// strStagePath; a file that cannot be read closes the program, as a stage file that cannot be read
// does. Saving: SaveReplayDialog with the progress's stage path stem, then SaveReplayFile; a failed
// save is reported and play goes on.
void HandleReplayLoadRequest(cReplay& replay, cReplayStagePart& stage, cSaveRecord& progress,
                             std::string& strStagePath, bool bEnglish);
void HandleReplaySaveRequest(cReplay& target, cReplayStagePart& stage, cSaveRecord& snapshot,
                             const cSaveRecord& progress, bool bEnglish);
