/*
 * Runs a menu for saving to a slot, switching auto-save, and leaving for the map or the title, as
 * a state machine stepped by RunState. Init lists the enabled entries, FadeIn shows them, and
 * MenuSelect turns the chosen row into the next state. In the sub-screens m_nStep 0 means the
 * setup is still to do. They work on their own level of the shared g_Cursor, which MenuSelect
 * pushes and BackToMenu pops. Leaving sets the requested scene and goes to End, which fades out
 * and hands over.
 */
#include "game/shell/map_menu_scene.h"

#include "common/ctrl_text.h"
#include "game/draw/effects.h"
#include "game/files/globals.h"
#include "game/files/menu_status.h"
#include "game/files/save_slots.h"
#include "game/play/system_sound.h"
#include "game/shell/cursor_moves.h"
#include "game/shell/palette_cycle.h"
#include "game/shell/rankings.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kMenuX = 264;
constexpr int kMenuY = 192;
constexpr int kCentreX = 320;
constexpr int kTotalY = 260;
constexpr int kSlotListX = 152;
constexpr int kSlotListY = 160;
constexpr int kSlotRowsShown = 10;
constexpr int kSaveConfirmY = 400;
constexpr int kAutoSaveY = 224;
constexpr int kNoSlotY = 232;
constexpr int kTitleConfirmY = 224;
constexpr int kTermSave = 12;     // "セーブする", "やっぱりやめる"
constexpr int kTermAutoSave = 14; // "オートセーブＯＮ", "オートセーブＯＦＦ"
constexpr int kTermNoSlot = 16;   // "保存先が不明です！…"
constexpr int kTermToTitle = 17;  // "タイトルへ戻る", "やっぱりやめる"
constexpr int kTermTotal = 4;     // "トータルスコア"
constexpr int kSlotWindow = 45;
constexpr int kSlotAccessory = 49;
constexpr DWORD kClearColor = 16;

const char* MenuTerm(int nIndex)
{
    return g_SystemData.m_vstrTerm.empty() ? "" : g_SystemData.m_vstrTerm.At(nIndex).c_str();
}

// An index past the list gives an empty text: Init shows kind 0 even when the list has no entries.
const char* MenuText(int nKind)
{
    const cVector<cCmd>& menu = g_SystemData.m_vMapMenu;
    return nKind < menu.Count() ? menu.At(nKind).m_strText.c_str() : "";
}

bool HasSaveSlot(int nSlot)
{
    return nSlot >= 0 && nSlot < g_SlotList.Count();
}

void ClearBack()
{
    DDFillRect(&g_BackBufferSD, 0, 0, 640, 480, kClearColor);
}

// A two-entry confirmation from term nFirst, centred on x 320 at y, walked as one column.
int ConfirmLeft(int nFirst, int nCount)
{
    return GetMenuLeft(kCentreX, nFirst, nCount, 1);
}

// Takes x from ConfirmLeft with the same term and count as the DrawTextList calls, so the cursor
// lines up with the text. The final 1 and 2 are columns and rows.
void MoveConfirm(int nFirst, int y)
{
    const WORD wDirection = FrontInput().m_wDirection;
    Move(g_Cursor, wDirection, ConfirmLeft(nFirst, 2), y, 0, MENU_CELL, 1, 2);
    PlayCursorSound(wDirection, 2, 0);
}

} // namespace

cSaveScene::cSaveScene() : cFrontScene(kMenuTriggerMask) {}

cScene* MakeSaveScene()
{
    return new cSaveScene;
}

cSaveScene::~cSaveScene()
{
    ReleaseScenePictures(g_MapMenuSceneSlots);
}

void cSaveScene::RunState()
{
    switch (m_nState)
    {
        case STATE_FADE_IN:
            FadeIn();
            break;
        case STATE_MENU:
            MenuSelect();
            break;
        case STATE_SAVE_SLOT:
            SaveSlot();
            break;
        case STATE_AUTO_SAVE:
            AutoSave();
            break;
        case STATE_BACK_TO_MAP:
            BackToMap();
            break;
        case STATE_TO_TITLE:
            ToTitle();
            break;
        case STATE_END:
            End();
            break;
        default:
            break;
    }
}

