// The play scene's record: the scene in which one stage is played. Every runtime object and the
// flows read it through g_pGameScene while the play scene exists: its two scroll axes, the
// per-faction lists, the timers and counters of a stage run.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"
#include "game/play/cell_marks.h"
#include "game/play/effect_run.h"
#include "game/play/effect_anim.h"
#include "game/play/msg_win.h"
#include "game/play/picture_win.h"
#include "game/play/screen_colour.h"
#include "game/play/scroll.h"
#include "game/play/shot_obj.h"
#include "game/play/stage_chara_list.h"
#include "game/shell/game_main.h"
#include "project/system_data_items.h"

#include <atomic>
#include <cstdint>
#include <string>

class cChara;
class cPlayerChara;
class cCmdInst;
struct BlockCell;
class cFlowInst;

inline constexpr int kFactionCount = 8;
inline constexpr int kStageVarCount = 1000;
inline constexpr int kGroupMarkCount = 60;
inline constexpr int kRankTableCount = 5;
inline constexpr int kPauseMenuEntries = 4;
inline constexpr int kSceneStateCount = 8;

// What the pause thread waits for.
struct cSceneWait
{
    int32_t m_nKind = 0;
    int32_t m_nDelay = 0;
    int32_t m_bKeyWait = 0;
    int32_t m_nFrames = 0;
    int32_t m_nExtra = 0;
};

// The flow runtime's current character, flow instance and command instance; set while flows or
// commands run, cleared afterwards.
struct cFlowContext
{
    cChara* m_pChara = nullptr;
    cFlowInst* m_pFlow = nullptr;
    cCmdInst* m_pCmd = nullptr;
};

// What the stage set-up and the spawners build from.
class cActState;
class cEdBlock;
class cEdChara;
class cEdItem;
class cStageChara;

class cGameScene : public cPlayScene
{
public:
    typedef void (cGameScene::*StateProc)();

    cGameScene();
    ~cGameScene() override;

    void SetQuit() override { m_bQuit = 1; }
    int GetStageFrameRate() const override;
    void SetFramesPerSecond(int nFps) override { m_nFps = nFps; }
    // The ranking entry's name in place, kEntryNameBytes long.
    char* EntryName() override;

    // Whether the flow's condition list holds for the character (a list satisfied once may hold
    // from then on, by the flow's setting).
    bool CheckFlowConds(cFlowInst& flow, cChara& chara);
    // Whether a block cell's appearance conditions hold for player 1 (an empty list holds; a list
    // that held once holds from then on, by the block's setting), 1 or 0.
    int CheckBlockConds(BlockCell& cell);

    // Block collision of a character against the block map. The checks return 0 to go on and 2 when
    // the character dies; a push-back moves an edge exactly to a cell boundary.
    // The cell that decides a probed line (a vertical line x1 = x2 or a horizontal line y1 = y2).
    int FindHitCell(cChara& chara, int nX1, int nY1, int nX2, int nY2);
    // The floor cell under a player-controlled character: an odd number of probes, one at the
    // centre, the last exactly at the right edge.
    int FindFloorCell(cChara& chara);
    int FindCornerCell(int nLeft, int nTop, int nRight, int nBottom, int nFaction);
    int CheckBlockLeft(cChara& chara);
    int CheckBlockRight(cChara& chara);
    int CheckBlockUp(cChara& chara);
    int CheckBlockDown(cChara& chara);
    int CheckBlockX(cChara& chara);
    int CheckBlockY(cChara& chara);
    int RecheckBlockX(cChara& chara);
    int RecheckBlockY(cChara& chara);
    // The screen edges, while the axis scrolls by itself or the character flies.
    void ClampScreenX(cChara& chara);
    int ClampScreenY(cChara& chara);
    // 1 when the character's place is taken by a block or a block character.
    int IsPlaceBlocked(cChara& chara);

