/*
 * Turns a graphic kind, number, shift and frame into the surfaces and source cell to copy from,
 * and decides which animation frame a character shows. cCharaGraph::Select resets the selection
 * except its tint, fills it by kind and last picks the pair for stretched copies; GraphicShift
 * supplies a character's shift and writes the tint. GetAnimFrame steps the character's own
 * sequencer and its overlays, then chooses one of them, while the methods by key remove, hold or
 * release those overlays. The selection only points into the shared surface tables and owns
 * nothing.
 */
#include "game/play/chara_graph.h"

#include "game/files/globals.h"
#include "game/files/runtime_tables.h"
#include "game/play/chara.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"
#include "game/shell/ini_settings.h"
#include "game/shell/palette_cycle.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
constexpr int kCell = 32;

// A cell coordinate of numbers that a damaged database or a command may make as large as it likes:
// worked out in 64 bits and held to 32, where it lies outside every sheet.
int GraphDots(int64_t nCells, int64_t nCellSize, int64_t nPlus = 0)
{
    // With nCells at INT_MAX and a size of 32 the result is INT_MAX, where a 32-bit product would
    // wrap to -32.
    return static_cast<int>(std::clamp<int64_t>(nCells * nCellSize + nPlus, INT_MIN, INT_MAX));
}

void SetSurfaces(cCharaGraph& sel, DDSURFACEDATA* lpThis, DDSURFACEDATA* lpOther, DDSURFACEDATA* lpStretch,
                 DDSURFACEDATA* lpOtherStretch)
{
    sel.m_lpSurface = lpThis;
    sel.m_lpOtherSurface = lpOther;
    sel.m_lpStretch = lpStretch;
    sel.m_lpOtherStretch = lpOtherStretch;
}

void SelectMissing(cCharaGraph& sel)
{
    DDSURFACEDATA* lpMissing = &g_Surfaces[SLOT_MISSING_GRAPHIC];
    SetSurfaces(sel, lpMissing, lpMissing, lpMissing, lpMissing);
    sel.m_nSrcX = 0;
    sel.m_nSrcY = 0;
}

bool CellOutside(const cCharaGraph& sel)
{
    // Reads the size through m_lpSurface, so the surfaces and both coordinates must be set first.
    // Only the cell's top left corner is compared, with the right and bottom edges.
    return sel.m_nSrcY >= sel.m_lpSurface->m_nHeight || sel.m_nSrcX >= sel.m_lpSurface->m_nWidth;
}

// Character sheet s: the picture as drawn faces left, its mirror right.
void SelectCharaSheet(cCharaGraph& sel, int nSheet, bool bMirrored)
{
    const int nThis = bMirrored ? 1 : 0;
    // Each sheet has two neighbouring slots, and nThis swaps which one counts as the other facing.
    // Sheet 2 mirrored takes slot 9 with 8 as the other, and 27 with 26 for stretching.
    SetSurfaces(sel, &g_Surfaces[SLOT_CHARA_FIRST + 2 * nSheet + nThis],
                &g_Surfaces[SLOT_CHARA_FIRST + 2 * nSheet + 1 - nThis],
                &g_Surfaces[SLOT_CHARA_STRETCH + 2 * nSheet + nThis],
                &g_Surfaces[SLOT_CHARA_STRETCH + 2 * nSheet + 1 - nThis]);
}

void SelectChara(cCharaGraph& sel, int nType, int n, int s, bool bRight, int f)
{
    // Only eight sheets exist: a number past them (or below 0) has no cell
    // anywhere.
    const int nSheet = n / 15;
    // Division rounds toward zero, so -1 / 15 is sheet 0 and the sign needs its own test. 119 is
    // the last number with a sheet (7); 120 gives 8 and is refused.
    if (n < 0 || nSheet >= CHARA_SHEET_COUNT)
    {
        SelectMissing(sel);
        return;
    }
    if (nType == 1)
    {
        SelectCharaSheet(sel, nSheet, bRight);
        // For type 1 the frame and the shift together give the column, and the facing has already
        // chosen the sheet.
        sel.m_nSrcX = GraphDots(static_cast<int64_t>(f) + s, kCell);
    }
    else if (s < 20)
    {
        SelectCharaSheet(sel, nSheet, false);
        sel.m_nSrcX = GraphDots(s, kCell);
    }
    else
    {
        SelectCharaSheet(sel, nSheet, true);
        // Shifts from 20 up restart at column 0 of the mirrored sheet: 23 is column 3, x = 96.
        sel.m_nSrcX = GraphDots(static_cast<int64_t>(s) - 20, kCell);
    }
    // Fifteen graphics lie one below the other on a sheet: number 37 is sheet 2, row 7, y = 224.
    sel.m_nSrcY = (n % 15) * kCell;
    // Must come last, as it needs both coordinates; the fallback replaces the surfaces and resets
    // the cell to 0, 0.
    if (CellOutside(sel))
        SelectMissing(sel);
}

