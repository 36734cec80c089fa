// The world-map menu (scene 2), opened from the world map with cancel: saving the story into a slot,
// the auto-save switch, back to the map, and back to the title after a confirmation. Its entries are
// the enabled ones of the system data's world-map menu; entry kind k leads to state k + 2.
#pragma once

#include "game/shell/front_scene.h"

class cSaveScene : public cFrontScene
{
public:
    static constexpr int kItemCapacity = 4;
    enum
    {
        STATE_FADE_IN,
        STATE_MENU,
        STATE_SAVE_SLOT,
        STATE_AUTO_SAVE,
        STATE_BACK_TO_MAP,
        STATE_TO_TITLE,
        STATE_END
    };

    cSaveScene();
    ~cSaveScene() override;

    void Init() override;
    void FadeIn() override;
    void End() override;
    void MenuSelect();
    void SaveSlot();
    void AutoSave();
    void BackToMap();
    void ToTitle();

    int ItemCount() const { return m_nItemCount; }
    int ItemKind(int i) const { return m_anItemKinds[i]; }
    int SlotTop() const { return m_nSlotTop; }

private:
    void RunState() override;
    void DrawFrame();
    void DrawCursor();
    void DrawSlots();
    // Closes a sub-menu: the menu's cursor state back, state 1.
    void BackToMenu();

    int m_nItemCount = 1;
    int m_anItemKinds[kItemCapacity] = {};
    int m_nSlotTop = 0;
    int m_nSlotRows = 0;
    int m_nChosenSlot = 0; // the slot the save confirmation is about
};

// The scene manager's constructor of scene 2.
cScene* MakeSaveScene();
