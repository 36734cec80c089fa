/*
 * Carries a message window, icon or timer from opening to expiry. Open stores the settings, fills
 * in variable references, measures the text and renders it once into a surface. Each Draw call
 * then counts the time down, renders again only if the text changed or the surface was lost, works
 * out the place and copies the surface to the target. Text windows keep pointers into the shared
 * lists g_MsgWinSurfaces and g_MsgWinDescs, which must stay in step with each other. When Draw
 * returns 1 the window is over and has already given its surface back.
 */
#include "game/play/msg_win.h"

#include "common/ctrl_text.h"
#include "common/main_window.h"
#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/chara_graph.h"
#include "game/play/game_scene.h"
#include "game/play/msg_text.h"
#include "game/play/numeric.h"
#include "game/shell/display_info.h"

#include <cstdint>
#include <iterator>

namespace
{

// Stage references stop at 999: the stage list holds 1000 entries, 0 to 999. The common list holds
// 1001, so its references reach 1000.
constexpr int kMaxCommonRef = 1000;
constexpr int kMaxStageRef = 999;
// A digit run is counted only this far: the number is refused beyond it anyway, and counting on
// would overflow.
constexpr int kRefCountLimit = 1000;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The field that replaces a reference: the lowest max(width, digits) digits of |v|, most significant
// first, leading zeros turned into spaces (the last character excepted) unless padded with zeros,
// then the sign in front of the padding.
std::string FormatField(int32_t nValue, int nWidth, bool bZeroPad, bool bPlus)
{
    // Widened before the sign is turned, because the magnitude of the lowest int32_t, 2147483648,
    // does not fit the type.
    const uint64_t nMagnitude =
        nValue < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(nValue)) : static_cast<uint64_t>(nValue);
    int nDigits = 1;
    for (uint64_t n = nMagnitude; n >= 10; n /= 10)
        ++nDigits;
    const int nCount = nWidth >= nDigits ? nWidth : nDigits;
    std::string strField;
    uint64_t n = nMagnitude;
    for (int i = 0; i < nCount; ++i)
    {
        strField.insert(strField.begin(), static_cast<char>('0' + n % 10));
        n /= 10;
    }
    // The loop stops before the last character, so a value of 0 still shows one digit. The sign
    // comes on top of the width: -7 at width 3 becomes a minus, two spaces and 7, four characters
    // in all.
    if (!bZeroPad)
        for (size_t i = 0; i + 1 < strField.size() && strField[i] == '0'; ++i)
            strField[i] = ' ';
    if (nValue < 0)
        strField.insert(strField.begin(), '-');
    else if (bPlus)
        strField.insert(strField.begin(), '+');
    return strField;
}

// The position of the record in the list, -1 when it is not there.
template <class T> int IndexInList(const cList<T>& list, const T* lpItem)
{
    int nIndex = 0;
    for (const T& item : list)
    {
        // Compares addresses, not contents: the window looks for its own record, and records may
        // be alike.
        if (&item == lpItem)
            return nIndex;
        ++nIndex;
    }
    return -1;
}

// The record holds a surface or texture (a failed creation leaves the record without one).
bool SurfaceMade(const DDSURFACEDATA* lpSD)
{
    if (!lpSD)
        return false;
    if (lpSD->m_lpDT && (lpSD->m_lpDT->m_lpTexture || lpSD->m_lpDT->m_lpSurface))
        return true;
    return lpSD->m_lpDD && lpSD->m_lpDD->m_lpSurface;
}

// Under DirectDraw a window's surface goes to system memory once less than a fifth of the video
// memory is free, rather than failing there.
int WantsSystemMemory()
{
    if (lpDTCon)
        return 0;
    int nFree = 0;
    int nTotal = 0;
    GetVideoMemory(&nFree, &nTotal);
    // The product is taken in 64 bits, as an int would overflow from about 21 million free bytes
    // on. A total of 0 means no usable answer and asks for nothing special. Exactly 20 percent
    // free still counts as enough.
    return nTotal > 0 && static_cast<int64_t>(nFree) * 100 / nTotal < 20 ? 1 : 0;
}

} // namespace