void SelectSpecial(cCharaGraph& sel, int nType, int n, int s, bool bRight, int f)
{
    cVector<DDSURFACEDATA>& surfaces = g_CharaBmpSurfaces;
    cVector<cEdBmpCharaExc>& list = g_Database.m_vBmpCharaExc;
    // Nothing was loaded for a list without bitmaps: there is no surface to stand
    // in.
    if (surfaces.empty() || list.empty())
    {
        SelectMissing(sel);
        return;
    }
    // Each entry has four surfaces in a row: two facings for drawing, then two for stretching.
    // Entry 3 starts at 8; for a type 1 character facing right this gives 9 and 8, then 11 and 10.
    const int nBase = 4 * (n - 1);
    const int nThis = nType == 1 && bRight ? 1 : 0;
    SetSurfaces(sel, &surfaces.At(nBase + nThis), &surfaces.At(nBase + 1 - nThis),
                &surfaces.At(nBase + 2 + nThis), &surfaces.At(nBase + 3 - nThis));
    const cEdBmpCharaExc& entry = list.At(n);
    // A running cell number, which is split into column and row below.
    const int64_t c = nType == 1 ? static_cast<int64_t>(f) + s : s;
    sel.m_bSpecial = 1;
    if (entry.m_nGiant)
    {
        const int m = SpecialCellMultiple(entry);
        // m is held to 1..16, so a row has at least one cell. With m = 3 a row has 5 cells, and c
        // = 7 is column 2, row 1: x = 192, y = 96.
        const int nPerRow = 16 / m;
        sel.m_nCellMul = m;
        sel.m_nSrcX = GraphDots(c % nPerRow, kCell * m);
        sel.m_nSrcY = GraphDots(c / nPerRow, kCell * m);
    }
    else
    {
        // Plain cells run 16 to a row: c = 18 gives x = 64, y = 32.
        sel.m_nSrcX = GraphDots(c % 16, kCell);
        sel.m_nSrcY = GraphDots(c / 16, kCell);
    }
}

// Under DirectDraw with video stretching, stretched copies come from the plain
// surfaces.
bool StretchFromDrawingSet()
{
    // A null lpDTCon means that Direct3D is not in use. In 8-bit colour the separate stretching
    // set is used even with video stretching on.
    return lpDTCon == nullptr && g_IniSettings.m_nDD_VideoStretch != 0 && g_DDConfig.m_nBpp != 8;
}
} // namespace

int SpecialCellMultiple(const cEdBmpCharaExc& entry)
{
    if (!entry.m_nGiant)
        return 1;
    // A stored size of 0 becomes 1 and 20 becomes 16.
    return std::clamp(entry.m_nGiantSize, 1, 16);
}

