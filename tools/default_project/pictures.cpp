// The pictures: 8-bit in the project palette, index 0 where they are transparent, each sheet laid out
// in the cells the programs cut from it.
#include "content.h"
#include "canvas.h"
#include "default_project.h"
#include "palette.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

RGBQUAD g_Palette[256];

// A figure of a character graphic in a 32 x 32 cell at (x, y), facing left; the frame moves its legs,
// lifts it while flying (frames 4 and 5) and changes its colour in the offset frames the animation set
// adds while invincible (from 4 on) or blocking (from 8 on).
void DrawFigure(cCanvas& c, int x, int y, int nGraphic, int nFrame)
{
    const int nRamp = 1 + (nGraphic * 5) % (RAMP_COUNT - 1);
    const int nShade = nFrame >= 8 ? 4 : nFrame >= 4 ? 12 : 8;
    const BYTE body = Ramp(nRamp, nShade);
    const BYTE dark = Ramp(nRamp, nShade - 4);
    const int nLift = (nFrame % 8 == 4 || nFrame % 8 == 5) ? 3 : 0;
    const int nStep = nFrame % 4;
    if (nGraphic % 3 == 2)
    {
        // A round creature.
        c.Disc(x + 16, y + 19 - nLift, 10, dark);
        c.Disc(x + 16, y + 19 - nLift, 9, body);
        c.Fill(x + 9, y + 15 - nLift, 3, 4, PAL_WHITE);
        c.Set(x + 10, y + 17 - nLift, PAL_BLACK);
        c.Fill(x + 8 + nStep, y + 28 - nLift, 5, 3, dark);
        c.Fill(x + 19 - nStep, y + 28 - nLift, 5, 3, dark);
        return;
    }
    // A walking figure: head, body, arms and legs.
    c.Disc(x + 16, y + 8 - nLift, 5, Ramp(RAMP_BROWN, 11));
    c.Fill(x + 11, y + 3 - nLift, 11, 3, dark);
    c.Set(x + 13, y + 8 - nLift, PAL_BLACK);
    c.Fill(x + 11, y + 14 - nLift, 11, 9, body);
    c.Frame(x + 11, y + 14 - nLift, 11, 9, dark);
    c.Fill(x + 8, y + 15 - nLift + (nStep % 2), 3, 6, body);
    c.Fill(x + 22, y + 15 - nLift + 1 - (nStep % 2), 3, 6, body);
    const int nSwing = nStep == 1 ? 3 : nStep == 3 ? -3 : 0;
    c.Fill(x + 12 + nSwing, y + 23 - nLift, 3, 8, dark);
    c.Fill(x + 18 - nSwing, y + 23 - nLift, 3, 8, dark);
}

bool SaveSheet(const cCanvas& c, const char* lpPath, std::string& strFailed)
{
    if (c.Save(lpPath, g_Palette))
        return true;
    strFailed = lpPath;
    return false;
}

// "plt\Palette.bmp" form: the colour table is the palette, the 16 x 16 swatch from row 8, pixel (0, 0)
// the transparent index.
cCanvas PalettePicture()
{
    cCanvas c(16, 24, PAL_TRANSPARENT);
    for (int i = 0; i < 256; ++i)
        c.Set(i % 16, 8 + i / 16, static_cast<BYTE>(i));
    return c;
}

// The "DDTextOut" sheet, 128 x 256: letter c in the 8 x 16 cell of column c mod 16, row c / 16; the
// rows of codes 160 and above stay blank.
cCanvas DebugSheet()
{
    cCanvas c(128, 256, PAL_TRANSPARENT);
    for (int n = 0x21; n < 0x7F; ++n)
    {
        const char sz[2] = {static_cast<char>(n), 0};
        c.Text((n % 16) * 8 + 1, (n / 16) * 16 + 4, sz, PAL_TEXT);
    }
    return c;
}