cMsgWin::cMsgWin()
    : m_pSurface(nullptr), m_pSurfaceInfo(nullptr), m_nKind(kTimer), m_nIconKind(0), m_nIconNo(0),
      m_nIconShift(0), m_bSubst(0), m_bAutoUpdate(0), m_nInterval(0), m_bWindowFrame(0), m_nPos(0), m_nX(0),
      m_nY(0), m_nDX(0), m_nDY(0), m_nW(0), m_nH(0), m_bAutoAdjust(0), m_nTimeKind(0), m_bFollow(0),
      m_bLatched(0), m_nLatchX(0), m_nLatchY(0), m_bHasId(0), m_nMsgId(0), m_nAnchorId(0), m_nFrames(0),
      m_bPauseFlag(0), m_bGrow(0), m_dGrow(0.0)
{
}

// Runs the default constructor first, so that the fields Open does not set for every kind, such as
// the size of a timer, have a value.
cMsgWin::cMsgWin(int nKind, const char* lpText, int nIconKind, int nIconNo, int nIconShift, int nPos, int nX,
                 int nY, int nDX, int nDY, int bAutoAdjust, int bFollow, int nTimeKind, int nFrames,
                 int bPauseFlag, int nAnchorId, int bAfterKey, int bSubst, int bAutoUpdate, int nInterval,
                 int bWindowFrame, int bHasId, int nMsgId)
    : cMsgWin()
{
    m_Text.clear();
    m_SourceText.clear();
    Open(nKind, lpText, nIconKind, nIconNo, nIconShift, nPos, nX, nY, nDX, nDY, bAutoAdjust, bFollow,
         nTimeKind, nFrames, bPauseFlag, nAnchorId, bAfterKey, bSubst, bAutoUpdate, nInterval, bWindowFrame,
         bHasId, nMsgId, 0);
}

// Takes over all settings and starts the window afresh. With bKeepSurface a text window renders
// into the surface it already holds; otherwise it gets a new one at the end of the lists.
void cMsgWin::Open(int nKind, const char* lpText, int nIconKind, int nIconNo, int nIconShift, int nPos,
                   int nX, int nY, int nDX, int nDY, int bAutoAdjust, int bFollow, int nTimeKind, int nFrames,
                   int bPauseFlag, int nAnchorId, int bAfterKey, int bSubst, int bAutoUpdate, int nInterval,
                   int bWindowFrame, int bHasId, int nMsgId, int bKeepSurface)
{
    m_nKind = nKind;
    // m_SourceText keeps the references as written, because Draw needs them to fill in later
    // values. A null text leaves both strings as they are.
    if (lpText)
    {
        m_Text = lpText;
        m_SourceText = lpText;
    }
    m_nIconKind = nIconKind;
    m_nIconNo = nIconNo;
    m_nIconShift = nIconShift;
    m_nPos = nPos;
    m_nX = nX;
    m_nY = nY;
    m_nDX = nDX;
    m_nDY = nDY;
    m_bAutoAdjust = bAutoAdjust;
    m_bFollow = bFollow;
    m_nTimeKind = nTimeKind;
    m_nFrames = nFrames;
    m_bPauseFlag = bPauseFlag;
    m_nAnchorId = nAnchorId;
    m_bSubst = bSubst;
    m_bAutoUpdate = bAutoUpdate;
    m_nInterval = nInterval;
    m_bWindowFrame = bWindowFrame;
    m_bHasId = bHasId;
    m_nMsgId = nMsgId;
    // A reopened window must find its place again on the next Draw and not reuse the old one.
    m_bLatched = 0;
    if (bSubst)
        ExpandText(m_Text);
    // Measured after the references are filled in, since the values decide how wide the text is.
    if (nKind == kText)
    {
        int nW = 0;
        int nH = 0;
        MeasureMsgText(&nW, &nH, m_Text.c_str());
        m_nW = nW;
        m_nH = nH;
    }
    else if (nKind == kGraphicIcon || nKind == kSystemIcon)
    {
        m_nW = 16;
        m_nH = 16;
    }
    m_dGrow = 0.0;
    // Only windows of time kind 0 that do not follow a key press open with the growing box.
    m_bGrow = nTimeKind == 0 && !bAfterKey ? 1 : 0;
    if (nKind == kText)
    {
        if (!bKeepSurface)
            CreateSurface();
        RenderText(m_pSurface);
    }
    else
    {
        m_pSurface = nullptr;
        m_pSurfaceInfo = nullptr;
    }
}

