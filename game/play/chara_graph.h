// Which cell of which sheet a character shows: the graphic kinds' sheets and cells, the row shifts
// of its animation set, the invincibility tint, and the animation frame chosen among its own
// sequencer and the overlays that commands start on top of it.
#pragma once

#include "game/draw/draw.h"

#include <cstdint>

class cChara;
class cEdBmpCharaExc;

// Graphic kinds of palette entries and commands.
enum
{
    GRAPHIC_KIND_BLOCK = 0,
    GRAPHIC_KIND_CHARA = 1,
    GRAPHIC_KIND_ITEM = 2,
    GRAPHIC_KIND_SHOT = 3,
    GRAPHIC_KIND_SPECIAL = 4,
};

// The surface slots of the graphic table that character drawing reads.
inline constexpr int SLOT_MISSING_GRAPHIC = 1;
inline constexpr int SLOT_BLOCK = 2;              // 3: its system-memory copy
inline constexpr int SLOT_CHARA_FIRST = 4;        // sheet s: 4 + 2s as drawn, 5 + 2s mirrored
inline constexpr int SLOT_CHARA_STRETCH = 22;     // the same eight pairs in system memory
inline constexpr int CHARA_SHEET_COUNT = 8;       // of 15 graphics each
inline constexpr int SLOT_ITEM = 40;              // 41: its system-memory copy
inline constexpr int SLOT_MARK = 43;              // 44: its system-memory copy
inline constexpr int SLOT_SYSTEM_SHEET = 49;      // gauges, status symbols
inline constexpr int SLOT_SHOT_SHEET = 63;        // 64: the other facing
inline constexpr int SLOT_CHARA_WORK = 69;        // scaled characters before an effect
inline constexpr int SLOT_CHARA_WORK_PIXELS = 70; // squares that the per-pixel effects work in

// The graphic selection of one drawing.
struct cCharaGraph
{
    DDSURFACEDATA* m_lpSurface = nullptr;      // the character's facing, drawing set
    DDSURFACEDATA* m_lpOtherSurface = nullptr; // the other facing, drawing set
    DDSURFACEDATA* m_lpStretch = nullptr;      // the character's facing, stretching set
    DDSURFACEDATA* m_lpOtherStretch = nullptr; // the other facing, stretching set
    DDSURFACEDATA* m_lpStretchPair[2] = {};    // the two used for stretched copies (this, other)
    int32_t m_bTint = 0;                       // tint the copies with m_anTint
    int32_t m_anTint[2] = {};                  // colour and colour operation (draw states A and B)
    int32_t m_bSpecial = 0;                    // a special bitmap
    int32_t m_nCellMul = 1;                    // cells of 32 x m_nCellMul dots
    int32_t m_nSrcX = 0;
    int32_t m_nSrcY = 0;

    // nType 1: a character (its facing chooses the surfaces); other types: plain graphics, whose
    // shift chooses the surface for character sheets (20 and up: the mirrored one). pChara may be
    // null for other types.
    static void Select(cCharaGraph& sel, int nType, int nKind, int nNumber, int nShift, const cChara* pChara,
                       int nFrame);
};

// The cell multiple of a special bitmap: 1 without its large-cell flag. A damaged list's multiple is
// held to 1..16, so that a row always has at least one cell and nothing divides by zero.
int SpecialCellMultiple(const cEdBmpCharaExc& entry);

// The row shift of the character's graphic this frame and its invincibility tint (Direct3D only).
int GraphicShift(const cChara& chara, cCharaGraph* pTint);

// Steps the own and the overlay sequencers unless bNoStep, and gives the frame code to show.
int GetAnimFrame(cChara& chara, int bNoStep);

// Players first, in player order, then the stage characters in list order; null when none has the
// number.
cChara* FindCharaById(int nId);

// Slot n of the graphic table or its alternative n + 18 (the system-memory copy of a character or
// shot sheet): the alternative when it is present and asked for (nWhich 1), or when the plain sheet
// is missing (nWhich 0). Slots without an alternative give n.
int AltGraphicIndex(int n, int nWhich);

// One cell of a graphic shrunk to 16 x 16 at (x, y): the held-item sign, message windows.
void DrawCharaGraph(DDSURFACEDATA* lpDst, int x, int y, int nKind, int nNumber, int nFrame);