    // Block characters: the solid, moving blocks that other characters collide with and ride.
    int ProcessBlockCharas(cChara& chara);
    void PushOutOfBlockCharas(cChara& chara, int bVertical);
    int CarryRider(cChara& chara);
    int IsSqueezed(cChara& chara, const cRectD& start);
    int IsStillOnRide(cChara& chara);
    cChara* FindRideUnder(cChara& chara);
    int IsOnBlockChara(cChara& chara);
    int IsOverBlockChara(cChara& chara, int nIgnoreId);

    // The contact pass of a sub-step: shots against characters, characters against characters,
    // shots against shots. 0 go on, 1 stage clear, 2 the player's death.
    int ProcessContacts();
    // 2 for a player-controlled character (its death is the play frame's); else the death's result,
    // 0 for a character already dead.
    int KillChara(cChara& chara);
    // The kill and what it leads to: a death that ends the stage begins the stage end, the player's
    // death runs player 1's death. The kill's result.
    int KillCharaAndEnd(cChara& chara);
    // Where a walk over the stage characters stands while the deaths are reaped under it: the
    // node is moved on past each node that goes, and m_bMoved says that the walk's own character
    // went (the walk then goes on at the node, never at its old place).
    struct cCharaWalk
    {
        cStageCharaList::iterator m_Node;
        int32_t m_bMoved = 0;
    };
    // The deaths that status changes left behind, and the characters told to vanish: 1 when the
    // frame must end now, else 0. A character step's walk passes its place.
    int ReapHpDeaths(cCharaWalk* pWalk = nullptr);
    // Player 1 against the items of the stage, after the contact pass: 0, or the item commands' 1
    // or 2.
    int ProcessItems(cPlayerChara& player);

    // What the pause thread waits for: the kind (1 a message), a button press or a number of frames;
    // a message waiting for a key starts 10 frames late unless bNoDelay.
    void SetMsgWait(int nKind, int bKeyWait, int nFrames, int bNoDelay);

    // ---- The scene's states and its drawing ----

    // The game thread's frame: Init first when the scene is entered anew, then the handler of the
    // current state. Whatever either throws goes to the fatal log, which closes the main window, so
    // nothing unwinds out of the game thread.
    void Update() override;
    // The scene's graphics and resources (all of them when entered from another scene, the layer
    // pictures alone after itself), the session and the stage.
    void Init() override;
    void FadeIn() override;
    // The fade-out and the hand-over to the next scene; a free stage without a chain is loaded again.
    void End() override;
    // The banners before play: the replay banner, the stage number, the start banner.
    void ReadyState();
    // After a clear: the clear banner, the result panel, the ranking entry and the way on.
    void EndState();
    void GameOverState();
    // One frame of the stage into the back buffer, not presented. bPlaying: the play frame draws;
    // bFrozen: nothing animates; bWarnSound: the time display may sound its warning; bHintOn: the
    // key hint of a run started by the editor.
    void Draw(int bPlaying, int bFrozen, int bWarnSound, int bHintOn);
    // Player 1, or its death display and, once that has ended, the miss.
    void DrawPlayer(int bFrozen);
    // 1 when the character's death display has ended (the caller removes it).
    int DrawChara(class cStageChara& chara, int bFrozen);
    // A new session of play: lives, scores and totals from the start, the replay emptied, the
    // ranking of the place loaded.
    void ResetSession();
    // Takes one life: 0 when none is left (unlimited lives and single-stage test play never run out).
    static int UseLife(class cSaveRecord& progress);
    // After player 1's death display: a replay starts again, a life goes, the game is over, the
    // story's retry menu opens or the stage starts again.
    void HandleMiss();
    // A line of the second font centred across the screen on the hint row.
    static void DrawCentredHint(DDSURFACEDATA* lpDst, const char* pszText);
    void RunState(StateProc pfnState);

    // ---- The play frame ----

