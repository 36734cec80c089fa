// Message windows: a text in a surface of its own, placed at the centre of the screen, beside a
// character or at given coordinates, kept until a key, until the stage ends or for a number of
// frames. Its text may carry references to common and stage variables ("#C12.", "#S3_4z"), expanded
// when the window opens and, on request, again at an interval. The same object without a text is
// the invisible timer of the game wait (kind 0), the icon that rises over a character that picked up
// an item (kind 2) and the extra-life icon over the player (kind 3).
//
// The play scene keeps the windows by value in m_MsgWins and draws them once a frame; the text
// surfaces live in g_MsgWinSurfaces, with their creation records in g_MsgWinDescs. The windows use
// the game's second font (16 dots), the main font of windows and menus.
#pragma once

#include <cstdint>
#include <string>

class cChara;
struct DDSURFACEDATA;
struct DDSURFACEDESC_REC;

// The font of the message windows: the second of the game's three.
inline constexpr int kMsgWinFont = 1;

class cMsgWin
{
public:
    // Kinds of window.
    static constexpr int kTimer = 0;
    static constexpr int kText = 1;
    static constexpr int kGraphicIcon = 2;
    static constexpr int kSystemIcon = 3;

    // An empty timer that draws nothing (the containers need a default).
    cMsgWin();
    // Opens the window with Open's arguments, its surface made anew.
    cMsgWin(int nKind, const char* lpText, int nIconKind, int nIconNo, int nIconShift, int nPos, int nX,
            int nY, int nDX, int nDY, int bAutoAdjust, int bFollow, int nTimeKind, int nFrames,
            int bPauseFlag, int nAnchorId, int bAfterKey, int bSubst, int bAutoUpdate, int nInterval,
            int bWindowFrame, int bHasId, int nMsgId);
    ~cMsgWin() { Clear(); }
    cMsgWin(const cMsgWin&) = default;
    cMsgWin& operator=(const cMsgWin&) = default;

    // Sets the window up. lpText null or empty: no text. bAfterKey: the flow's previous command was
    // a key-wait message (no opening animation then). bKeepSurface: a text window reused in place at
    // the same size keeps its surface; otherwise a text window gets a new one at the end of the list.
    void Open(int nKind, const char* lpText, int nIconKind, int nIconNo, int nIconShift, int nPos, int nX,
              int nY, int nDX, int nDY, int bAutoAdjust, int bFollow, int nTimeKind, int nFrames,
              int bPauseFlag, int nAnchorId, int bAfterKey, int bSubst, int bAutoUpdate, int nInterval,
              int bWindowFrame, int bHasId, int nMsgId, int bKeepSurface);
    // Expands the variable references of the text in place. A reference is "#", then digits (the
    // variable number), "C" (common) or "S" (stage), and after "_" the options: one digit of width,
    // "Z" zero padding, "P" a plus sign. A "." ends it and goes with it. References that name no
    // variable stay as written.
    static void ExpandText(std::string& strText);
    // The window's surface at the end of the surface list, or at the position.
    void CreateSurface();
    void CreateSurfaceAt(int nIndex);
    // The text into the surface (a surface that could not be made is left alone).
    void RenderText(DDSURFACEDATA* lpSD);
    // One frame of the window on the back buffer; 1 when the window has ended (a text window has then
    // given its surface back). bFrozen: the scene's animations stand still.
    int Draw(DDSURFACEDATA* lpDst, int bFrozen);
    // Empties both texts.
    void Clear();
    // Closes the window before it ends by itself: a text window gives its surface back to the list,
    // then both texts are emptied.
    void Close();

    DDSURFACEDATA* m_pSurface;         // text windows: an element of g_MsgWinSurfaces
    DDSURFACEDESC_REC* m_pSurfaceInfo; // its element of g_MsgWinDescs
    int32_t m_nKind;
    std::string m_Text;       // as shown
    std::string m_SourceText; // as given, the source of later expansions
    int32_t m_nIconKind;
    int32_t m_nIconNo;
    int32_t m_nIconShift;
    int32_t m_bSubst;
    int32_t m_bAutoUpdate;
    int32_t m_nInterval; // frames between expansions
    int32_t m_bWindowFrame;
    int32_t m_nPos; // 0 screen centre, 1-3 the anchor's top, bottom, centre, 4-6 the same, 7 screen, 8 stage
    int32_t m_nX;   // blocks, positions 7 and 8
    int32_t m_nY;
    int32_t m_nDX; // dots, every position
    int32_t m_nDY;
    int32_t m_nW; // the measured text, or 16 x 16 for the icons
    int32_t m_nH;
    int32_t m_bAutoAdjust; // kept inside the screen
    int32_t m_nTimeKind;   // 0 until the progress key, 1 until the stage ends, 2 for m_nFrames frames
    int32_t m_bFollow;
    int32_t m_bLatched;
    int32_t m_nLatchX;
    int32_t m_nLatchY;
    int32_t m_bHasId;
    int32_t m_nMsgId;    // 0..999
    int32_t m_nAnchorId; // the character of positions 1 to 6, by its stage-unique number
    int32_t m_nFrames;
    int32_t m_bPauseFlag; // the frames also run down while the scene is frozen
    int32_t m_bGrow;      // the opening animation runs
    double m_dGrow;

private:
    bool HasSurface() const;
    // A text window gives its surface back to the list.
    void ReleaseSurface();
};

// The size of the window for a text in the windows' font: the text's lines (never wrapped) plus a
// dot on each side.
void MeasureMsgText(int* lpnW, int* lpnH, const char* lpText);

// What the message command passes for its own settings: the frames of a timed window ("時間(1/10s)"
// in tenths, or one frame for "瞬間表示(1/60s)"), and the anchor of a position kind: the executing
// character for 1 to 3, player 1 for 4 to 6 (0 while there is none), 0 for the others.
int MessageWinFrames(int nTenths, int bInstant);
int MessageWinAnchor(int nPos, const cChara& self);

// The openers that carry no text.
// The game wait's invisible timer of nFrames frames, which also runs while the scene is frozen.
cMsgWin MakeWaitTimer(int nFrames);
// The extra-life icon over the character, for 30 frames, also while the scene is frozen.
cMsgWin MakeExtraLifeNotice(int nAnchorId);
// The icon of a graphic over the character that picked up an item, for 30 frames of play.
cMsgWin MakeItemPopup(int nIconKind, int nIconNo, int nIconShift, int nAnchorId);