// Replaces each reference by the value of its variable. A reference is '#', a number and C or S
// for the common or the stage variables, then optionally '_' with a width digit, Z for zeros and P
// for a plus sign. With common variable 12 at 57, "#12C_4Z." becomes "0057". Letters may be small,
// and number and letter may come in either order.
void cMsgWin::ExpandText(std::string& strText)
{
    size_t i = 0;
    // The length is read again after every replacement.
    while (i < static_cast<size_t>(StrSyncLen(strText)))
    {
        // A double-byte character is stepped over whole, so its second byte is not read as the
        // start of something else.
        if (IsDbcsPair(strText.c_str() + i))
        {
            i += 2;
            continue;
        }
        if (strText[i] != '#')
        {
            ++i;
            continue;
        }
        bool bOptions = false;
        bool bCommon = false;
        bool bStage = false;
        bool bZeroPad = false;
        bool bPlus = false;
        int nDigits = 0;
        int nNumber = 0;
        int nWidth = 0;
        size_t j = i + 1;
        for (; j < strText.size(); ++j)
        {
            const char c = strText[j];
            if (!bOptions)
            {
                if (IsDigit(c))
                {
                    ++nDigits;
                    if (nNumber <= kRefCountLimit)
                        nNumber = nNumber * 10 + (c - '0');
                }
                else if (c == 'C' || c == 'c')
                    bCommon = true;
                else if (c == 'S' || c == 's')
                    bStage = true;
                else if (c == '_')
                    bOptions = true;
                else
                    break;
            }
            else
            {
                // Each digit replaces the one before, so the width is a single digit: "_12" means
                // 2.
                if (IsDigit(c))
                    nWidth = c - '0';
                else if (c == 'Z' || c == 'z')
                    bZeroPad = true;
                else if (c == 'P' || c == 'p')
                    bPlus = true;
                else
                    break;
            }
        }
        // One full stop directly behind the reference belongs to it and disappears. It lets a text
        // go on with a digit or letter that would otherwise be read as part of the reference.
        const size_t nEnd = j < strText.size() && strText[j] == '.' ? j + 1 : j;
        const int nMax = bCommon ? kMaxCommonRef : kMaxStageRef;
        // Anything incomplete or out of range stays in the text as written. Number 0 cannot be
        // referred to, and with both letters present the common list is used.
        if (!(bCommon || bStage) || nDigits == 0 || nNumber < 1 || nNumber > nMax)
        {
            ++i;
            continue;
        }
        const int32_t nValue =
            bCommon ? g_Progress.m_vnCommonVar.At(nNumber) : GameScene().m_StageVars.At(nNumber);
        const std::string strField = FormatField(nValue, nWidth, bZeroPad, bPlus);
        strText.replace(i, nEnd - i, strField);
        i += strField.size();
    }
}

// Appends a record for this window and keeps its address. The address is used in later Draw calls
// while other windows come and go, so the lists must not move their elements.
void cMsgWin::CreateSurface()
{
    const bool bMade =
        DDCreateSurfaceList(g_MsgWinSurfaces, g_MsgWinDescs, m_nW, m_nH, 1, WantsSystemMemory());
    // The record is taken even after a failure. HasSurface then answers false, and neither
    // RenderText nor Draw touches it.
    m_pSurface = &g_MsgWinSurfaces.back();
    m_pSurfaceInfo = &g_MsgWinDescs.back();
    if (!bMade)
        RequestMainWindowClose();
}

// Like CreateSurface, but at a given place in the lists. The count is compared before and after to
// learn whether a record went in at all, since only then may the pointers be set.
void cMsgWin::CreateSurfaceAt(int nIndex)
{
    const int nCount = g_MsgWinSurfaces.Count();
    const bool bMade =
        DDInsertSurfaceList(g_MsgWinSurfaces, g_MsgWinDescs, nIndex, m_nW, m_nH, 1, WantsSystemMemory());
    if (nIndex < 0 || g_MsgWinSurfaces.Count() == nCount)
    {
        // Nothing was inserted: the window has no surface.
        m_pSurface = nullptr;
        m_pSurfaceInfo = nullptr;
    }
    else if (nIndex >= nCount)
    {
        m_pSurface = &g_MsgWinSurfaces.back();
        m_pSurfaceInfo = &g_MsgWinDescs.back();
    }
    else
    {
        m_pSurface = &*std::next(g_MsgWinSurfaces.begin(), nIndex);
        m_pSurfaceInfo = nIndex < g_MsgWinDescs.Count() ? &*std::next(g_MsgWinDescs.begin(), nIndex)
                                                        : &g_MsgWinDescs.back();
    }
    if (!bMade)
        RequestMainWindowClose();
}