void cCharaGraph::Select(cCharaGraph& sel, int nType, int nKind, int nNumber, int nShift,
                         const cChara* pChara, int nFrame)
{
    const int n = nNumber;
    const int s = nShift;
    const int f = nFrame;
    // Other types never count as facing right, even when a character is passed.
    const bool bRight = nType == 1 && pChara != nullptr && pChara->m_bRight != 0;
    sel.m_bSpecial = 0;
    sel.m_nCellMul = 1;
    // An unknown kind keeps these null pointers, and DrawCharaGraph takes a null stretch surface
    // as nothing to draw. The tint fields are left alone here, since GraphicShift sets them.
    SetSurfaces(sel, nullptr, nullptr, nullptr, nullptr);
    sel.m_nSrcX = 0;
    sel.m_nSrcY = 0;
    switch (nKind)
    {
        case GRAPHIC_KIND_BLOCK:
            SetSurfaces(sel, &g_Surfaces[SLOT_BLOCK], &g_Surfaces[SLOT_BLOCK], &g_Surfaces[SLOT_BLOCK + 1],
                        &g_Surfaces[SLOT_BLOCK + 1]);
            // Blocks are numbered down the columns and ignore shift and frame: 47 is column 3, row
            // 2, at x = 96, y = 64.
            sel.m_nSrcX = GraphDots(n / 15, kCell);
            sel.m_nSrcY = (n % 15) * kCell;
            break;
        case GRAPHIC_KIND_CHARA:
            SelectChara(sel, nType, n, s, bRight, f);
            break;
        case GRAPHIC_KIND_ITEM:
            SetSurfaces(sel, &g_Surfaces[SLOT_ITEM], &g_Surfaces[SLOT_ITEM], &g_Surfaces[SLOT_ITEM + 1],
                        &g_Surfaces[SLOT_ITEM + 1]);
            // An item column is two cells wide, and only type 2 adds the frame to reach the
            // second: number 16 with frame 1 gives x = 64 + 32 = 96, y = 32.
            sel.m_nSrcX = GraphDots(n / 15, 2 * kCell, nType == 2 ? static_cast<int64_t>(f) * kCell : 0);
            sel.m_nSrcY = (n % 15) * kCell;
            break;
        case GRAPHIC_KIND_SHOT:
        {
            DDSURFACEDATA* lpThis = &g_Surfaces[SLOT_SHOT_SHEET + (bRight ? 1 : 0)];
            DDSURFACEDATA* lpOther = &g_Surfaces[SLOT_SHOT_SHEET + (bRight ? 0 : 1)];
            // The same two surfaces serve for drawing and for stretching.
            SetSurfaces(sel, lpThis, lpOther, lpThis, lpOther);
            // Shots stand 30 to a column of 64 dots: number 45 is at x = 64, y = 480.
            sel.m_nSrcX = GraphDots(n / 30, 2 * kCell);
            sel.m_nSrcY = (n % 30) * kCell;
            break;
        }
        case GRAPHIC_KIND_SPECIAL:
            SelectSpecial(sel, nType, n, s, bRight, f);
            break;
        default:
            break;
    }
    // Has to follow the switch, because the pair is copied from the surfaces chosen there.
    if (StretchFromDrawingSet())
    {
        sel.m_lpStretchPair[0] = sel.m_lpSurface;
        sel.m_lpStretchPair[1] = sel.m_lpOtherSurface;
    }
    else
    {
        sel.m_lpStretchPair[0] = sel.m_lpStretch;
        sel.m_lpStretchPair[1] = sel.m_lpOtherStretch;
    }
}

int GraphicShift(const cChara& chara, cCharaGraph* pTint)
{
    const cEdChara& entry = chara.m_Entry;
    int nShift = entry.m_sGraphicOffset;
    const cVector<cEdAnimeSet>& sets = g_Database.m_vAnimeSet;
    // Without any animation sets, the entry's own offset is the whole shift.
    const cEdAnimeSet* pSet = sets.empty() ? nullptr : &sets.At(entry.m_sAnimeSet);
    if (pSet != nullptr)
    {
        // The three offsets add up: a flying character that is also invincible gets both.
        if (entry.m_cFly != 0)
            nShift += pSet->m_nFlyOffset;
        if (entry.m_cBlock != 0)
            nShift += pSet->m_nBlockOffset;
        if (entry.m_cInvincible != 0)
            nShift += pSet->m_nInvincibleOffset;
    }
    if (pTint != nullptr)
    {
        // Cleared first so that a selection used again does not keep an old tint; m_anTint keeps
        // its old values and counts only while m_bTint is set.
        pTint->m_bTint = 0;
        const int nColour = entry.m_cInvincibleEffect;
        // The colour indexes g_CycleTints directly, so it must lie in 1..kCycleTintCount; 0 gives
        // no tint.
        if (entry.m_cInvincible != 0 && lpDTCon != nullptr && g_SystemData.m_nInvincibleEffect != 0 &&
            nColour >= 1 && nColour <= kCycleTintCount)
        {
            pTint->m_bTint = 1;
            pTint->m_anTint[0] = static_cast<int32_t>(g_CycleTints[nColour].m_dwColor);
            pTint->m_anTint[1] = g_CycleTints[nColour].m_nColorOp;
        }
    }
    return nShift;
}