// Blocks: graphic n in the 32 x 32 cell of column n / 15, row n mod 15; graphic 0 stays empty.
cCanvas BlockSheet()
{
    cCanvas c(256, 480, PAL_TRANSPARENT);
    for (int n = 1; n < 120; ++n)
    {
        const int x = (n / 15) * 32, y = (n % 15) * 32;
        const int nRamp = n == 1 ? RAMP_BROWN : n == 2 ? RAMP_RED : 1 + n % (RAMP_COUNT - 1);
        c.Fill(x, y, 32, 32, Ramp(nRamp, 7));
        c.Frame(x, y, 32, 32, Ramp(nRamp, 3));
        if (n == 1)
        {
            // Ground: grass on earth.
            c.Fill(x, y, 32, 8, Ramp(RAMP_GREEN, 8));
            c.Fill(x, y + 8, 32, 2, Ramp(RAMP_GREEN, 4));
            for (int i = 0; i < 6; ++i)
                c.Fill(x + 3 + 5 * i, y + 14 + (i * 7) % 13, 2, 2, Ramp(RAMP_BROWN, 4));
        }
        else if (n == 2)
        {
            // Brick.
            for (int row = 0; row < 4; ++row)
            {
                c.Fill(x, y + 8 * row, 32, 1, Ramp(RAMP_GREY, 12));
                c.Fill(x + (row % 2 ? 0 : 16), y + 8 * row, 1, 8, Ramp(RAMP_GREY, 12));
            }
        }
        else
        {
            c.Fill(x + 2, y + 2, 28, 2, Ramp(nRamp, 12));
            char sz[16];
            std::snprintf(sz, sizeof sz, "%d", n);
            c.Text(x + 16 - cCanvas::TextWidth(sz) / 2, y + 12, sz, Ramp(nRamp, 14));
        }
    }
    return c;
}

// Characters: graphic n of the sheet in row n mod 15, its frames in the 20 columns of 32 dots.
cCanvas CharacterSheet(int nSheet)
{
    cCanvas c(640, 480, PAL_TRANSPARENT);
    for (int nRow = 0; nRow < 15; ++nRow)
    {
        const int nGraphic = nSheet * 15 + nRow;
        if (nGraphic == 0)
            continue;
        for (int nFrame = 0; nFrame < 20; ++nFrame)
            DrawFigure(c, nFrame * 32, nRow * 32, nGraphic, nFrame);
    }
    return c;
}

// Shots: 16 x 16 cells, 8 columns and 30 rows; the game composes its shot sheets from the left
// four columns of 32 dots.
cCanvas ShotSheet()
{
    cCanvas c(128, 480, PAL_TRANSPARENT);
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 30; ++row)
        {
            const int x = col * 16, y = row * 16;
            const int nRamp = 1 + (col / 2 * 30 + row) % (RAMP_COUNT - 1);
            if (col % 2 == 0)
            {
                c.Disc(x + 8, y + 8, 5, Ramp(nRamp, 6));
                c.Disc(x + 8, y + 8, 3, Ramp(nRamp, 12));
            }
            else
            {
                c.Fill(x + 2, y + 6, 12, 4, Ramp(nRamp, 8));
                c.Fill(x + 2, y + 7, 4, 2, Ramp(nRamp, 14));
            }
        }
    return c;
}

void DrawItem(cCanvas& c, int x, int y, int n, int nFrame)
{
    if (n == 1)
    {
        // The goal: a flag that waves.
        c.Fill(x + 6, y + 2, 3, 29, Ramp(RAMP_GREY, 10));
        c.Fill(x + 9, y + 3 + nFrame, 18, 11, Ramp(RAMP_RED, 8));
        c.Frame(x + 9, y + 3 + nFrame, 18, 11, Ramp(RAMP_RED, 4));
        c.Disc(x + 7, y + 2, 2, Ramp(RAMP_YELLOW, 10));
        return;
    }
    if (n == 2)
    {
        // A coin that turns.
        const int nHalf = nFrame ? 4 : 9;
        for (int j = -10; j <= 10; ++j)
            for (int i = -nHalf; i <= nHalf; ++i)
                if (i * i * 100 / (nHalf * nHalf) + j * j <= 100)
                    c.Set(x + 16 + i, y + 16 + j, Ramp(RAMP_YELLOW, (i < 0) ? 7 : 10));
        return;
    }
    const int nRamp = 1 + n % (RAMP_COUNT - 1);
    c.Disc(x + 16, y + 16, 9 - nFrame, Ramp(nRamp, 6));
    c.Disc(x + 14, y + 14, 4 - nFrame, Ramp(nRamp, 13));
}