bool cMsgWin::HasSurface() const
{
    return SurfaceMade(m_pSurface);
}

// The text starts at (1, 1), which matches the border of one pixel that MeasureMsgText adds on
// each side.
void cMsgWin::RenderText(DDSURFACEDATA* lpSD)
{
    if (!SurfaceMade(lpSD))
        return;
    cFont& font = g_Fonts[kMsgWinFont];
    if (m_bWindowFrame)
    {
        font.DrawTextBox(lpSD, 1, 1, 0, 0, m_Text.c_str(), 0);
        return;
    }
    DDFillSurface(lpSD, 0);
    font.DrawText(lpSD, 1, 1, m_Text.c_str());
}

void cMsgWin::Close()
{
    ReleaseSurface();
    Clear();
}

// Only text windows own a list record. Both pointers become null, so a second call does nothing.
void cMsgWin::ReleaseSurface()
{
    if (m_nKind == kText && m_pSurface)
        DDRemoveSurfaceList(g_MsgWinSurfaces, g_MsgWinDescs, m_pSurface);
    m_pSurface = nullptr;
    m_pSurfaceInfo = nullptr;
}

// Returns 1 when the window is over and 0 while it stays, including when there is nothing to show.
// It changes the window as well, so it has to run once for each frame the window should last.
int cMsgWin::Draw(DDSURFACEDATA* lpDst, int bFrozen)
{
    cGameScene& scene = GameScene();
    if (m_nTimeKind == 2)
    {
        // While the game is frozen only windows with m_bPauseFlag go on counting.
        if (m_bPauseFlag || !bFrozen)
            --m_nFrames;
        // Ends below 0 and not at 0: a window of 30 frames is drawn 30 times and is released on
        // the 31st call.
        if (m_nFrames < 0)
        {
            ReleaseSurface();
            return 1;
        }
    }

    // The test for 0 must come before the remainder. An interval of 30 looks at the variables on
    // frames 0, 30, 60 and so on.
    if (m_nKind == kText && m_bSubst && m_bAutoUpdate && m_nInterval != 0 &&
        scene.m_nFrame % m_nInterval == 0)
    {
        // Starts from the source text, because m_Text no longer contains the references.
        std::string strText = m_SourceText;
        ExpandText(strText);
        if (strText != m_Text)
        {
            m_Text = strText;
            int nW = 0;
            int nH = 0;
            MeasureMsgText(&nW, &nH, m_Text.c_str());
            // With an unchanged size the surface is kept and only rendered again.
            if (nW != m_nW || nH != m_nH)
            {
                m_nW = nW;
                m_nH = nH;
                // The new surface takes the old one's place, so that the list keeps the windows'
                // order; a window whose surface is not in the list (any more) gets one at the end.
                const int nIndex = m_pSurface ? IndexInList(g_MsgWinSurfaces, m_pSurface) : -1;
                if (nIndex >= 0)
                {
                    // Removed first, so that the index found above is again the place between the
                    // same neighbours.
                    DDRemoveSurfaceList(g_MsgWinSurfaces, g_MsgWinDescs, m_pSurface);
                    CreateSurfaceAt(nIndex);
                }
                else
                    CreateSurface();
            }
            RenderText(m_pSurface);
        }
    }

    const double dSX = scene.m_ScrollX.m_dPos;
    const double dSY = scene.m_ScrollY.m_dPos;
    const int w = m_nW;
    const int h = m_nH;
    int x = 0;
    int y = 0;
    bool bPlaced = true;
    // Works out the upper left corner on the screen: 1 to 6 stand by a character, 7 counts blocks
    // of the screen, 8 blocks of the map, and the rest are centred in the 640 by 480 view.
    switch (m_nPos)
    {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        {
            const cChara* pAnchor = FindCharaById(m_nAnchorId);
            if (!pAnchor)
            {
                // A text window ends with its character and gives up its surface. Icons and timers
                // stay and run out by their own count.
                if (m_nKind == kText)
                {
                    ReleaseSurface();
                    return 1;
                }
                // Without its character the window has no place; one that follows the screen keeps
                // the place it latched.
                bPlaced = false;
                break;
            }
            const cChara& c = *pAnchor;
            // Centres the window on the graphic: a character at 200 with the view at 50, a graphic
            // 32 wide without offset and a window 100 wide give 150 + 16 - 50 = 116.
            x = TruncToInt(c.m_dX - TruncToInt(dSX)) + HalfOf(c.m_nGraphW) - c.m_nGraphOfsX - HalfOf(w) +
                m_nDX;
            const int nTop = TruncToInt(c.m_dY - TruncToInt(dSY)) - c.m_nGraphOfsY;
            // 1 and 4 are above the character, 2 and 5 below it, 3 and 6 level with its middle.
            // The two sets differ only in whom MessageWinAnchor chooses.
            if (m_nPos == 1 || m_nPos == 4)
                y = nTop - h + m_nDY;
            else if (m_nPos == 2 || m_nPos == 5)
                y = nTop + c.m_nGraphH + 1 + m_nDY;
            else
                y = nTop + HalfOf(c.m_nGraphH) - HalfOf(h) + m_nDY;
            break;
        }
        case 7:
            x = m_nX * 32 + m_nDX;
            y = m_nY * 32 + m_nDY;
            break;
        case 8:
            // Block 0 of these coordinates is block 10 of the map, 320 pixels in. Block 2 with the
            // view at 100 is drawn at 384 - 100 = 284.
            x = TruncToInt((10 + m_nX) * 32 + m_nDX - dSX);
            y = TruncToInt((10 + m_nY) * 32 + m_nDY - dSY);
            break;
        default:
            x = m_nDX - HalfOf(w) + 320;
            y = m_nDY - HalfOf(h) + 240;
            break;
    }

    if (m_nPos == 0 || m_nPos == 7)
    {
        // Without m_bFollow the window is fixed to the map at the place of its first Draw. At x =
        // 100 with the view at 50 it stores 150, and once the view is at 80 it appears at 70.
        if (!m_bFollow)
        {
            if (!m_bLatched)
            {
                m_nLatchX = TruncToInt(x + dSX);
                m_nLatchY = TruncToInt(y + dSY);
                m_bLatched = 1;
            }
            else
            {
                x = TruncToInt(m_nLatchX - dSX);
                y = TruncToInt(m_nLatchY - dSY);
            }
        }
    }
    else if (m_bFollow)
    {
        // For the other positions m_bFollow freezes the first screen place, so the window no
        // longer moves with its character and outlasts it.
        if (m_bLatched)
        {
            x = m_nLatchX;
            y = m_nLatchY;
            bPlaced = true;
        }
        else if (bPlaced)
        {
            m_nLatchX = x;
            m_nLatchY = y;
            m_bLatched = 1;
        }
    }
    if (!bPlaced)
        return 0;

    // Applied after the place is latched, so the stored place stays unadjusted. The top 20 rows
    // are kept free.
    if (m_bAutoAdjust)
    {
        if (x < 0)
            x = 0;
        else if (x + w >= 639)
            x = 640 - w;
        if (y < 20)
            y = 20;
        else if (y + h >= 479)
            y = 480 - h;
    }

    switch (m_nKind)
    {
        case kText:
        {
            // A surface that could not be made: the game is closing, and the window shows nothing.
            if (!HasSurface())
                return 0;
            // The contents of a lost surface are gone, so they are rendered anew before the flag
            // is cleared.
            if (m_pSurface->m_bLost)
            {
                RenderText(m_pSurface);
                m_pSurface->m_bLost = 0;
            }
            if (m_Text.empty())
                return 0;
            if (m_bGrow)
            {
                // The first nine calls show only a frame growing around the centre, or nothing
                // without m_bWindowFrame; the tenth shows the text. On the third call a window 100
                // wide at x = 200 has a frame 30 wide from 235.
                m_dGrow += 1.0;
                const double s = m_dGrow * 0.1;
                if (m_dGrow < 10.0)
                {
                    if (m_bWindowFrame)
                        g_Fonts[kMsgWinFont].DrawBox(lpDst, TruncToInt(x + HalfOf(w) - HalfOf(w) * s),
                                                     TruncToInt(y + HalfOf(h) - HalfOf(h) * s),
                                                     TruncToInt(w * s), TruncToInt(h * s));
                    return 0;
                }
            }
            DDBlt(lpDst, x, y, w, h, m_pSurface, 0, 0, 1);
            return 0;
        }
        case kGraphicIcon:
            // The icon rises one pixel every four frames, counted from a life of 30: with 10
            // frames left it is 20 >> 2 = 5 pixels up. A different starting count would shift
            // where it begins.
            DrawCharaGraph(lpDst, x, y - ((30 - m_nFrames) >> 2), m_nIconKind, m_nIconNo, m_nIconShift);
            return 0;
        case kSystemIcon:
            DDBlt(lpDst, x, y - ((30 - m_nFrames) >> 2), 16, 16, &g_Surfaces[SLOT_SYSTEM_SHEET], 0, 48, 1);
            return 0;
        default:
            return 0;
    }
}

