/*
 * Lets the player change the option record in place, one row per enabled menu entry. The scene
 * passes from fade-in through Options to End, and within Options m_nStep switches between choosing
 * a row (1) and changing its value (2). DrawWindow paints titles and values into an off-screen
 * surface that DrawFrame copies to the back buffer, so a changed value shows only after DrawWindow
 * has run again. Both editing steps share m_lpnEdited, the limits and the old value, which
 * EditChoose must set before EditValue runs. End applies the music setting and saves the record
 * once the fade-out is over.
 */
#include "game/shell/option_scene.h"

#include "common/ctrl_text.h"
#include "common/main_window.h"
#include "game/files/globals.h"
#include "game/play/system_sound.h"
#include "game/shell/cursor_moves.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/game_window.h"
#include "game/shell/palette_cycle.h"
#include "game/shell/startup.h"
#include "project/project_paths.h"

#include <cstdio>

namespace
{

constexpr int kAccessory = 49;
constexpr int kWindowFrame = 45;
constexpr int kItemX = 64;
constexpr int kValueX = 208;
constexpr int kFirstItemY = 96;
constexpr int kRowPitch = 16;
constexpr int kCursorX = 48;
constexpr int kEditCursorX = 192;
// The title-menu entry whose text heads the window.
constexpr int kTitleKindOptions = 5;

// The largest value of each editable kind (the smallest is 0).
constexpr int kMaximum[4] = {23, 1, 10, 3};

// The name-entry request: the main window runs the dialog on its thread while this one waits for the
// done flag. A window that goes away ends the wait, so that a request made while the game shuts down
// cannot hang the game thread.
void RequestNameEntry()
{
    const HWND hMain = GetMainWindow();
    // Cleared before the message is sent: clearing it afterwards could wipe out an answer already
    // given and leave the loop below waiting.
    g_bNameEntryDone = 0;
    if (!hMain || !IsWindow(hMain))
        return;
    SendMessageA(hMain, WM_GAME_NAME_ENTRY, 0, 0);
    while (!g_bNameEntryDone)
    {
        if (!IsWindow(hMain))
            return;
        Sleep(1);
    }
}

void ApplySoundVolume()
{
    // One volume is worked out from the option and given to all m_nCount buffers of each sound
    // entry, so that copies of the same sound stay equally loud.
    const LONG lVolume = SoundVolumeOf(g_Option.m_nSoundVolume);
    for (cSoundEntry& entry : g_SoundEntries)
        for (int i = 0; i < entry.m_nCount; ++i)
            SetSoundVolume(&entry, i, lVolume, 0);
}

} // namespace

cOptionScene::cOptionScene() : cFrontScene(kMenuTriggerMask) {}

cOptionScene::~cOptionScene()
{
    ReleaseScenePictures(g_OptionSceneSlots);
    ReleaseSceneSurfaces();
}

void cOptionScene::RunState()
{
    switch (m_nState)
    {
        case 0:
            FadeIn();
            break;
        case 1:
            Options();
            break;
        case 2:
            End();
            break;
        default:
            break;
    }
}

void cOptionScene::Init()
{
    RequestFrontMusic(3);
    LoadScenePictures(g_OptionSceneSlots);
    g_Cursor.Reset();
    // The row list holds menu indices, not texts. With entries 1 and 4 disabled, the rows 0 to 3
    // become the kinds 0, 2, 3 and 5, and ItemKind turns a cursor row back into its kind.
    m_nItemCount = 0;
    const cVector<cCmd>& menu = g_SystemData.m_vOptionMenu;
    for (int i = 0; i < menu.Count() && i < kMaxItems; ++i)
        if (menu[i].m_nEnabled)
            m_anItemKinds[m_nItemCount++] = i;
    // With nothing enabled the colour row is shown, so that the cursor has a row to stand on. The
    // cancel button still leaves the scene then.
    if (m_nItemCount == 0)
    {
        m_anItemKinds[0] = ITEM_COLOUR;
        m_nItemCount = 1;
    }
    ReleaseSceneSurfaces();
    m_nWindow = CreateSceneSurface(640, 480, 0);
    DrawWindow();
    m_nStep = 0;
}