void cSaveScene::Init()
{
    RequestFrontMusic(1);
    LoadScenePictures(g_MapMenuSceneSlots);
    // At most the four entries the scene has states for, however long the file made the list.
    m_nItemCount = 0;
    const cVector<cCmd>& menu = g_SystemData.m_vMapMenu;
    // A kind is the position in the system data's list, not in the shown one: with entries 0, 2
    // and 3 enabled, row 1 stands for kind 2.
    for (int i = 0; i < menu.Count() && i < kItemCapacity; ++i)
        if (menu.At(i).m_nEnabled)
            m_anItemKinds[m_nItemCount++] = i;
    // At least one row has to exist, because MenuSelect clamps the cursor to 0 up to m_nItemCount
    // - 1, and std::clamp needs an upper bound not below the lower.
    if (m_nItemCount == 0)
    {
        m_anItemKinds[0] = 0;
        m_nItemCount = 1;
    }
    g_Cursor.Reset();
}

void cSaveScene::DrawFrame()
{
    ClearBack();
    int nLongest = 0;
    for (int i = 0; i < m_nItemCount; ++i)
        nLongest = std::max(nLongest, CountChars(MenuText(m_anItemKinds[i])));
    // One cell wider than the longest text, and the texts start one cell in, which leaves the
    // first column to the cursor.
    DDBltFrame(&g_BackBufferSD, kMenuX, kMenuY, MENU_CELL * (nLongest + 1), MENU_CELL * m_nItemCount,
               &g_Surfaces[kSlotWindow], 1, 240);
    for (int i = 0; i < m_nItemCount; ++i)
        g_Fonts[1].DrawText(&g_BackBufferSD, kMenuX + MENU_CELL, kMenuY + MENU_CELL * i,
                            MenuText(m_anItemKinds[i]));
    const int nTotal = g_Progress.m_nBestTotal;
    if (g_SystemData.m_nStoryTotalScore && nTotal > 0)
    {
        // Counted in cells so that the line can be centred: a term of 7 characters and a total of
        // 12345 make 12 cells, starting 6 cells left of x 320.
        const int w = MENU_CELL * (CountChars(MenuTerm(kTermTotal)) + CountDigits(nTotal));
        g_Fonts[1].DrawTextBoxF(&g_BackBufferSD, kCentreX - w / 2, kTotalY, w, MENU_CELL, "%s%d",
                                MenuTerm(kTermTotal), nTotal);
    }
    CyclePalette();
}

void cSaveScene::DrawCursor()
{
    const cCursorState& cursor = g_Cursor.Current();
    DDBlt(&g_BackBufferSD, cursor.m_nPixelX, cursor.m_nPixelY, 16, 16, &g_Surfaces[kSlotAccessory], 64, 0, 1);
}

void cSaveScene::DrawSlots()
{
    ClearBack();
    DrawSlotList(&g_BackBufferSD, kSlotListX, kSlotListY, g_SlotList, m_nSlotTop, m_nSlotRows, g_Fonts[1]);
}

void cSaveScene::BackToMenu()
{
    // Takes off the level MenuSelect pushed, so the menu's cursor is back on the row it was left
    // at. Step 0 then makes the next sub-screen do its setup.
    g_Cursor.Pop(1);
    m_nStep = 0;
    m_nState = STATE_MENU;
}

void cSaveScene::FadeIn()
{
    DrawFrame();
    // Drawn at the first row's fixed place, since this scene does not call Move before MenuSelect.
    DDBlt(&g_BackBufferSD, kMenuX, kMenuY, 16, 16, &g_Surfaces[kSlotAccessory], 64, 0, 1);
    if (FadeInStep())
        m_nState = STATE_MENU;
}