void cMsgWin::Clear()
{
    m_Text.clear();
    m_SourceText.clear();
}

void MeasureMsgText(int* lpnW, int* lpnH, const char* lpText)
{
    cFont& font = g_Fonts[kMsgWinFont];
    SIZE size{0, 0};
    // A font on a grid draws every character in a cell of its pitch (a half-width letter too), so
    // the window is measured on that grid. The GDI width of its letters is narrower and cut the
    // text; the character width is what the GDI font is made with (0 for the game's fonts).
    if (font.m_nPitch != 0)
        size = font.MeasureFixed(lpText);
    else
    {
        // Proportional: GDI measures with the font selected into a context of the main window.
        HWND hWnd = GetMainWindow();
        HDC hdc = GetDC(hWnd);
        size = font.MeasureText(hdc, lpText);
        if (hdc)
            ReleaseDC(hWnd, hdc);
    }
    // Either output may be null. The 2 added is the border of one pixel on both sides.
    if (lpnW)
        *lpnW = static_cast<int>(size.cx) + 2;
    if (lpnH)
        *lpnH = static_cast<int>(size.cy) + 2;
}

// Tenths of a second at 60 frames per second: 15 becomes 90.
int MessageWinFrames(int nTenths, int bInstant)
{
    return bInstant ? 1 : nTenths * 6;
}