void cOptionScene::DrawWindow()
{
    DDSURFACEDATA* lpWindow = SceneSurface(m_nWindow);
    if (!lpWindow)
        return;
    g_Fonts[2].DrawBox(lpWindow, 1, 1, 638, 478);
    const cVector<cCmd>& title = g_SystemData.m_vTitleMenu;
    if (kTitleKindOptions < title.Count())
    {
        const char* pszTitle = title[kTitleKindOptions].m_strText.c_str();
        // Each character moves the start 16 pixels to the left of the middle: a title of 7
        // characters starts at 320 - 112 = 208.
        g_Fonts[2].DrawText(lpWindow, 320 - 16 * CountChars(pszTitle), 32, pszTitle);
    }
    const cVector<cCmd>& menu = g_SystemData.m_vOptionMenu;
    for (int i = 0; i < m_nItemCount; ++i)
    {
        const int nKind = m_anItemKinds[i];
        const int y = kFirstItemY + kRowPitch * i;
        if (nKind < menu.Count())
            g_Fonts[1].DrawText(lpWindow, kItemX, y, menu[nKind].m_strText.c_str());
        char szValue[32] = "";
        const char* pszValue = szValue;
        switch (nKind)
        {
            case ITEM_COLOUR:
                std::snprintf(szValue, sizeof szValue, "%d", g_Option.m_nPalette);
                break;
            case ITEM_MUSIC:
                pszValue = g_Option.m_nMusicOn ? "ON" : "OFF";
                break;
            case ITEM_VOLUME:
                std::snprintf(szValue, sizeof szValue, "%d", g_Option.m_nSoundVolume);
                break;
            case ITEM_RANK_KIND:
            {
                const cVector<std::string>& texts = g_SystemData.m_vstrRankingKind;
                const int nRankKind = g_Option.m_nRankMode;
                // The kind comes from the saved record and may lie outside the text list; an empty
                // text is used then and nothing is drawn.
                pszValue = nRankKind >= 0 && nRankKind < texts.Count() ? texts[nRankKind].c_str() : "";
                break;
            }
            case ITEM_RANK_NAME:
                pszValue = g_Option.m_strFixedName.c_str();
                break;
            default:
                break;
        }
        if (*pszValue)
            g_Fonts[1].DrawText(lpWindow, kValueX, y, pszValue);
    }
}

void cOptionScene::DrawFrame()
{
    DDSURFACEDATA* lpWindow = SceneSurface(m_nWindow);
    if (lpWindow)
    {
        // A surface that was lost has no valid picture any more, so it is painted again before the
        // copy and the mark is taken back.
        if (lpWindow->m_bLost)
        {
            DrawWindow();
            lpWindow->m_bLost = 0;
        }
        DDBlt(&g_BackBufferSD, 0, 0, 640, 480, lpWindow, 0, 0, 0);
    }
    CyclePalette();
}

void cOptionScene::DrawCursor(int x, int y)
{
    DDBlt(&g_BackBufferSD, x, y, 16, 16, &g_Surfaces[kAccessory], 64, 0, 1);
}

void cOptionScene::FadeIn()
{
    if (IsEightBitDisplay())
        DrawWindow();
    DrawFrame();
    if (FadeInStep())
        m_nState = 1;
}

void cOptionScene::ApplyEditedValue()
{
    // Music and ranking kind change only the record here. Music waits for End, so flipping the
    // switch back and forth does not restart it.
    if (m_nEditedKind == ITEM_COLOUR)
        LoadHbtPalette(g_Option.m_nPalette);
    else if (m_nEditedKind == ITEM_VOLUME)
        ApplySoundVolume();
}

void cOptionScene::EditChoose()
{
    const cInput& input = FrontInput();
    Move(g_Cursor, input.m_wDirection, kCursorX, kFirstItemY, 0, kRowPitch, 1, m_nItemCount);
    PlayCursorSound(input.m_wDirection, 2, 0);
    if (input.m_wButtons & kButtonConfirm)
    {
        PlaySystemSound(1);
        // A cursor row outside the list gives -1, which falls to the default case and does
        // nothing.
        m_nEditedKind = ItemKind(g_Cursor.Current().m_nY);
        switch (m_nEditedKind)
        {
            case ITEM_COLOUR:
            case ITEM_MUSIC:
            case ITEM_VOLUME:
            case ITEM_RANK_KIND:
            {
                // The order must follow the kinds 0 to 3, as must kMaximum, because m_nEditedKind
                // indexes both.
                int* const members[4] = {&g_Option.m_nPalette, &g_Option.m_nMusicOn, &g_Option.m_nSoundVolume,
                                         &g_Option.m_nRankMode};
                m_lpnEdited = members[m_nEditedKind];
                m_nMinimum = 0;
                m_nMaximum = kMaximum[m_nEditedKind];
                m_nValueBefore = *m_lpnEdited;
                // The pushed state keeps the row's cursor state beneath it while the value is
                // edited. Both ways out of EditValue pop it again, which brings the cursor back to
                // the same row.
                g_Cursor.Push(0);
                m_nStep = 2;
                break;
            }
            case ITEM_RANK_NAME:
                // This holds the game thread until the dialog is done. The window is then painted
                // again because the name may have changed, and the frame is drawn here because the
                // return below skips the usual drawing.
                RequestNameEntry();
                DrawWindow();
                DrawFrame();
                DrawCursor(g_Cursor.Current().m_nPixelX, g_Cursor.Current().m_nPixelY);
                break;
            case ITEM_BACK:
                g_GameMain.m_nRequestedScene = SCENE_TITLE;
                m_nStep = 0;
                m_nState = 2;
                break;
            default:
                break;
        }
        return;
    }
    if (input.m_wButtons & kButtonCancel)
    {
        PlaySystemSound(2);
        g_GameMain.m_nRequestedScene = SCENE_TITLE;
        m_nStep = 0;
        m_nState = 2;
        return;
    }
    DrawFrame();
    DrawCursor(g_Cursor.Current().m_nPixelX, g_Cursor.Current().m_nPixelY);
}