int GetAnimFrame(cChara& chara, int bNoStep)
{
    cList<cOverlayAnim>& overlays = chara.m_Overlays;
    if (!bNoStep)
    {
        // The own sequencer advances even while an overlay covers it, so it does not resume from
        // where it was covered.
        chara.m_Anime.Step();
        for (auto it = overlays.begin(); it != overlays.end();)
        {
            // A held overlay neither steps nor counts down.
            if (it->m_bHold)
            {
                ++it;
                continue;
            }
            // An overlay that has played once is erased before its countdown changes; erase gives
            // the next node, so the walk goes on from there.
            if (it->m_Anime.Step() == kAnimPlayedOnce)
            {
                it = overlays.erase(it);
                continue;
            }
            --it->m_nCountdown;
            ++it;
        }
    }
    if (overlays.empty())
        return chara.m_Anime.Current();
    // The priority entries take turns by their countdowns; an entry without
    // priority shows only while no priority entry has been chosen.
    int nBest = INT_MAX;
    cOverlayAnim* pChosen = nullptr;
    bool bDue = false;
    for (cOverlayAnim& o : overlays)
    {
        if (o.m_bHold)
            continue;
        const int c = o.m_nCountdown;
        // bDue is set once a priority entry at 0 or below meets a best that is also at 0 or below.
        // From then on the countdown nearest 0 wins, whatever m_bPriority says. Priority
        // countdowns 5, -4, -1, -3 choose the first, second and third in turn, and the fourth
        // loses to -1.
        if (bDue)
        {
            if (c <= 0 && nBest <= 0 && c > nBest)
            {
                pChosen = &o;
                nBest = c;
            }
        }
        else if (o.m_bPriority)
        {
            if (c <= 0 && nBest <= 0)
            {
                pChosen = &o;
                nBest = c;
                bDue = true;
            }
            else if (c < nBest)
            {
                pChosen = &o;
                nBest = c;
            }
        }
        else if (pChosen == nullptr)
        {
            pChosen = &o;
            // INT_MAX lets a later priority entry with any smaller countdown take over, while
            // further entries without priority find pChosen set.
            nBest = INT_MAX;
        }
    }
    // When every overlay is held, the character's own frame shows.
    return pChosen ? pChosen->m_Anime.Current() : chara.m_Anime.Current();
}

void cChara::RemoveQueuedByKey(int nKey)
{
    // Removes every overlay with the key, held ones too.
    m_Overlays.remove_if([nKey](const cOverlayAnim& o) { return o.m_nKey == nKey; });
}

void cChara::EndQueuedByKey(int nKey)
{
    for (auto it = m_Overlays.begin(); it != m_Overlays.end();)
    {
        if (it->m_nKey != nKey)
        {
            ++it;
            continue;
        }
        // Computed in 64 bits: a countdown near the limits must not wrap into the
        // other case.
        if (static_cast<int64_t>(it->m_nCountdown) + it->m_nExtra - 1 < 0)
        {
            it = m_Overlays.erase(it);
            continue;
        }
        // Stays in the list with its sequencer and countdown frozen until ReleaseQueuedByKey
        // clears the flag.
        it->m_bHold = 1;
        ++it;
    }
}

void cChara::ReleaseQueuedByKey(int nKey)
{
    for (cOverlayAnim& o : m_Overlays)
        if (o.m_nKey == nKey)
            o.m_bHold = 0;
}

cChara* FindCharaById(int nId)
{
    for (cPlayerChara& player : g_PlayerCharas)
        if (player.m_nId == nId)
            return &player;
    return g_StageCharas.FindById(nId);
}

int AltGraphicIndex(int n, int nWhich)
{
    // The character sheets and Shot.bmp (slots 4 to 21) have system-memory copies
    // 18 slots on.
    if (n < SLOT_CHARA_FIRST || n >= SLOT_CHARA_STRETCH)
        return n;
    // A slot counts as present when either its DirectDraw or its Direct3D pointer is set.
    const bool bAltPresent = g_Surfaces[n + 18].m_lpDD != nullptr || g_Surfaces[n + 18].m_lpDT != nullptr;
    const bool bPlainMissing = g_Surfaces[n].m_lpDD == nullptr && g_Surfaces[n].m_lpDT == nullptr;
    // nWhich 1 keeps n when the copy is absent, but nWhich 0 goes by the plain sheet alone, so the
    // slot it gives may be empty too. Slot 6 pairs with 24.
    if ((nWhich == 1 && bAltPresent) || (nWhich == 0 && bPlainMissing))
        return n + 18;
    return n;
}

void DrawCharaGraph(DDSURFACEDATA* lpDst, int x, int y, int nKind, int nNumber, int nFrame)
{
    cCharaGraph sel;
    // The frame doubles as the shift, which picks the cell of the plain graphic
    // kinds.
    cCharaGraph::Select(sel, 2, nKind, nNumber, nFrame, nullptr, nFrame);
    if (sel.m_lpStretchPair[0] == nullptr)
        return;
    // A large cell is read whole: with a multiple of 3, 96 x 96 dots shrink to 16 x 16.
    const int nSize = kCell * sel.m_nCellMul;
    DDBltStretch(lpDst, x, y, 16, 16, sel.m_lpStretchPair[0], sel.m_nSrcX, sel.m_nSrcY, nSize, nSize, 1);
}