// Items: item n in the 64-dot column n / 15 (its two frames side by side), row n mod 15.
cCanvas ItemSheet()
{
    cCanvas c(512, 480, PAL_TRANSPARENT);
    for (int n = 1; n < 120; ++n)
        for (int nFrame = 0; nFrame < 2; ++nFrame)
            DrawItem(c, (n / 15) * 64 + nFrame * 32, (n % 15) * 32, n, nFrame);
    return c;
}

// The item grid at half scale: every second dot.
cCanvas HalfScale(const cCanvas& src)
{
    cCanvas c(src.Width() / 2, src.Height() / 2, PAL_TRANSPARENT);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            c.Set(x, y, src.At(2 * x + 1, 2 * y + 1));
    return c;
}

// Marks: mark k at ((k / 15) x 32, (k mod 15) x 32), a small sign in the cell's top left corner.
cCanvas MarkSheet()
{
    cCanvas c(256, 480, PAL_TRANSPARENT);
    for (int k = 1; k < 120; ++k)
    {
        const int x = (k / 15) * 32, y = (k % 15) * 32;
        const int nRamp = 1 + k % (RAMP_COUNT - 1);
        char sz[16];
        std::snprintf(sz, sizeof sz, "%d", k);
        const int w = cCanvas::TextWidth(sz) + 2;
        c.Fill(x, y, w, 10, Ramp(nRamp, 4));
        c.Text(x + 1, y + 1, sz, Ramp(nRamp, 14));
    }
    return c;
}

// The background of boxes and windows: a dark blue gradient with a fine grid.
cCanvas WindowPicture()
{
    cCanvas c(640, 480, PAL_TRANSPARENT);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            c.Set(x, y, (x % 16 == 0 || y % 16 == 0) ? Ramp(RAMP_BLUE, 4) : Ramp(RAMP_BLUE, 1 + y * 3 / 480));
    return c;
}

cCanvas StatusWindowPicture()
{
    cCanvas c(640, 20, Ramp(RAMP_GREY, 2));
    c.Fill(0, 18, 640, 2, Ramp(RAMP_GREY, 6));
    return c;
}

void Stars(cCanvas& c, int nCount, uint32_t nSeed, int nTop, int nBottom)
{
    for (int i = 0; i < nCount; ++i)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        const int x = static_cast<int>((nSeed >> 8) % static_cast<uint32_t>(c.Width()));
        nSeed = nSeed * 1103515245u + 12345u;
        const int y = nTop + static_cast<int>((nSeed >> 8) % static_cast<uint32_t>(nBottom - nTop));
        c.Set(x, y, Ramp(RAMP_GREY, 10 + i % 6));
    }
}

cCanvas TitlePicture()
{
    cCanvas c(640, 480, PAL_SCREEN);
    for (int y = 0; y < 480; ++y)
        c.Fill(0, y, 640, 1, Ramp(RAMP_BLUE, std::min(7, y / 60)));
    Stars(c, 120, 7, 0, 300);
    for (int x = 0; x < 640; ++x)
    {
        const int h = 330 + ((x * 7) % 50) - ((x / 40) % 3) * 12;
        c.Fill(x, h, 1, 480 - h, Ramp(RAMP_GREEN, 3 + (x / 80) % 2));
    }
    const char* lpTitle = "MOSSGROVE";
    c.OutlinedText(320 - cCanvas::TextWidth(lpTitle, 6) / 2, 120, lpTitle, Ramp(RAMP_YELLOW, 10), PAL_BLACK,
                   6);
    const char* lpSub = "SAMPLE GAME";
    c.OutlinedText(320 - cCanvas::TextWidth(lpSub, 3) / 2, 190, lpSub, PAL_WHITE, PAL_BLACK, 3);
    return c;
}

// The picture menu of the title: one 32-dot row per entry of the title menu.
cCanvas GameModePicture()
{
    static const char* const lpszEntry[] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE",
                                            "REPLAY",   "OPTION",   "EXIT"};
    cCanvas c(256, 224, PAL_TRANSPARENT);
    for (int k = 0; k < 7; ++k)
        c.OutlinedText(128 - cCanvas::TextWidth(lpszEntry[k], 2) / 2, 32 * k + 9, lpszEntry[k], PAL_TEXT,
                       PAL_BLACK, 2);
    return c;
}