// Gives the character for positions 1 to 6: the caller itself up to 3, the first player character
// from 4 on. 0 stands for none, also when there is no player character.
int MessageWinAnchor(int nPos, const cChara& self)
{
    if (nPos >= 1 && nPos <= 3)
        return self.m_nId;
    if (nPos >= 4 && nPos <= 6)
        return g_PlayerCharas.empty() ? 0 : g_PlayerCharas.front().m_nId;
    return 0;
}

// Draws nothing and only runs down. Its pause flag is set, so it also counts while the game is
// frozen.
cMsgWin MakeWaitTimer(int nFrames)
{
    return cMsgWin(cMsgWin::kTimer, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, nFrames, 1, 0, 0, 0, 0, 0, 0, 0,
                   0);
}

// Stands above the anchor as it was on the first Draw, and goes on counting in a frozen game.
cMsgWin MakeExtraLifeNotice(int nAnchorId)
{
    return cMsgWin(cMsgWin::kSystemIcon, nullptr, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 2, 30, 1, nAnchorId, 0, 0, 0,
                   0, 0, 0, 0);
}

// Unlike the extra life notice it stops counting while the game is frozen. Draw looks up nAnchorId
// directly, so position 4 works for any character here.
cMsgWin MakeItemPopup(int nIconKind, int nIconNo, int nIconShift, int nAnchorId)
{
    return cMsgWin(cMsgWin::kGraphicIcon, nullptr, nIconKind, nIconNo, nIconShift, 4, 0, 0, 0, 0, 0, 1, 2, 30,
                   0, nAnchorId, 0, 0, 0, 0, 0, 0, 0);
}

// Only the character's number is handed over; the place is read from the character on the first
// Draw.
void cChara::PopupAt(int nKind, int nNumber, int nShift)
{
    GameScene().m_MsgWins.push_back(MakeItemPopup(nKind, nNumber, nShift, m_nId));
}