    // State 2: one frame of play. The input (or the replay's), the play time and the time limit,
    // then N sub-steps in their fixed order, then the drawing; a clear, a death or the pause ends
    // it early.
    void PlayFrame();
    // 1 when Space is down at this moment (the key itself, not a queued press): the pause sound,
    // and the state to come back to kept. The caller opens the menu.
    int CheckPauseKey();
    // Play time in hundredths of a second, counted at 60 frames a second whatever the stage's rate.
    void StepPlayTime();
    // Counts the frame towards the next second of the time limit: 1 when the time ran out now.
    int StepTimeLimit(int nStep);
    // At the start of each sub-step: what has appeared, what is on screen and what acts.
    void UpdateActivity();
    // Whether the character's or item's appearance conditions hold (an empty list holds; a list
    // that held once holds from then on, by the entry's setting), 1 or 0.
    int CheckCharaAppear(class cStageChara& chara);
    int CheckItemAppear(class cActState& item);
    // The action of the block player 1 stands on, and its count-down; 0.
    int ApplyBlockEffect(cPlayerChara& player);
    // The item held by the block player 1 stands on, with its wait: 0, or the item's 1 or 2.
    int RunFloorBlockItem(cPlayerChara& player);
    // How a step of the frame ends it: not at all, by the stage clear, by player 1's death, or at
    // once (what ended it has been handled already).
    enum
    {
        kFrameGoesOn = 0,
        kFrameClear = 1,
        kFrameDeath = 2,
        kFrameEnds = 3,
    };
    // One sub-step, and the sub-step's stages; each gives how the frame goes on.
    int RunSubStep(cPlayerChara& player);
    void CountLifetimes();
    void PrepareMotion(cPlayerChara& player);
    int StepBlockCharas();
    int StepPlayer(cPlayerChara& player);
    int StepOtherCharas();
    void StepShots();
    void CullOutsideAreas();
    // The death of player 1 that ends a frame: its sound and its death, which may end the stage.
    void PlayerDeathInFrame(cPlayerChara& player);
    void ClearInFrame();

    // ---- The stage set-up and the spawners ----

    // The runtime of one stage run built from the stage record: bRestore first puts the stage's
    // settings back as they were loaded (every start but the first entry into the scene); bNewStart
    // only changes how the stage's music is restarted.
    void SetStage(int bRestore, int bNewStart);
    // The clones of a placed character on its cell (stage columns and rows); a clone outside the
    // stage is dropped without using a number. Each carries the held item, or the stage's placed
    // item of the ordinal nHeldPlaced (0 or more) under the number nHeldNumber.
    void SpawnPlacedChara(cStageCharaList& charas, int nColumn, int nRow, int32_t& nNextNo,
                          const cEdChara& entry, const cActState* pHeldItem, int nHeldPlaced = -1,
                          int nHeldNumber = 0);
    void SpawnPlacedItem(cList<cActState>& items, int nColumn, int nRow, int32_t& nNextNo,
                         const cEdItem& entry);
    // The summons at a map position in dots, with the summon command's record.
    void SummonChara(cStageCharaList& charas, int nX, int nY, int nFaction, int nFacing, const cEdShot& cmd,
                     const cEdChara& entry, int32_t& nNextNo, cChara* pOwner);
    void SummonItem(cList<cActState>& items, int nX, int nY, const cEdItem& entry, const cEdShot& cmd,
                    int32_t& nNextNo);
    // Puts, erases or toggles the block at the position by the record's mode: 1 when the cell changed.
    int SummonBlock(int nX, int nY, const cEdShot& cmd, const cEdBlock& entry);
    // The objects that the cell's new block buries are kept safe for two sub-steps; 1 when a
    // protection option forbids the block there.
    int BuryCheck(int nCell, int nColumn, int nRow, const cEdShot& cmd);
    // A summon command's volley of blocks (SummonBlocks): its bury checks test the living stage
    // characters gathered at the first of them, in list order, instead of walking every character
    // for each block (on a full stage that cost blocks times characters). Nothing in a volley adds,
    // removes or hides a character; whatever adds or removes one gathers them again all the same.
    class cBlockVolley
    {
    public:
        explicit cBlockVolley(cGameScene& scene);
        ~cBlockVolley();
        cBlockVolley(const cBlockVolley&) = delete;
        cBlockVolley& operator=(const cBlockVolley&) = delete;