// A triangle pointing right (0), down (1), left (2) or up (3) in a cell of 2 x nSize dots whose
// corner is (x, y).
void Arrow(cCanvas& c, int x, int y, int nSize, int nDir, BYTE nIndex)
{
    for (int i = 0; i < nSize; ++i) // i: distance from the tip, also the half width there
        for (int j = -i; j <= i; ++j)
            switch (nDir)
            {
                case 0:
                    c.Set(x + 2 * nSize - 1 - i, y + nSize + j, nIndex);
                    break;
                case 1:
                    c.Set(x + nSize + j, y + 2 * nSize - 1 - i, nIndex);
                    break;
                case 2:
                    c.Set(x + i, y + nSize + j, nIndex);
                    break;
                default:
                    c.Set(x + nSize + j, y + i, nIndex);
                    break;
            }
}

// The system sheet: cursors, marks, the status symbols, the world-map marker and the gauges, in the
// cells the scenes and the status window cut.
cCanvas AccessorySheet()
{
    cCanvas c(256, 192, PAL_TRANSPARENT);
    Arrow(c, 0, 0, 16, 0, Ramp(RAMP_YELLOW, 10));  // 32 x 32 cursor at (0, 0)
    Arrow(c, 34, 2, 14, 0, Ramp(RAMP_ORANGE, 10)); // a second frame beside it
    Arrow(c, 64, 0, 8, 0, Ramp(RAMP_YELLOW, 10));  // 16 x 16 cursor at (64, 0)
    c.Disc(88, 8, 5, Ramp(RAMP_RED, 9));           // 16 x 16 mark at (80, 0)
    c.Disc(112, 16, 13, Ramp(RAMP_YELLOW, 9));     // 32 x 32 clear mark at (96, 0)
    c.Text(101, 12, "OK", PAL_BLACK, 1);
    // Status symbols at (16 x item, 32): world score, score, HP, SP, lives.
    static const char* const lpszSymbol[] = {"W", "S", "H", "M", "L"};
    static const int anRamp[] = {RAMP_YELLOW, RAMP_ORANGE, RAMP_RED, RAMP_BLUE, RAMP_GREEN};
    for (int i = 0; i < 5; ++i)
    {
        c.Disc(16 * i + 7, 39, 7, Ramp(anRamp[i], 6));
        c.Text(16 * i + 5, 36, lpszSymbol[i], PAL_WHITE);
    }
    c.Disc(7, 55, 7, Ramp(RAMP_GREEN, 8)); // the extra-life icon at (0, 48)
    c.Text(5, 52, "1", PAL_WHITE);
    c.Disc(23, 55, 5, Ramp(RAMP_RED, 9)); // the ranking mark at (16, 48)
    // The world-map marker, 32 x 32, two frames 32 dots apart: down (0, 64), up (64, 64), left
    // (64, 96), right (0, 96).
    const struct
    {
        int m_nX, m_nY, m_nDir;
    } markers[] = {{0, 64, 1}, {64, 64, 3}, {64, 96, 2}, {0, 96, 0}};
    for (const auto& m : markers)
        for (int f = 0; f < 2; ++f)
        {
            DrawFigure(c, m.m_nX + 32 * f, m.m_nY, 1, f ? 2 : 0);
            Arrow(c, m.m_nX + 32 * f + 12, m.m_nY + 23, 4, m.m_nDir, Ramp(RAMP_YELLOW, 12));
        }
    // Gauges, 50 x 16: the backgrounds of HP (0, 128) and SP (64, 128), their bars at (…, 144) and the
    // bars at or below the warning level at (…, 160).
    for (int i = 0; i < 2; ++i)
    {
        const int x = 64 * i;
        const int nRamp = i == 0 ? RAMP_GREEN : RAMP_SKY;
        c.Fill(x, 128, 50, 16, Ramp(RAMP_GREY, 2));
        c.Frame(x, 128, 50, 16, Ramp(RAMP_GREY, 9));
        c.Fill(x, 144, 50, 16, Ramp(nRamp, 9));
        c.Fill(x, 145, 50, 3, Ramp(nRamp, 13));
        c.Fill(x, 160, 50, 16, Ramp(RAMP_RED, 8));
        c.Fill(x, 161, 50, 3, Ramp(RAMP_RED, 12));
    }
    return c;
}