void cSaveScene::MenuSelect()
{
    const cInput& input = FrontInput();
    Move(g_Cursor, input.m_wDirection, kMenuX, kMenuY, 0, MENU_CELL, 1, m_nItemCount);
    PlayCursorSound(input.m_wDirection, 2, 0);
    if (input.m_wButtons & kButtonConfirm)
    {
        PlaySystemSound(1);
        // With kinds 0, 2 and 3 shown, row 1 gives kind 2 and so state 4.
        const int nRow = std::clamp(g_Cursor.Current().m_nY, 0, m_nItemCount - 1);
        // Kinds are 0 to 3: the menu leads to states 2 to 5 only.
        m_nState = m_anItemKinds[nRow] + STATE_SAVE_SLOT;
        m_nStep = 0;
        // A sub-screen overwrites this new level with its own start row; the menu's row stays
        // below it.
        g_Cursor.Push(0);
        return;
    }
    if (input.m_wButtons & kButtonCancel)
    {
        PlaySystemSound(2);
        m_nStep = 0;
        m_nState = STATE_BACK_TO_MAP;
        return;
    }
    DrawFrame();
    DrawCursor();
}

void cSaveScene::SaveSlot()
{
    const cInput& input = FrontInput();
    if (m_nStep == 0)
    {
        g_Cursor.Current() = cCursorState{};
        g_Cursor.Current().m_nY = g_Progress.m_nSaveSlot;
        m_nStep = 1;
        // Loaded on each entry from the menu, but not when a confirmation returns to step 1.
        cSaveList::Load(g_SlotList);
        m_nSlotRows = std::min(g_SlotList.Count(), kSlotRowsShown);
        m_nSlotTop = g_Cursor.Current().m_nY;
    }
    if (m_nStep == 1)
    {
        MoveList(g_Cursor, input.m_wDirection, 1, &m_nSlotTop, kSlotListY, MENU_CELL, kSlotListX, m_nSlotRows,
                 g_SlotList.Count(), 1);
        PlayCursorSound(input.m_wDirection, 3, 0);
        if (input.m_wButtons & kButtonConfirm)
        {
            PlaySystemSound(1);
            // Remembered here because after the Push below, Current is the confirmation's cursor.
            m_nChosenSlot = g_Cursor.Current().m_nY;
            g_Cursor.Push(0);
            // Starts on row 1, the refusal, so confirming again without moving does not save.
            g_Cursor.Current().m_nY = 1;
            m_nStep = 2;
            return;
        }
        if (input.m_wButtons & kButtonCancel)
        {
            PlaySystemSound(2);
            BackToMenu();
            return;
        }
        DrawSlots();
        DrawCursor();
        return;
    }
    MoveConfirm(kTermSave, kSaveConfirmY);
    if (input.m_wButtons & kButtonConfirm)
    {
        if (g_Cursor.Current().m_nY == 0)
        {
            // The slot becomes the auto-save slot only once the progress is in it.
            const int nOldSlot = g_Progress.m_nSaveSlot;
            g_Progress.m_nSaveSlot = m_nChosenSlot;
            if (g_Progress.Stamp(m_nChosenSlot, g_SlotList))
                PlaySystemSound(5);
            else
            {
                g_Progress.m_nSaveSlot = nOldSlot;
                PlaySystemSound(3);
            }
        }
        else
            PlaySystemSound(1);
        // Either answer, and a failed save too, leads back to the list with the cursor on the slot
        // chosen before; step 1 skips the setup.
        g_Cursor.Pop(1);
        m_nStep = 1;
        return;
    }
    if (input.m_wButtons & kButtonCancel)
    {
        PlaySystemSound(2);
        g_Cursor.Pop(1);
        m_nStep = 1;
        return;
    }
    DrawSlots();
    DrawTextList(&g_BackBufferSD, ConfirmLeft(kTermSave, 2), kSaveConfirmY, kTermSave, 2, 1);
    // Marks the chosen slot while the cursor is in the confirmation. The row counts from the top
    // of the shown part: slot 7 with top 3 lies 4 cells below kSlotListY.
    DDBlt(&g_BackBufferSD, kSlotListX, kSlotListY + MENU_CELL * (m_nChosenSlot - m_nSlotTop), 16, 16,
          &g_Surfaces[kSlotAccessory], 80, 0, 1);
    DrawCursor();
}

