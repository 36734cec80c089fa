// Fonts: the LOGFONTA a font handle stands for, and the face, size and glyphs it is realised as
// through fontconfig and FreeType. Internal to the platform layer.
#pragma once

#include "gdi/gdi_object.h"

#include <memory>
#include <string>

namespace plat
{

class cFontObject : public cGdiObject
{
public:
    static constexpr eGdiKind kKind = eGdiKind::Font;
    eGdiKind Kind() const override { return kKind; }

    LOGFONTA m_Log{};
};

// One rendered glyph: coverage 0 to 255 per pixel (only 0 and 255 for one-colour glyphs), placed
// relative to the pen on the baseline.
struct cGlyph
{
    int m_nLeft = 0; // first column, right of the pen
    int m_nTop = 0;  // first row, above the baseline
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nAdvance = 0;
    std::basic_string<unsigned char> m_vCoverage; // m_nWidth x m_nHeight, rows top-down
};

class cRealizedFont;

// A font as drawn: its face at its size. Realisations are shared by every font handle with the
// same description. bForceMono asks for one-colour glyphs whatever the quality (palette targets).
std::shared_ptr<cRealizedFont> RealizeFont(const LOGFONTA& log, bool bForceMono);

struct cFontMetrics
{
    LONG m_nHeight = 0;
    LONG m_nAscent = 0;
    LONG m_nDescent = 0;
    LONG m_nInternalLeading = 0;
    LONG m_nAveCharWidth = 0;
    LONG m_nMaxCharWidth = 0;
    LONG m_nWeight = 0;
    bool m_bFixedPitch = false;
    bool m_bSmooth = false;
    LONG m_nUnderlinePos = 1; // rows below the baseline
    LONG m_nUnderlineThickness = 1;
    LONG m_nStrikeoutPos = 0;  // rows above the baseline
    std::string m_strFaceFile; // the file the face came from
};

const cFontMetrics& FontMetrics(const cRealizedFont& font);

// The glyph of one character of code page 932 (a single byte, or lead byte << 8 | trail byte).
// The reference stays valid as long as the realised font.
const cGlyph& FontGlyph(cRealizedFont& font, unsigned code);

// The font a DC without a selected font uses, and the stock fonts.
const LOGFONTA& SystemFontLog();
const LOGFONTA& GuiFontLog();

} // namespace plat
