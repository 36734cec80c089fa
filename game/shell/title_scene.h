// The title scene (scene 0): the title picture and the title menu, whose entries come from the system
// data, and where a game of each kind begins. It prepares the progress record and the manager's
// game-mode fields, then hands over to the world map, the stage select, the play scene or the options;
// a second state lists the story save slots for the continue entry.
//
// Also the starts of a game that other parts call: StartNewGame (one stage: the free-stage dialog,
// a stage named on the command line, the play scene's restart) and StartNewStory.
#pragma once

#include "game/shell/front_scene.h"

enum
{
    TITLE_NEW_STORY = 0,
    TITLE_CONTINUE = 1,
    TITLE_CHALLENGE = 2,
    TITLE_FREE_STAGE = 3,
    TITLE_REPLAY = 4,
    TITLE_OPTIONS = 5,
    TITLE_QUIT = 6,
};

class cTitleScene : public cFrontScene
{
public:
    // The system data's title-menu list has seven entries; a longer list shows its first seven.
    static constexpr int kMaxItems = 7;
    static constexpr int kMaxSlotRows = 10;

    cTitleScene();
    ~cTitleScene() override;

    void Init() override;
    void FadeIn() override;
    void MainMenu();
    void ContinueList();
    void End() override;

    int ItemCount() const { return m_nItemCount; }
    int ItemKind(int nRow) const { return nRow >= 0 && nRow < m_nItemCount ? m_anItemKinds[nRow] : -1; }
    POINT MenuOrigin() const { return m_MenuOrigin; }
    int SlotTop() const { return m_nSlotTop; }
    int SlotRows() const { return m_nSlotRows; }
    // The menu window, or null before Init.
    DDSURFACEDATA* MenuWindow() const { return SceneSurface(m_nMenuWindow); }

protected:
    void RunState() override;

private:
    void CreateMenuWindow();
    void DrawMenuWindow();
    void DrawFrame();
    // The manager's game mode and the ranking switch of that mode's entry in the system data.
    static void SetGameMode(int nMode);
    void Confirm(int nKind);

    int m_nItemCount = 0;
    int m_anItemKinds[kMaxItems] = {};
    int m_nSlotTop = 0;
    int m_nSlotRows = 0;
    POINT m_MenuOrigin{192, 240};
    int m_nMenuWindow = -1; // in the scene surface list
};

// The free-stage dialog (request 1026) while the game thread waits; nonzero when it loaded a stage
// (through StartNewGame, which the main window's handler calls).
int SelectFreeStage();

// A game of one stage: the progress reset, the stage at the path loaded into the play stage (with
// bFindLatest its newest numbered file), world 1 stage 1, the free mode's lives (unlimited in test
// play), and the stage recorded in the progress. 1 on success; 0 when the stage could not be loaded
// (the loader has said why), also for a path longer than 259 bytes.
int StartNewGame(const char* pszPath, int bFindLatest);

// The progress prepared for a new story: reset, at the world map's start cell, the story's lives.
void StartNewStory();

// The scene maker registered for scene 0.
cScene* MakeTitleScene();