void cSaveScene::AutoSave()
{
    const cInput& input = FrontInput();
    if (m_nStep == 0)
    {
        g_Cursor.Current() = cCursorState{};
        // Row 0 is on and row 1 off, so the cursor starts on the setting in force.
        g_Cursor.Current().m_nY = g_Progress.m_nAutoSave ? 0 : 1;
        // Without a slot saved into (or with a slot number no slot has) there is nowhere to write.
        m_nStep = HasSaveSlot(g_Progress.m_nSaveSlot) ? 1 : 2;
    }
    if (m_nStep == 1)
    {
        MoveConfirm(kTermAutoSave, kAutoSaveY);
        if (input.m_wButtons & kButtonConfirm)
        {
            PlaySystemSound(1);
            if (g_Cursor.Current().m_nY == 0)
            {
                // The choice stands even when the write fails (Stamp has said why): the next return
                // from a stage tries again.
                g_Progress.m_nAutoSave = 1;
                // Step 1 is entered only when HasSaveSlot has accepted this number, so the slot is
                // one the list holds.
                g_Progress.Stamp(g_Progress.m_nSaveSlot, g_SlotList);
            }
            else
                g_Progress.m_nAutoSave = 0;
            BackToMenu();
            return;
        }
        if (input.m_wButtons & kButtonCancel)
        {
            PlaySystemSound(2);
            BackToMenu();
            return;
        }
        ClearBack();
        DrawTextList(&g_BackBufferSD, ConfirmLeft(kTermAutoSave, 2), kAutoSaveY, kTermAutoSave, 2, 1);
        DrawCursor();
        return;
    }
    // Step 2 only shows that there is no slot, so both buttons lead back to the menu and differ
    // just in their sound; confirm decides it when both are down.
    if (input.m_wButtons & (kButtonConfirm | kButtonCancel))
    {
        PlaySystemSound((input.m_wButtons & kButtonConfirm) ? 1 : 2);
        BackToMenu();
        return;
    }
    ClearBack();
    DrawTextList(&g_BackBufferSD, GetMenuLeft(kCentreX, kTermNoSlot, 1, 0), kNoSlotY, kTermNoSlot, 1, 0);
}

void cSaveScene::BackToMap()
{
    m_nStep = 0;
    g_GameMain.m_nRequestedScene = SCENE_WORLD_MAP;
    m_nState = STATE_END;
}

void cSaveScene::ToTitle()
{
    const cInput& input = FrontInput();
    if (m_nStep == 0)
    {
        g_Cursor.Current() = cCursorState{};
        // Starts on row 1, which stays in this scene, so confirming without moving returns to the
        // menu.
        g_Cursor.Current().m_nY = 1;
        m_nStep = 1;
    }
    MoveConfirm(kTermToTitle, kTitleConfirmY);
    if (input.m_wButtons & kButtonConfirm)
    {
        PlaySystemSound(1);
        if (g_Cursor.Current().m_nY == 0)
        {
            m_nStep = 0;
            g_GameMain.m_nRequestedScene = SCENE_TITLE;
            m_nState = STATE_END;
        }
        else
            BackToMenu();
        return;
    }
    if (input.m_wButtons & kButtonCancel)
    {
        PlaySystemSound(2);
        BackToMenu();
        return;
    }
    ClearBack();
    DrawTextList(&g_BackBufferSD, ConfirmLeft(kTermToTitle, 2), kTitleConfirmY, kTermToTitle, 2, 1);
    DrawCursor();
}

void cSaveScene::End()
{
    // Until the fade is over, the state stays and the next call comes back here.
    if (!FadeOutStep())
        return;
    // The object has to outlive this call, since m_nState is written after it. At -1 RunState
    // falls to its default and does nothing.
    HandOverScene(SCENE_MAP_MENU, false);
    // A kept object starts again with Init when the menu is opened next.
    m_nState = -1;
}