    private:
        cGameScene& m_Scene;
        int32_t m_bOuter;
    };
    // Files a character not filed yet in its faction's list, at its end or (a summoned one) at its
    // front.
    void FileChara(cChara& chara, bool bAtFront = false);
    // Takes the character out of the faction list it was filed in, if any.
    void UnfileChara(cChara& chara);
    // Takes the character out of its faction list and out of the stage (its links dissolved); the
    // node after it.
    cStageCharaList::iterator EraseChara(cStageCharaList::iterator node);

    // ---- The menus, the nested loops and the stage end ----

    // State 3, the pause menu over the frozen stage: quit, continue, retry, back to the map.
    void MenuState();
    // State 5, after a miss in story mode: retry or back to the map.
    void RetryMenuState();
    // The replay-save keys of this frame (F1, F2) on whichever thread runs the frame; 1 when a save
    // was asked for, so that the caller skips the rest of its frame.
    static int CheckReplayKeys();
    // The nested frame loops that run while the game thread waits for them (started with
    // RunHandOff, the scene as the argument). The pause thread draws the frozen stage until m_Wait
    // is over; the result thread shows the ranking tables until button 1.
    static unsigned PauseThreadProc(void* lpScene);
    static unsigned ResultThreadProc(void* lpScene);

    // The pause menu of this frame: system texts 19 to 22, with retry and the way back to the map
    // only where the play mode allows them.
    void BuildPauseMenu();

    // The stage clear: the clear sound, the stage's results added to the progress (with the extra
    // lives the score earns) and whether the run reaches a ranking table.
    void BeginStageEnd();
    void AddStageTotals();
    // The number of extra lives a world score going from nOld to nNew earns at one life per nStep.
    static int ExtraLivesEarned(int nOld, int nNew, int nStep);
    // The next stage of the numbered chain, the newest version on disk: 1 and its file name, else 0
    // and an empty name (also for a name too long for a path).
    int NextStageFileName(std::string& strOut, int nStageNo);
    int IsLastStage(int nStageNo);
    // Leaving the stage-end state: the stock, the next stage or the record of the clear; the next
    // scene (0 title, 1 world map, 3 stage select, 4 play).
    int FinishStage();
    // The ranking entry of this clear, at most once.
    void RegisterRanking();

