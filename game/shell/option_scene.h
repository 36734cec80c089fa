// The option scene (scene 5), opened from the title: the palette variant, music on or off, the sound
// volume, the kind of ranking entry and the fixed ranking name. Palette and volume apply while they
// are edited; leaving the scene applies the music setting and writes "user_data\Option.dat".
#pragma once

#include "game/shell/front_scene.h"

class cOptionScene : public cFrontScene
{
public:
    // The option-menu list of the system data has six entries; a longer list shows its first six.
    static constexpr int kMaxItems = 6;
    enum
    {
        ITEM_COLOUR = 0,
        ITEM_MUSIC = 1,
        ITEM_VOLUME = 2,
        ITEM_RANK_KIND = 3,
        ITEM_RANK_NAME = 4,
        ITEM_BACK = 5,
    };

    cOptionScene();
    ~cOptionScene() override;

    void Init() override;
    void FadeIn() override;
    void Options();
    void End() override;

    int ItemCount() const { return m_nItemCount; }
    int ItemKind(int nRow) const { return nRow >= 0 && nRow < m_nItemCount ? m_anItemKinds[nRow] : -1; }
    int EditedKind() const { return m_nEditedKind; }

protected:
    void RunState() override;

private:
    void DrawWindow();
    void DrawFrame();
    void DrawCursor(int x, int y);
    // What an edited value changes at once: kind 0 the palette, kind 2 every sound's volume.
    void ApplyEditedValue();
    void EditChoose();
    void EditValue();

    int m_nItemCount = 0;
    int m_anItemKinds[kMaxItems] = {};
    int m_nEditedKind = -1;
    int m_nValueBefore = 0;
    int* m_lpnEdited = nullptr; // the option record's member being edited
    int m_nMinimum = 0;
    int m_nMaximum = 0;
    int m_nWindow = -1; // the 640 x 480 option window in the scene surface list
};

// The music option applied to the music object: off closes active music, on starts it again when it
// is not active; either change makes the next scene ask for its own music.
void ApplyMusicOption();

// The scene maker registered for scene 5.
cScene* MakeOptionScene();