// The letter sheet: a to z drawn as symbols in the 16 x 16 cells of the second font, at
// (16 (c - 'a'), 0); the sheet is wide enough for the cells of the largest font.
cCanvas SymbolSheet()
{
    cCanvas c(32 * 26, 32, PAL_TRANSPARENT);
    for (int i = 0; i < 26; ++i)
    {
        const int x = 16 * i;
        c.Disc(x + 7, 7, 7, Ramp(1 + i % (RAMP_COUNT - 1), 6));
        const char sz[2] = {static_cast<char>('A' + i), 0};
        c.Text(x + 5, 4, sz, PAL_WHITE);
    }
    return c;
}

// Banners and digits of the play scene: READY (0, 0), REPLAY (0, 32), CLEAR (0, 64), 128 x 32 each;
// GAME OVER (0, 96), 144 x 32; the stage-number digits from (0, 128) and the time digits from
// (0, 160), 32 x 32 per digit.
cCanvas WordSheet()
{
    cCanvas c(384, 192, PAL_TRANSPARENT);
    const struct
    {
        const char* m_lpszText;
        int m_nY, m_nWidth, m_nRamp;
    } banners[] = {{"READY", 0, 128, RAMP_YELLOW},
                   {"REPLAY", 32, 128, RAMP_SKY},
                   {"CLEAR", 64, 128, RAMP_ORANGE},
                   {"GAME OVER", 96, 144, RAMP_RED}};
    for (const auto& b : banners)
    {
        const int nScale = cCanvas::TextWidth(b.m_lpszText, 3) <= b.m_nWidth - 4 ? 3 : 2;
        const int w = cCanvas::TextWidth(b.m_lpszText, nScale);
        c.OutlinedText((b.m_nWidth - w) / 2, b.m_nY + (32 - 7 * nScale) / 2, b.m_lpszText,
                       Ramp(b.m_nRamp, 10), PAL_BLACK, nScale);
    }
    for (int d = 0; d < 10; ++d)
    {
        const char sz[2] = {static_cast<char>('0' + d), 0};
        c.OutlinedText(32 * d + 7, 128 + 5, sz, PAL_WHITE, PAL_BLACK, 3);
        c.OutlinedText(32 * d + 7, 160 + 5, sz, Ramp(RAMP_YELLOW, 11), PAL_BLACK, 3);
    }
    return c;
}

// World-map chips, 32 x 32, five a row: chip g at ((g mod 5) x 32, (g / 5) x 32).
cCanvas WorldMapChipSheet()
{
    cCanvas c(160, 96, PAL_TRANSPARENT);
    const int anRamp[15] = {RAMP_BLUE,  RAMP_GREY,  RAMP_BROWN,  RAMP_TEAL,  RAMP_VIOLET,
                            RAMP_GREEN, RAMP_BROWN, RAMP_YELLOW, RAMP_LIME,  RAMP_ORANGE,
                            RAMP_SKY,   RAMP_RED,   RAMP_CYAN,   RAMP_GREEN, RAMP_GREY};
    for (int g = 0; g < 15; ++g)
    {
        const int x = (g % 5) * 32, y = (g / 5) * 32;
        const bool bPassable = g >= 5 && g < 10;
        c.Fill(x, y, 32, 32, Ramp(anRamp[g], bPassable ? 8 : 5));
        for (int i = 0; i < 6; ++i)
            c.Set(x + 3 + (i * 11) % 26, y + 4 + (i * 7) % 24, Ramp(anRamp[g], bPassable ? 11 : 8));
        if (g == 6)
            c.Fill(x, y + 10, 32, 12, Ramp(RAMP_BROWN, 10));
        if (!bPassable)
            c.Frame(x, y, 32, 32, Ramp(anRamp[g], 3));
    }
    return c;
}

// World-map events: row g for page graphic g, the uncleared look in column 0 and the cleared one at
// x = 32. The pictures carry no digits: a world's number is the event's own (the editor writes it
// over the picture, the game shows none), and a digit in the picture would read as another one.
cCanvas WorldEventSheet()
{
    cCanvas c(64, 160, PAL_TRANSPARENT);
    const int anRamps[5] = {RAMP_RED, RAMP_VIOLET, RAMP_BROWN, RAMP_GREEN, RAMP_BLUE};
    for (int g = 0; g < 5; ++g)
        for (int nCleared = 0; nCleared < 2; ++nCleared)
        {
            const int x = 32 * nCleared, y = 32 * g;
            if (g == 2)
            {
                // A road.
                c.Fill(x + 4, y + 12, 24, 8, Ramp(RAMP_BROWN, nCleared ? 11 : 6));
                continue;
            }
            const int nRamp = nCleared ? RAMP_YELLOW : anRamps[g];
            c.Disc(x + 16, y + 16, 12, Ramp(nRamp, 4));
            c.Disc(x + 16, y + 16, 10, Ramp(nRamp, 9));
            c.Disc(x + 16, y + 16, 3, PAL_WHITE);
        }
    return c;
}

