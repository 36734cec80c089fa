// cSaveRecord: the player's progress. The game keeps three: the live progress, the snapshot taken
// when a stage is set up and the snapshot of the stage before; a replay file stores a snapshot with
// its replay. The same record is a story save slot and "Challenge.dat".
//
// File layout after the record (version 779: 35 integers, 3 strings): the 16-byte save time, the
// spare list (files after 500 only), the saved characters, the stage scores, the stage results, the
// stage flags and the common variables, each a 32-bit count and its elements. Reading and writing
// both bring the record in line with the project first (Validate): a world position outside the
// world map goes back to its start cell (the marker's cell before a world, to the marker's), and the
// stage results are kept at the system data's challenge stage count. A read also gives back the sizes
// that later code indexes up to (the stocked items, the stock, the stage flags, the common
// variables), whatever count a file stored, and a slot number or ranking kind that names none
// becomes none and the first kind.
//
// A damaged file (a count larger than the rest of the file, a cut-off table) is never read past: the
// reader stops, IsRecordFileDamaged reports it, and the record is reset to a new game, so a damaged
// slot reads as an empty one rather than as half a progress.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "game/records/progress_entries.h"

#include <windows.h>

#include <string>

class cSaveSlotInfo;
class cStage;
class cSystemData;
class cWorldMap;

class cSaveRecord : public cRecord
{
public:
    static constexpr int kSpareCount = 25;
    static constexpr int kStageFlagCount = 1000;
    static constexpr int kCommonVarCount = 1001;
    static constexpr int kResultTotalCount = 4;
    // Lives at or above this stand for unlimited.
    static constexpr int kUnlimitedLives = 999999;

    int m_nSpare;
    cVector<int> m_vnSpare;
    cVector<cSaveChara> m_vSaveChara;
    int m_nWorldX;
    int m_nWorldY;
    int m_nEntryEvent; // while a stage runs: the world-map event data it was entered by
    cVector<int> m_vnStageFlag;
    int m_nSpare2;
    cVector<int> m_vnCommonVar;
    std::string m_strStagePath;
    std::string m_strStageName; // 724
    int m_nEntryFlag;           // 758
    int m_nEntryVar;            // 758
    int m_nEntryValue;          // 758
    int m_nStageNo;
    int m_nPartNo;
    int m_nStartLives;
    int m_nLives;
    int m_nStageScore; // the stage being played: what defeats add, run code's "score"
    int m_nScore;      // the world score: the scores of the stages cleared, added at each clear
    int m_nBestTotal;
    int m_nResultTotal[kResultTotalCount]; // the last two from 182
    int m_nStageSelect;
    int m_nMessageValue;
    int m_nMusicAction; // 166
    int m_nEventKind;   // 194
    int m_nReturned;    // 190
    int m_nWorldPosX;   // 191
    int m_nWorldPosY;   // 191
    cVector<cStageScore> m_vStageScore;
    int m_nOpenStage;
    cVector<cStageResult> m_vStageResult;
    int m_nSaveSlot;
    int m_nAutoSave; // 169
    SYSTEMTIME m_stSaveTime;
    std::string m_strRankName;
    int m_nRankSwitch;
    int m_nResultIndex;
    int m_nRestart;      // 678
    int m_nRestartX;     // 678
    int m_nRestartY;     // 678
    int m_nRestartValue; // 679
    // The stage-start snapshot: the common variables, lives and game score when the current stage
    // attempt started. Neither registered nor saved; the whole-record copy takes them.
    cVector<int> m_vnStartCommonVar;
    int m_nStartSnapLives = 0;
    int m_nStartSnapScore = 0;

    cSaveRecord();
    cSaveRecord(const cSaveRecord& src);
    // Copies every member, registered or not (a snapshot is a full copy).
    cSaveRecord& operator=(const cSaveRecord& src);
    ~cSaveRecord() override;
    bool operator==(const cSaveRecord& other) const;

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;

    // A new game. The save time is kept.
    void Reset();
    // Against the global world map and system data.
    void Validate();
    void Validate(const cWorldMap& worldMap, const cSystemData& systemData);

    // After a stage cleared outside the challenge mode: the stage's score entry (found by the stage
    // base name) is added with the game score, or its best score raised to it; the best-score total
    // grows by the score added or the increase.
    void AddStageScore();
    // The same for any world: the first entry whose key equals strKey (a byte comparison) keeps the
    // higher of its best score and nScore, the best-score total growing by the increase; a world
    // without an entry gets one with these values, the total growing by nScore.
    void RecordWorldScore(const std::string& strStagePath, const std::string& strKey, int nEntryFlag,
                          int nEntryVar, int nEntryValue, int nScore);

