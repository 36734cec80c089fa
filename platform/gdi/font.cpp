// Fonts: face names matched through fontconfig, faces sized and rendered through FreeType.
#include "gdi/font.h"

#include "dx/dx_test_controls.h"
#include "kernel/cp932.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace plat
{
namespace
{

// FreeType's library and faces are used by one thread at a time.
std::recursive_mutex g_FtLock;

FT_Library Library()
{
    // Set up once, on the first call. A failed FT_Init_FreeType is remembered as null and not
    // tried again, so from then on each Open that gets this far returns false. The library is
    // never released, which lets a font close its faces at any time.
    static FT_Library library = []
    {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return library;
}

// The Japanese Windows faces the system names, and the installed face that stands for each. Their
// character cell is the em square (no internal leading), with the ascent of those faces, so that a
// font of height 16 lays out as the system's screens expect.
struct cStandIn
{
    const char* m_pszName; // code page 932, as the system's face names come
    // Chooses between the two installed families below, and becomes the pitch that the font's
    // metrics report.
    bool m_bProportional;
};

const cStandIn kStandIns[] = {
    {"ＭＳ ゴシック", false}, {"MS Gothic", false},     {"ＭＳ 明朝", false},    {"MS Mincho", false},
    {"System", false},        {"Terminal", false},      {"FixedSys", false},     {"ＭＳ Ｐゴシック", true},
    {"MS PGothic", true},     {"MS UI Gothic", true},   {"ＭＳ Ｐ明朝", true},   {"MS PMincho", true},
    {"MS Shell Dlg", true},   {"MS Shell Dlg 2", true}, {"MS Sans Serif", true},
};

const char* const kFixedFamily = "IPAGothic";
const char* const kProportionalFamily = "IPAPGothic";

// Face names compare without regard to the case of ASCII letters, as Windows compares them; in code
// page 932 the byte after a lead byte is part of its character and compares as it is.
bool SameName(const std::string& a, const char* b, bool bCp932)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // A trail byte can have the value of an ASCII letter: 0x83 0x41 and 0x83 0x61 are
        // different characters, yet folding case byte by byte would make them equal. The pair is
        // therefore compared exactly and skipped as a whole. A lead byte with nothing after it
        // matches no name.
        if (bCp932 && IsCp932LeadByte(x))
        {
            if (x != y || i + 1 >= n || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (x < 0x80 && y < 0x80 ? std::tolower(x) != std::tolower(y) : x != y)
            return false;
    }
    return true;
}

struct cFaceFile
{
    std::string m_strFile;
    int m_nIndex = 0;
};

// The face fontconfig chooses for a family; with bExact only a face of that very family.
bool MatchFamily(const std::string& family, bool bJapanese, bool bExact, cFaceFile& out)
{
    // Serialises the fontconfig calls. Open comes here for its fallback while it holds g_FtLock,
    // so the order is g_FtLock first, then this lock; nothing under this lock may take g_FtLock.
    static std::mutex fcLock;
    std::lock_guard<std::mutex> guard(fcLock);
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (bJapanese)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // Both substitutions have to run before FcFontMatch: the first applies the configured aliases
    // and rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool found = false;
    if (match)
    {
        FcChar8* file = nullptr;
        int index = 0;
        // FcFontMatch answers with the nearest font even when the family is not installed, so an
        // exact request has to check the answer. A font may carry several family names, for
        // instance one per language, and any of them will do.
        bool familyOk = !bExact;
        FcChar8* name = nullptr;
        for (int i = 0; !familyOk && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            familyOk = SameName(family, reinterpret_cast<const char*>(name), false);
        if (familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The string belongs to the match pattern, so it is copied before the pattern is
            // destroyed.
            out.m_strFile = reinterpret_cast<const char*>(file);
            out.m_nIndex = index;
            found = true;
        }
        FcPatternDestroy(match);
    }
    return found;
}

// The fixed Japanese face: the fallback for names nothing matches and for characters a face lacks.
bool FixedFace(cFaceFile& out)
{
    return MatchFamily(kFixedFamily, true, true, out) || MatchFamily("monospace", true, false, out);
}

struct cFaceChoice
{
    cFaceFile m_Face;
    bool m_bStandIn = false;
    bool m_bFixed = false;
};

bool ChooseFace(const LOGFONTA& log, cFaceChoice& out)
{
    // One byte longer than the field, so a name that fills all of lfFaceName still ends in a zero.
    char raw[LF_FACESIZE + 1] = {};
    std::memcpy(raw, log.lfFaceName, LF_FACESIZE);
    std::string name = raw;
    bool variable = (log.lfPitchAndFamily & 3) == VARIABLE_PITCH;
    const cStandIn* standIn = nullptr;
    for (const cStandIn& s : kStandIns)
        if (SameName(name, s.m_pszName, true))
            standIn = &s;
    // An empty name is handled like a system face, with the requested pitch choosing between the
    // proportional and the fixed family.
    if (name.empty() || standIn)
    {
        bool proportional = standIn ? standIn->m_bProportional : variable;
        out.m_bStandIn = true;
        out.m_bFixed = !proportional;
        if (proportional && MatchFamily(kProportionalFamily, true, true, out.m_Face))
            return true;
        return FixedFace(out.m_Face);
    }
    // Not an exact match: whatever fontconfig finds nearest is accepted, so the fixed face below
    // is reached only when fontconfig yields no usable file at all.
    if (MatchFamily(Cp932ToUtf8(name), log.lfCharSet == SHIFTJIS_CHARSET, false, out.m_Face))
        return true;
    out.m_bFixed = true;
    return FixedFace(out.m_Face);
}

// Converts font units to pixels, rounded to nearest: 1000 units at size 16 with 2048 units per em
// are 7.81, so 8. Open also uses it the other way round, to get an em size from a cell height or a
// character width. The divisor must not be zero.
LONG Scale(long units, LONG size, long unitsPerEm)
{
    return static_cast<LONG>(std::lround(static_cast<double>(units) * size / unitsPerEm));
}

} // namespace

// One face opened at one pixel size, with the glyphs drawn from it so far. Open must have
// succeeded before Glyph is called. FreeType calls on its faces are made under g_FtLock.
class cRealizedFont
{
public:
    ~cRealizedFont()
    {
        std::lock_guard<std::recursive_mutex> guard(g_FtLock);
        // Either face may be null here, since an Open that fails partway leaves the object to this
        // destructor.
        if (m_Face)
            FT_Done_Face(m_Face);
        if (m_Fallback)
            FT_Done_Face(m_Fallback);
    }

    bool Open(const LOGFONTA& log, bool bForceMono);
    const cGlyph& Glyph(unsigned code);

    cFontMetrics m_Metrics;

private:
    void Render(unsigned code, cGlyph& g);

    FT_Face m_Face = nullptr;
    FT_Face m_Fallback = nullptr; // the fixed Japanese face, for characters m_Face lacks
    bool m_bStandIn = false;
    bool m_bBold = false; // drawn bold by widening, as Windows emboldens a face without a bold form
    bool m_bItalic = false;
    std::unordered_map<unsigned, cGlyph> m_Glyphs;
};

bool cRealizedFont::Open(const LOGFONTA& log, bool bForceMono)
{
    cFaceChoice choice;
    if (!ChooseFace(log, choice))
        return false;
    std::lock_guard<std::recursive_mutex> guard(g_FtLock);
    FT_Library library = Library();
    if (!library ||
        FT_New_Face(library, choice.m_Face.m_strFile.c_str(), choice.m_Face.m_nIndex, &m_Face) != 0)
    {
        m_Face = nullptr;
        return false;
    }
    // A face made only of fixed bitmaps cannot be set to an arbitrary pixel size.
    if (!FT_IS_SCALABLE(m_Face))
        return false;
    m_bStandIn = choice.m_bStandIn;
    long upem = m_Face->units_per_EM ? m_Face->units_per_EM : 1000;
    TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_Face, FT_SFNT_OS2));
    cFontMetrics& m = m_Metrics;
    LONG height = log.lfHeight;
    LONG em = 0;
    if (m_bStandIn)
    {
        // The sign of the height makes no difference here, because cell and em are the same.
        // Height 16 gives an ascent of (16 * 220 + 128) / 256 = 14 and a descent of 2.
        em = height > 0 ? height : height < 0 ? -height : 16;
        m.m_nAscent = (em * 220 + 128) / 256;
        m.m_nDescent = em - m.m_nAscent;
    }
    else
    {
        // FreeType gives the descender as a negative number below the baseline; from here on both
        // values count as positive distances.
        long asc = m_Face->ascender, desc = -m_Face->descender;
        // The Windows ascent and descent of the OS/2 table are preferred when present. FreeType
        // marks a missing table with version 0xFFFF.
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        {
            asc = os2->usWinAscent;
            desc = os2->usWinDescent;
        }
        if (asc + desc <= 0)
            asc = upem, desc = 0;
        // A positive height is the whole cell, a negative one the em, and zero stands for a cell
        // of 16. With 1000 units per em, ascent 950 and descent 250, height 16 gives em 13 and
        // ascent 12. The descent is taken as the remainder, 4; rounded by itself it would be 3 and
        // the cell one pixel short.
        LONG cell = height > 0 ? height : 16;
        em = height < 0 ? -height : Scale(cell, static_cast<LONG>(upem), asc + desc);
        if (em < 1)
            em = 1;
        m.m_nAscent = Scale(asc, em, upem);
        m.m_nDescent = height > 0 ? height - m.m_nAscent : Scale(desc, em, upem);
    }
    if (em > 2048)
        return false; // beyond any size a screen shows; keeps glyph bitmaps bounded
    m.m_nHeight = m.m_nAscent + m.m_nDescent;
    m.m_nInternalLeading = m.m_nHeight - em;
    long avgUnits = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    if (m_bStandIn)
        avgUnits = upem / 2;
    LONG width = log.lfWidth < 0 ? -log.lfWidth : log.lfWidth;
    LONG xEm = width ? Scale(width, static_cast<LONG>(upem), avgUnits) : em;
    if (xEm < 1 || xEm > 4096)
        return false;
    m.m_nAveCharWidth = m_bStandIn ? xEm / 2 : Scale(avgUnits, xEm, upem);
    // Rounding through xEm may miss the requested width by a pixel; the metrics report exactly
    // what was asked for.
    if (width && m.m_nAveCharWidth != width)
        m.m_nAveCharWidth = width;
    m.m_nMaxCharWidth = m_bStandIn ? xEm : Scale(m_Face->bbox.xMax - m_Face->bbox.xMin, xEm, upem);
    m.m_nWeight = log.lfWeight ? log.lfWeight : FW_NORMAL;
    m.m_bFixedPitch = choice.m_bStandIn ? choice.m_bFixed : FT_IS_FIXED_WIDTH(m_Face) != 0;
    m.m_bSmooth = !bForceMono && (log.lfQuality == ANTIALIASED_QUALITY || log.lfQuality == CLEARTYPE_QUALITY);
    // FreeType's position is negative below the baseline, so it is negated to count downwards. The
    // minimum of one pixel keeps the line visible and off the baseline at small sizes.
    m.m_nUnderlinePos = std::max<LONG>(1, Scale(-m_Face->underline_position, em, upem));
    m.m_nUnderlineThickness = std::max<LONG>(1, Scale(m_Face->underline_thickness, em, upem));
    m.m_nStrikeoutPos =
        os2 && os2->version != 0xFFFF ? Scale(os2->yStrikeoutPosition, em, upem) : m.m_nAscent / 3;
    m.m_strFaceFile = choice.m_Face.m_strFile;
    m_bBold = m.m_nWeight >= FW_SEMIBOLD && !(m_Face->style_flags & FT_STYLE_FLAG_BOLD);
    m_bItalic = log.lfItalic && !(m_Face->style_flags & FT_STYLE_FLAG_ITALIC);
    // Makes room for the extra column Render adds to each glyph of an emboldened font.
    if (m_bBold)
        m.m_nMaxCharWidth += 1;
    if (FT_Set_Pixel_Sizes(m_Face, static_cast<FT_UInt>(xEm), static_cast<FT_UInt>(em)) != 0)
        return false;

    cFaceFile fallback;
    // Not needed when the main face is already that file. Failing to open it does not fail the
    // font: characters missing from the main face then show its missing-character glyph. It gets
    // the same pixel sizes, so its glyphs fit among the others.
    if (FixedFace(fallback) && fallback.m_strFile != choice.m_Face.m_strFile)
    {
        if (FT_New_Face(library, fallback.m_strFile.c_str(), fallback.m_nIndex, &m_Fallback) != 0 ||
            FT_Set_Pixel_Sizes(m_Fallback, static_cast<FT_UInt>(xEm), static_cast<FT_UInt>(em)) != 0)
        {
            if (m_Fallback)
                FT_Done_Face(m_Fallback);
            m_Fallback = nullptr;
        }
    }
    return true;
}

const cGlyph& cRealizedFont::Glyph(unsigned code)
{
    std::lock_guard<std::recursive_mutex> guard(g_FtLock);
    auto it = m_Glyphs.find(code);
    if (it != m_Glyphs.end())
        return it->second;
    // The entry is made before rendering, so a glyph that fails to render stays stored with its
    // default values and is not tried again. References to elements of an unordered_map survive
    // later insertions, so the returned glyph stays valid as long as the font lives.
    cGlyph& g = m_Glyphs[code];
    Render(code, g);
    return g;
}

void cRealizedFont::Render(unsigned code, cGlyph& g)
{
    char bytes[2];
    size_t n = 0;
    // A code above 0xFF is a double-byte character with its lead byte in the high half: 0x8341
    // becomes 0x83, 0x41.
    if (code > 0xFF)
        bytes[n++] = static_cast<char>(code >> 8);
    bytes[n++] = static_cast<char>(code & 0xFF);
    size_t at = 0;
    char32_t c = 0;
    // The bytes must form exactly one character; anything else is drawn as the replacement
    // character.
    if (!DecodeCp932(std::string_view(bytes, n), at, c) || at != n)
        c = U'\uFFFD';

    FT_Face face = m_Face;
    FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0 is FreeType's missing-character glyph. It is kept when the fallback lacks the
    // character too.
    if (index == 0 && m_Fallback)
    {
        FT_UInt other = FT_Get_Char_Index(m_Fallback, c);
        if (other)
        {
            face = m_Fallback;
            index = other;
        }
    }
    bool smooth = m_Metrics.m_bSmooth;
    if (m_bItalic)
    {
        // Shifts each point right by 0x366A / 0x10000, about 0.21, of its height above the
        // baseline, so 16 pixels up moves about 3.4. It has to be set before FT_Load_Glyph, which
        // applies it.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000}; // about 12 degrees
        FT_Set_Transform(face, &shear, nullptr);
    }
    // The hinting target and the render mode below go together: outlines hinted for one-bit output
    // suit only the mono renderer.
    FT_Int32 flags = FT_LOAD_DEFAULT | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    bool loaded = FT_Load_Glyph(face, index, flags) == 0 &&
                  FT_Render_Glyph(face->glyph, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0;
    if (m_bItalic)
        FT_Set_Transform(face, nullptr, nullptr);
    if (!loaded)
        return;
    // The slot belongs to the face and is overwritten by the next load, so the pixels are copied
    // out while Glyph still holds the lock.
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // Advances are in 64ths of a pixel; adding 32 rounds to nearest, so 530 (8.28) gives 8 and 544
    // (8.5) gives 9.
    g.m_nAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.m_nLeft = slot->bitmap_left;
    g.m_nTop = slot->bitmap_top;
    g.m_nWidth = static_cast<int>(bm.width);
    g.m_nHeight = static_cast<int>(bm.rows);
    int extra = m_bBold ? 1 : 0;
    int outWidth = g.m_nWidth + extra;
    g.m_vCoverage.assign(static_cast<size_t>(outWidth) * g.m_nHeight, 0);
    for (int y = 0; y < g.m_nHeight; ++y)
    {
        // Rows are pitch bytes apart, which may exceed the width and may be negative, hence the
        // signed offset.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.m_nWidth; ++x)
        {
            unsigned char v;
            // Eight pixels to a byte, the leftmost in the highest bit: x = 10 is byte 1, mask
            // 0x20.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                v = bm.num_grays == 256 ? row[x]
                                        : static_cast<unsigned char>(row[x] * 255 / (bm.num_grays - 1));
            else
                v = 0;
            unsigned char* out = &g.m_vCoverage[static_cast<size_t>(y) * outWidth];
            // Each pixel also covers its right neighbour, and the larger value wins because the
            // previous pixel may already have written here. A row 0, 200, 50 becomes 0, 200, 200,
            // 50.
            out[x] = std::max(out[x], v);
            if (extra)
                out[x + 1] = std::max(out[x + 1], v);
        }
    }
    // Only now, since the loops above use m_nWidth as the width of the source bitmap. The advance
    // grows as well, so the next character does not overlap the added column.
    g.m_nWidth = outWidth;
    g.m_nAdvance += extra;
}

std::shared_ptr<cRealizedFont> RealizeFont(const LOGFONTA& log, bool bForceMono)
{
    // Realisations are kept by their description; a few dozen at most are ever alive.
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<cRealizedFont>> cache;
    // The raw bytes of the description are the key. Whatever follows the name's terminator is
    // zeroed, or leftovers there would make equal fonts look different.
    LOGFONTA key = log;
    size_t nameLength = strnlen(key.lfFaceName, LF_FACESIZE);
    std::memset(key.lfFaceName + nameLength, 0, LF_FACESIZE - nameLength);
    std::string k(reinterpret_cast<const char*>(&key), sizeof key);
    k.push_back(bForceMono ? 1 : 0);
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = cache.find(k);
        if (it != cache.end())
            return it->second;
    }
    // Opened without the cache lock, so a slow open does not hold up other lookups. Two threads
    // may open the same font at once; emplace then keeps the first, and the second caller uses its
    // own copy. A failed open is not stored and is tried again next time.
    auto font = std::make_shared<cRealizedFont>();
    if (!font->Open(log, bForceMono))
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    // Dropped fonts may be destroyed here, which takes g_FtLock while the cache lock is held. Code
    // holding g_FtLock must therefore never call RealizeFont.
    if (cache.size() >= 64)
        cache.clear(); // holders keep theirs; the next use realises again
    cache.emplace(k, font);
    return font;
}

const cFontMetrics& FontMetrics(const cRealizedFont& font)
{
    return font.m_Metrics;
}

// The glyph belongs to the font, so the caller must keep the font alive while using the reference.
const cGlyph& FontGlyph(cRealizedFont& font, unsigned code)
{
    return font.Glyph(code);
}

const LOGFONTA& SystemFontLog()
{
    static const LOGFONTA log = []
    {
        LOGFONTA l{};
        l.lfHeight = 16;
        l.lfWeight = FW_NORMAL;
        l.lfCharSet = SHIFTJIS_CHARSET;
        l.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::strcpy(l.lfFaceName, "System");
        return l;
    }();
    return log;
}

const LOGFONTA& GuiFontLog()
{
    static const LOGFONTA log = []
    {
        LOGFONTA l{};
        l.lfHeight = -12;
        l.lfWeight = FW_NORMAL;
        l.lfCharSet = SHIFTJIS_CHARSET;
        l.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        std::strcpy(l.lfFaceName, "ＭＳ Ｐゴシック");
        return l;
    }();
    return log;
}

} // namespace plat

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig loses a few bytes of every process while it parses its configuration files (a fault of
// the library, unreachable from anything of ours); the leak checker is told so, so that it keeps
// watching everything else.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

using namespace plat;

HFONT CreateFontIndirectA(const LOGFONTA* lplf)
{
    if (!lplf)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (TestCallFails(PLATFORMTEST_GDI_CREATEFONT))
        return nullptr;
    // Only the description is stored; no face is looked up here, so a name that nothing matches is
    // not noticed at this point.
    auto font = std::make_shared<cFontObject>();
    font->m_Log = *lplf;
    // The caller's name may fill the whole field without a terminator; it is cut to LF_FACESIZE -
    // 1 bytes.
    font->m_Log.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddGdiObject(std::move(font)));
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                  DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    LOGFONTA log{};
    log.lfHeight = cHeight;
    log.lfWidth = cWidth;
    log.lfEscapement = cEscapement;
    log.lfOrientation = cOrientation;
    log.lfWeight = cWeight;
    // Any nonzero value counts as true; a plain cast to BYTE would turn 0x100 into 0.
    log.lfItalic = static_cast<BYTE>(bItalic ? 1 : 0);
    log.lfUnderline = static_cast<BYTE>(bUnderline ? 1 : 0);
    log.lfStrikeOut = static_cast<BYTE>(bStrikeOut ? 1 : 0);
    log.lfCharSet = static_cast<BYTE>(iCharSet);
    log.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    log.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    log.lfQuality = static_cast<BYTE>(iQuality);
    log.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    // The structure starts zeroed and the last byte is never written, so a long name is cut but
    // still terminated. A null name leaves it empty, and the pitch then decides the face.
    if (pszFaceName)
        std::strncpy(log.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&log);
}