cCanvas WorldBackPicture()
{
    cCanvas c(640, 480, Ramp(RAMP_BLUE, 3));
    for (int y = 0; y < 480; y += 8)
        for (int x = (y / 8) % 2 * 16; x < 640; x += 32)
            c.Fill(x, y, 12, 1, Ramp(RAMP_BLUE, 5));
    return c;
}

// Background layers: 640 x 480 and seamless from left to right edge, so that they tile.
cCanvas SkyLayer()
{
    cCanvas c(640, 480, PAL_SCREEN);
    for (int y = 0; y < 480; ++y)
        c.Fill(0, y, 640, 1, Ramp(RAMP_SKY, std::min(13, 6 + y / 60)));
    for (int i = 0; i < 5; ++i)
    {
        const int x = 64 + 128 * i, y = 60 + (i * 53) % 140;
        for (int k = 0; k < 3; ++k)
            c.Disc(x + 18 * k, y + (k == 1 ? -6 : 0), 14, Ramp(RAMP_GREY, 15));
    }
    return c;
}

cCanvas HillsLayer()
{
    cCanvas c(640, 480, PAL_TRANSPARENT);
    for (int x = 0; x < 640; ++x)
    {
        // Two periods of a smooth curve across the width: the right edge meets the left one.
        const int nPhase = x % 320;
        const int nTop = 300 + (nPhase < 160 ? nPhase : 320 - nPhase) * 60 / 160;
        for (int y = nTop; y < 480; ++y)
            c.Set(x, y, Ramp(RAMP_GREEN, y < nTop + 4 ? 9 : 5));
    }
    return c;
}

cCanvas SwordPicture(bool bRight)
{
    cCanvas c(64, 32, PAL_TRANSPARENT);
    for (int i = 0; i < 26; ++i)
        c.Fill(bRight ? 4 + i : 32 - 4 - i - 1, 6, 1, 4, Ramp(RAMP_GREY, i < 6 ? 5 : 13));
    c.Fill(bRight ? 8 : 20, 3, 3, 10, Ramp(RAMP_YELLOW, 8));
    return c;
}

cCanvas EffectPicture()
{
    cCanvas c(128, 32, PAL_TRANSPARENT);
    for (int f = 0; f < 4; ++f)
    {
        const int x = 32 * f + 16;
        const int r = 3 + 3 * f;
        for (int k = 0; k < 8; ++k)
        {
            static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
            c.Line(x + dx[k] * (r / 2), 16 + dy[k] * (r / 2), x + dx[k] * r, 16 + dy[k] * r,
                   Ramp(RAMP_YELLOW, 12 - f));
        }
    }
    return c;
}

cCanvas SignPicture()
{
    cCanvas c(160, 80, Ramp(RAMP_BROWN, 9));
    c.Frame(0, 0, 160, 80, Ramp(RAMP_BROWN, 3));
    c.Text(80 - cCanvas::TextWidth("GO RIGHT!", 2) / 2, 33, "GO RIGHT!", Ramp(RAMP_BROWN, 2), 2);
    return c;
}

// Tool bar images of the editor: 16 x 15 each, side by side, on the button face colour.
cCanvas ToolBar(const std::vector<const char*>& vLabels)
{
    cCanvas c(16 * static_cast<int>(vLabels.size()), 15, PAL_BUTTON_FACE);
    for (size_t i = 0; i < vLabels.size(); ++i)
    {
        const int x = 16 * static_cast<int>(i);
        c.Frame(x + 1, 1, 14, 13, PAL_BUTTON_SHADOW);
        c.Text(x + 8 - cCanvas::TextWidth(vLabels[i]) / 2 + 1, 4, vLabels[i], PAL_BLACK);
    }
    return c;
}

} // namespace