    int32_t m_nState;    // -1..7; -1: Init has to run
    int32_t m_nSubState; // 0 on the first frame of a state, then 1
    StateProc m_aStateProc[kSceneStateCount];
    int32_t m_nSavedState;
    int32_t m_nSavedSubState;
    int32_t m_nResult; // of the running frame: 0 go on, 1 stage clear, 2 death
    cScroll m_ScrollX;
    cScroll m_ScrollY;
    cShotList m_Shots;                        // every shot and sword, owned, in creation order
    cVector<cList<cChara*>> m_FactionCharas;  // 8 lists, not owning
    cVector<cList<cShotObj*>> m_FactionShots; // 8 lists, not owning
    // The message windows, in the order they were added or replaced.
    cList<cMsgWin> m_MsgWins;
    cList<cEffectRun> m_Effects; // in the order they were started
    // The picture windows, in the order the picture command placed them.
    cList<cPictureWin> m_Pictures;
    cScrEffectRun m_ScreenEffect; // its number is non-zero while one runs
    cScreenColour m_ScreenColour;
    cSceneWait m_Wait;
    // Written by the window's thread while the game thread and the frame loops of the waits read it
    // (some in loops that wait for it): an atomic, so that every reader sees the close.
    std::atomic<int32_t> m_bQuit;
    cFlowContext m_FlowContext;
    int32_t m_bItemListMsg;
    int32_t m_nPlayers;
    int32_t m_nSubStep;      // 1..N inside the sub-step loop, else 0
    int32_t m_nSubStepCount; // since the stage started
    cVector<int32_t> m_ShotCheckSubSteps;
    int32_t m_nTimeLeft; // seconds
    int32_t m_bNoTimeLimit;
    int32_t m_nPlayFrames;
    int32_t m_nPlayTime; // 1/100 s
    int32_t m_nBannerFrames;
    int32_t m_nBanner2Frames;
    int32_t m_nRandSeed;
    int32_t m_bHoldButtons;
    int32_t m_bCheckHp;
    cVector<int32_t> m_StageVars;
    cVector<uint8_t> m_GroupMarks;
    int32_t m_nFps;
    int32_t m_nNextCharaNo;
    int32_t m_nNextItemNo;
    int32_t m_nNextShotNo;
    int32_t m_bCullCharas;
    int32_t m_bCullBlockCharas;
    int32_t m_bCullItems;
    cCellMarks m_ToggledCells;
    // The block volley's bury candidates (cBlockVolley), gathered again after a change of the list.
    int32_t m_bInBlockVolley = 0;
    int32_t m_bBuryGathered = 0;
    cVector<cStageChara*> m_BuryCandidates;
    int32_t m_nFrame;
    int32_t m_nNextStageNo;
    std::string m_NextStageFile;
    int32_t m_bAutoRankable;
    cVector<int32_t> m_RankPos;
    cVector<int32_t> m_RankValue;
    std::string m_RankName;
    int32_t m_bRanked;
    int32_t m_bShowStatus;
    int32_t m_bInContacts;
    cVector<cCmd> m_PauseMenu;
    // The block characters among the stage's characters, in list order, kept while the other
    // characters step (each of them collides with all of them, see StepOtherCharas). Whatever
    // changes the list (a summon, an erasure, a new run) marks them to be gathered again.
    cVector<cStageChara*> m_BlockCharaIndex;
    int32_t m_bBlockIndexKept = 0;
    int32_t m_bBlockIndexStale = 1;

    // The stage drawing: the parts of a frame that are not objects, and the resets and the sight
    // mask that the stage set-up makes.
    void ClearPictures();
    void ClearMsgSurfaces();
    // Player 1's sight mask from its sight range: the mask covers the screen twice over in each
    // direction, with a hole of the sight's shape at its centre.
    void BuildSightMask(DDSURFACEDATA* lpMask, DDSURFACEDATA* lpStencil);
    // After a sight range changed: the mask of graphics entries 65 and 66 built again, when player
    // 1 has a sight that shows one.
    void RenewSightMask();
    // Every frame, also while frozen: the auto-scrolling layers move on.
    void StepLayerScroll();
    // nSide 0 the layers behind the characters, 1 those in front.
    void DrawLayers(DDSURFACEDATA* lpDst, int nSide);
    // The picture windows of the side; those that report their end are removed with their
    // surfaces.
    void DrawPictures(DDSURFACEDATA* lpDst, int nSide, int bFrozen);
    // The block cells of the layer (0 behind the characters, 1 in front) in the screen's window
    // of 16 rows and 21 columns.
    void DrawBlocks(DDSURFACEDATA* lpDst, int nLayer);
    void DrawStatus(DDSURFACEDATA* lpDst);
    // The range display of the distance conditions that show their range.
    void DrawCondRanges(DDSURFACEDATA* lpDst);
    // The range display's cached circle, released with the scene (before the drawing layer ends).
    void ReleaseCondRangeCache();
    // bWarnSound: the warning count may sound (only while playing).
    void DrawTimeLimit(DDSURFACEDATA* lpDst, int bWarnSound);
    void DrawScreenEffect(int bFrozen);
    void DrawScreenColour(int bFrozen);
};

// The play scene; only while it exists.
cGameScene& GameScene();