    // Stage-play bookkeeping (game/play/progress_book.cpp, which knows the play modes).
    // The common variables, lives and game score as the current stage attempt starts.
    void SnapshotStageStart();
    // The world score and the four result totals back to 0; the stage's own score stays.
    void ClearScore();
    // bFull: back to the snapshot entirely. Otherwise the restore after a miss: the game score
    // always, the common variables when the play mode's switch says so, the lives never (the miss
    // has taken one). Returns the restored game score.
    int RestoreStageStart(int bFull);
    // The stock of player nPlayer (a player without a stock record uses the first): the marked
    // items the system data stocks go into the placed entry, the stage's time limit and music and
    // the lives.
    void ApplyCarryOver(int nPlayer, cEdChara& entry, cStage& stage);
    void ApplyCarryOverHpSp(int nPlayer, int& nHp, int& nSp);
    // At a stage clear: the stocked items of the player's working entry and running values.
    void StoreCarryOver(int nPlayer, const cEdChara& entry, int nHp, int nSp, int nEffect, int nEffectType,
                        int nEffectLoop, int nTimeLeft, int nLives, int nMusic);
    // After a miss: the items the system data resets after a death lose their mark.
    void ResetCarryOverOnMiss();
    // A new round of the world map: every stage flag off (entry 0 too), the map start position.
    void StartNextCycle();

    // The world map's and the stage select's choice of the current stage. The path is stored cut to
    // its stem: a "-1" nearest the end (the first stage of a numbered series) becomes "." and sets
    // the series flag, otherwise the text after the last '.' goes ("stage.vexa_779" gives
    // "stage."; a path without '.' gives nothing). The record key is the stem, with the variation's
    // suffix when the variation is on, so that two variations of one world keep separate scores.
    // Defined with the world map (game/shell/world_progress.cpp), which owns the suffix.
    void SetStage(const char* pszPath, int bVariation, int nVar, int nValue);
    // The best score kept under the record key; 0 when the world has none.
    int FindWorldScore(const std::string& strKey) const;
    // The best-score total again from the worlds that the world map still places (a world removed
    // from the map, or whose variation changed, no longer counts).
    void RecalcTotalScore();
    void RecalcTotalScore(const cWorldMap& worldMap);

    // The story slots and the challenge file. These live with the game's files
    // (game/files/save_slots.cpp), which the game links; the records alone do not need them.
    //
    // Saves the record into slot nSlot (0 to 98) with the local time as its save time and marks the
    // slot's entry of the slot list used. 0 when the file could not be written whole: the old slot
    // file stays, the user is told, the list entry and the save time stay as they were.
    int Stamp(int nSlot, cVector<cSaveSlotInfo>& vSlotList);
    // Reads slot nSlot, then applies the story's lives rule. 0, the record unchanged, when the file
    // cannot be opened or is damaged.
    int LoadSlot(int nSlot);
    int LoadSlot(int nSlot, const cSystemData& systemData);
    // The same with "user_data\challenge\Challenge.dat" and the challenge mode's lives rule.
    int LoadChallenge();
    int LoadChallenge(const cSystemData& systemData);
    // While the play mode (0 story, 1 challenge) gives unlimited lives, both lives counts become
    // unlimited; a progress saved while lives were unlimited does not keep them once the mode no
    // longer gives them: its lives in reserve become the mode's initial lives.
    void ApplyLivesRule(int nMode, const cSystemData& systemData);
    // Moves the ranking kind (0 to 4) nSteps kinds forward (backward when negative) over the kinds
    // that the play mode's ranking settings enable; 0 steps moves to the first enabled kind from the
    // current one. Nothing changes when the mode enables none; a kind the settings do not list counts
    // as disabled.
    void StepRankKind(int nMode, int nSteps);
    void StepRankKind(int nMode, int nSteps, const cSystemData& systemData);

private:
    void CopyFrom(const cSaveRecord& src);
    void MigrateOldVersion(int nVersion);
    // After a read: the lists that are indexed up to a fixed size have it, and the numbers that pick
    // a slot or a ranking kind pick one that exists.
    void RestoreFixedSizes();
};