std::string WritePictures()
{
    std::string strFailed;
    BuildPalette(g_Palette);
    RGBQUAD second[256];
    BuildSecondPalette(second);
    const cCanvas palette = PalettePicture();
    if (!palette.Save("bmp\\plt\\Palette.bmp", g_Palette))
        return "bmp\\plt\\Palette.bmp";
    if (!palette.Save("bmp\\plt\\Palette2.bmp", second))
        return "bmp\\plt\\Palette2.bmp";

    // The blend tables of the 24 colour options.
    for (int nColour = 0; nColour < 24; ++nColour)
    {
        RGBQUAD colours[256];
        ColourOptionPalette(g_Palette, nColour, colours);
        const std::vector<BYTE> vTable = BlendTable(colours);
        char szPath[64];
        std::snprintf(szPath, sizeof szPath, "bmp\\hbt\\hbt%02d.dat", nColour);
        if (!WriteFileWhole(szPath, std::string(vTable.begin(), vTable.end())))
            return szPath;
    }

    if (!SaveSheet(DebugSheet(), "bmp\\Debug.bmp", strFailed) ||
        !SaveSheet(BlockSheet(), "bmp\\Block.bmp", strFailed))
        return strFailed;
    for (int i = 0; i < 8; ++i)
    {
        char szPath[64];
        std::snprintf(szPath, sizeof szPath, "bmp\\Character%d.bmp", i + 1);
        if (!SaveSheet(CharacterSheet(i), szPath, strFailed))
            return strFailed;
    }
    const cCanvas items = ItemSheet();
    if (!SaveSheet(ShotSheet(), "bmp\\Shot.bmp", strFailed) ||
        !SaveSheet(items, "bmp\\Item.bmp", strFailed) ||
        !SaveSheet(HalfScale(items), "bmp\\Item_Mini.bmp", strFailed) ||
        !SaveSheet(MarkSheet(), "bmp\\Mark.bmp", strFailed) ||
        !SaveSheet(WindowPicture(), "bmp\\Window.bmp", strFailed) ||
        !SaveSheet(StatusWindowPicture(), "bmp\\StatusWindow.bmp", strFailed) ||
        !SaveSheet(TitlePicture(), "bmp\\Title.bmp", strFailed) ||
        !SaveSheet(GameModePicture(), "bmp\\GameMode.bmp", strFailed) ||
        !SaveSheet(AccessorySheet(), "bmp\\Accessory.bmp", strFailed) ||
        !SaveSheet(SymbolSheet(), "bmp\\Symbol.bmp", strFailed) ||
        !SaveSheet(WordSheet(), "bmp\\Word.bmp", strFailed) ||
        !SaveSheet(WorldMapChipSheet(), "bmp\\WorldMapChip.bmp", strFailed) ||
        !SaveSheet(WorldEventSheet(), "bmp\\WorldEvent.bmp", strFailed) ||
        !SaveSheet(WorldBackPicture(), g_lpszWorldBack, strFailed) ||
        !SaveSheet(SkyLayer(), g_lpszBackLayer[0], strFailed) ||
        !SaveSheet(HillsLayer(), g_lpszBackLayer[1], strFailed) ||
        !SaveSheet(SwordPicture(false), g_lpszSwordLeft, strFailed) ||
        !SaveSheet(SwordPicture(true), g_lpszSwordRight, strFailed) ||
        !SaveSheet(EffectPicture(), g_lpszEffect, strFailed) ||
        !SaveSheet(SignPicture(), g_lpszPicture, strFailed))
        return strFailed;

    const struct
    {
        const char* m_lpszPath;
        std::vector<const char*> m_vLabels;
    } toolBars[] = {
        {"e_bmp\\ToolBar_Palette.bmp", {"B", "C", "I"}},       {"e_bmp\\ToolBar_TestPlay.bmp", {">", "#"}},
        {"e_bmp\\ToolBar_Pen.bmp", {"P", "L", "R", "F", "S"}}, {"e_bmp\\ToolBar_PltEdit.bmp", {"+", "-"}},
        {"e_bmp\\ToolBar_WorldPalette.bmp", {"M", "E"}},
    };
    for (const auto& bar : toolBars)
        if (!SaveSheet(ToolBar(bar.m_vLabels), bar.m_lpszPath, strFailed))
            return strFailed;
    return std::string();
}