void cOptionScene::EditValue()
{
    const cInput& input = FrontInput();
    // A reference into the option record itself: each step takes effect there at once, and
    // cancelling has to write the old value back.
    int& nValue = *m_lpnEdited;
    // Up adds, down subtracts; both in one frame apply both, in that order.
    for (const WORD wBit : {static_cast<WORD>(INPUT_UP), static_cast<WORD>(INPUT_DOWN)})
    {
        if (!(input.m_wDirection & wBit))
            continue;
        nValue += wBit == INPUT_UP ? 1 : -1;
        // The value wraps at both ends: colour 23 plus 1 gives 0, and 0 minus 1 gives 23. With the
        // limits 0 and 1, either direction flips the music switch.
        if (nValue < m_nMinimum)
            nValue = m_nMaximum;
        else if (nValue > m_nMaximum)
            nValue = m_nMinimum;
        ApplyEditedValue();
        DrawWindow();
    }
    PlayCursorSound(input.m_wDirection, 2, 0);
    if (input.m_wButtons & kButtonConfirm)
    {
        PlaySystemSound(1);
        g_Cursor.Pop(1);
        m_nStep = 1;
        return;
    }
    if (input.m_wButtons & kButtonCancel)
    {
        PlaySystemSound(2);
        // The old value must be applied again as well as stored, since the palette or the volume
        // has already followed the edit. DrawWindow then puts the old value back on the screen.
        nValue = m_nValueBefore;
        ApplyEditedValue();
        g_Cursor.Pop(1);
        m_nStep = 1;
        DrawWindow();
        return;
    }
    DrawFrame();
    // The item row is the state below the one pushed for the edit.
    const cCursorState* lpRow = g_Cursor.Previous();
    const int x = lpRow ? lpRow->m_nPixelX : kCursorX;
    const int y = lpRow ? lpRow->m_nPixelY : kFirstItemY;
    // The row keeps a mark of its own, taken from x 80 of the picture, while the active cursor
    // stands beside the value at the same height.
    DDBlt(&g_BackBufferSD, x, y, 16, 16, &g_Surfaces[kAccessory], 80, 0, 1);
    DrawCursor(kEditCursorX, y);
}

void cOptionScene::Options()
{
    switch (m_nStep)
    {
        case 0:
            // The first pass after the fade-in starts with a fresh cursor state and goes on to the
            // choice in the same frame.
            g_Cursor.Current() = cCursorState{};
            m_nStep = 1;
            [[fallthrough]];
        case 1:
            EditChoose();
            break;
        case 2:
            EditValue();
            break;
        default:
            break;
    }
}

void cOptionScene::End()
{
    // Called again each frame until the fade-out reports its end; the steps below run after that.
    if (!FadeOutStep())
        return;
    ApplyMusicOption();
    // A file that cannot be written leaves the settings in memory for this run.
    g_Option.Save(g_lpszPath[PATH_OPTION]);
    HandOverScene(SCENE_OPTION, true);
}

void ApplyMusicOption()
{
    // Acts only where the music object and the option disagree. When they already agree, the music
    // goes on without a break.
    if (g_Music.IsReady() && !g_Option.m_nMusicOn)
    {
        g_Music.Close();
        ForgetFrontMusic();
    }
    else if (!g_Music.IsReady() && g_Option.m_nMusicOn)
    {
        g_Music.Close();
        InitGameMusic();
        ForgetFrontMusic();
    }
}

cScene* MakeOptionScene()
{
    return new cOptionScene;
}
