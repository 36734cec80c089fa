// Text output and measurement: TextOutA, GetTextExtentPoint32A, GetTextMetricsA, DrawTextA.
#include "gdi/raster.h"
#include "gdi/text_condensed.h"

#include "kernel/cp932.h"

#include <testdraw.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace plat;

namespace
{

// One character of code page 932 text: its code (lead byte << 8 | trail byte for a double-byte
// character) and where its bytes are.
struct cChar
{
    unsigned m_nCode;
    int m_nOffset;
    int m_nBytes;
};

// Bytes of the character at text[i]: a lead byte and a valid trail byte are one character, as the
// code page's decoder takes them.
int CharBytes(const char* text, size_t i, size_t count)
{
    return IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < count &&
                   IsCp932TrailByte(static_cast<unsigned char>(text[i + 1]))
               ? 2
               : 1;
}

std::vector<cChar> SplitChars(const char* text, int count)
{
    std::vector<cChar> chars;
    for (int i = 0; i < count;)
    {
        int n = CharBytes(text, i, count);
        unsigned b = static_cast<unsigned char>(text[i]);
        unsigned code = n == 2 ? (b << 8) | static_cast<unsigned char>(text[i + 1]) : b;
        chars.push_back(cChar{code, i, n});
        i += n;
    }
    return chars;
}

std::shared_ptr<cRealizedFont> DcFont(const cDcObject& dc, bool indexedTarget)
{
    return RealizeFont(dc.m_pFont ? dc.m_pFont->m_Log : SystemFontLog(), indexedTarget);
}

LONG Width(cRealizedFont& font, const std::vector<cChar>& chars, size_t from, size_t to)
{
    LONG w = 0;
    for (size_t i = from; i < to; ++i)
        w += FontGlyph(font, chars[i].m_nCode).m_nAdvance;
    return w;
}

LONG Condensed(LONG nWidth, int nNum, int nDen)
{
    return nNum == nDen ? nWidth
                        : static_cast<LONG>((static_cast<long long>(nWidth) * nNum + nDen / 2) / nDen);
}

void DrawGlyph(cDrawView& view, const cGlyph& g, LONG penX, LONG baseY, DWORD textValue, COLORREF textColor,
               bool smooth)
{
    const cPixelSurface& s = view.m_Surface;
    LONG x0 = view.X(penX + g.m_nLeft), y0 = view.Y(baseY - g.m_nTop);
    RECT box{x0, y0, x0 + g.m_nWidth, y0 + g.m_nHeight}, c;
    if (!IntersectRects(c, box, view.m_rcClip))
        return;
    for (LONG y = c.top; y < c.bottom; ++y)
    {
        const unsigned char* row = g.m_vCoverage.data() + static_cast<size_t>(y - y0) * g.m_nWidth;
        for (LONG x = c.left; x < c.right; ++x)
        {
            unsigned a = row[x - x0];
            if (a == 0)
                continue;
            if (!smooth || a == 255)
            {
                if (a >= 128)
                    WritePixel(s, x, y, textValue);
                continue;
            }
            COLORREF d = PixelToColor(s, ReadPixel(s, x, y));
            auto mix = [a](unsigned t, unsigned b)
            { return static_cast<BYTE>((t * a + b * (255 - a) + 127) / 255); };
            COLORREF out =
                RGB(mix(GetRValue(textColor), GetRValue(d)), mix(GetGValue(textColor), GetGValue(d)),
                    mix(GetBValue(textColor), GetBValue(d)));
            WritePixel(s, x, y, ColorToPixel(s, out));
        }
    }
    view.Touch(c);
}

// Draws one run of characters with its cell's top at y; underlines the character at index
// underline (-1 for none) on top of the font's own underline and strike-out.
// A condensed run (nNum < nDen) puts each character at its pen position scaled by nNum / nDen; the
// glyphs keep their shapes.
void DrawRun(cDcObject& dc, cDrawView& view, cRealizedFont& font, const std::vector<cChar>& chars, LONG x,
             LONG y, int underline, int nNum = 1, int nDen = 1)
{
    const cFontMetrics& m = FontMetrics(font);
    LONG width = Condensed(Width(font, chars, 0, chars.size()), nNum, nDen);
    if (dc.m_nBkMode == OPAQUE)
        FillRop(view, RECT{x, y, x + width, y + m.m_nHeight},
                ColorToPixel(view.m_Surface, dc.m_crBkColor & 0x00FFFFFF), 0xF0);
    COLORREF color = dc.m_crTextColor & 0x00FFFFFF;
    DWORD value = ColorToPixel(view.m_Surface, color);
    LONG baseY = y + m.m_nAscent;
    LONG advance = 0; // the pen's distance from x in the font's own spacing
    LONG pen = x;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        const cGlyph& g = FontGlyph(font, chars[i].m_nCode);
        pen = x + Condensed(advance, nNum, nDen);
        DrawGlyph(view, g, pen, baseY, value, color, m.m_bSmooth);
        advance += g.m_nAdvance;
        const LONG next = x + Condensed(advance, nNum, nDen);
        if (static_cast<int>(i) == underline)
            FillRop(view, RECT{pen, baseY + m.m_nUnderlinePos, next, baseY + m.m_nUnderlinePos + 1}, value,
                    0xF0);
        pen = next;
    }
    const LOGFONTA& log = dc.m_pFont ? dc.m_pFont->m_Log : SystemFontLog();
    if (log.lfUnderline)
        FillRop(view,
                RECT{x, baseY + m.m_nUnderlinePos, pen, baseY + m.m_nUnderlinePos + m.m_nUnderlineThickness},
                value, 0xF0);
    if (log.lfStrikeOut)
        FillRop(view,
                RECT{x, baseY - m.m_nStrikeoutPos, pen, baseY - m.m_nStrikeoutPos + m.m_nUnderlineThickness},
                value, 0xF0);
}

// A line of DrawTextA: its bytes with prefixes taken out, and which character the prefix marked.
struct cTextLine
{
    std::string m_strText;
    int m_nUnderline = -1; // character index
};

cTextLine StripPrefix(const std::string& line, bool prefix)
{
    cTextLine out;
    if (!prefix)
    {
        out.m_strText = line;
        return out;
    }
    int charIndex = 0;
    for (size_t i = 0; i < line.size();)
    {
        unsigned char b = static_cast<unsigned char>(line[i]);
        if (b == '&')
        {
            if (i + 1 < line.size() && line[i + 1] == '&')
            {
                out.m_strText.push_back('&');
                ++charIndex;
                i += 2;
                continue;
            }
            if (i + 1 < line.size())
                out.m_nUnderline = charIndex;
            ++i;
            continue;
        }
        size_t n = CharBytes(line.data(), i, line.size());
        out.m_strText.append(line, i, n);
        ++charIndex;
        i += n;
    }
    return out;
}

std::string ExpandTabs(const std::string& line, cRealizedFont& font)
{
    // Tab stops every eight average character widths, filled with spaces of the font.
    LONG stop = FontMetrics(font).m_nAveCharWidth * 8;
    LONG space = FontGlyph(font, ' ').m_nAdvance;
    if (stop <= 0 || space <= 0)
        return line;
    std::string out;
    LONG x = 0;
    std::vector<cChar> chars = SplitChars(line.data(), static_cast<int>(line.size()));
    for (const cChar& c : chars)
    {
        if (c.m_nCode == '\t')
        {
            LONG next = (x / stop + 1) * stop;
            while (x < next)
            {
                out.push_back(' ');
                x += space;
            }
            continue;
        }
        out.append(line, c.m_nOffset, c.m_nBytes);
        x += FontGlyph(font, c.m_nCode).m_nAdvance;
    }
    return out;
}

// The codes of the characters of a text.
std::vector<unsigned> CodesOf(const char* text)
{
    std::vector<unsigned> codes;
    for (const cChar& c : SplitChars(text, static_cast<int>(std::strlen(text))))
        codes.push_back(c.m_nCode);
    return codes;
}

bool IsIn(const std::vector<unsigned>& codes, unsigned code)
{
    for (unsigned c : codes)
        if (c == code)
            return true;
    return false;
}

// The rules of Japanese line breaking: no line starts with a closing bracket, a punctuation mark, a
// small kana, a prolonged sound or an iteration mark; no line ends with an opening bracket.
bool CannotStartLine(unsigned code)
{
    static const std::vector<unsigned> kCodes =
        CodesOf("、。，．・：；？！゛゜ヽヾゝゞ々ー）］｝」』】〕〉》’”…‥～"
                "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
                ")]},.:;?!\xA1\xA3\xA4\xA5\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF\xB0\xDE\xDF");
    return IsIn(kCodes, code);
}

bool CannotEndLine(unsigned code)
{
    static const std::vector<unsigned> kCodes = CodesOf("（［｛「『【〔〈《‘“([{\xA2");
    return IsIn(kCodes, code);
}

// Letters and digits, half-width or full-width: a run of them is a word, never broken.
bool IsWordChar(unsigned code)
{
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
           (code >= 0x824F && code <= 0x8258) || (code >= 0x8260 && code <= 0x8279) ||
           (code >= 0x8281 && code <= 0x829A);
}

// Whether a line may end between two characters: after a space, and on either side of a double-byte
// character, unless that splits a word or the line-breaking rules forbid it.
bool MayBreakBetween(const cChar& before, const cChar& after)
{
    if (after.m_nCode == ' ')
        return false;
    if (before.m_nCode == ' ')
        return true;
    if (before.m_nBytes != 2 && after.m_nBytes != 2)
        return false;
    return !(IsWordChar(before.m_nCode) && IsWordChar(after.m_nCode)) && !CannotStartLine(after.m_nCode) &&
           !CannotEndLine(before.m_nCode);
}

// Breaks a paragraph into lines no wider than width where it can (MayBreakBetween). A piece without
// a place to break is cut where the line ends. Spaces at a break are dropped.
std::vector<std::string> WrapParagraph(const std::string& para, cRealizedFont& font, LONG width)
{
    std::vector<std::string> lines;
    std::vector<cChar> chars = SplitChars(para.data(), static_cast<int>(para.size()));
    size_t start = 0;
    while (start < chars.size())
    {
        LONG x = 0;
        size_t i = start, lastBreak = start;
        for (; i < chars.size(); ++i)
        {
            if (i > start && MayBreakBetween(chars[i - 1], chars[i]))
                lastBreak = i;
            LONG adv = FontGlyph(font, chars[i].m_nCode).m_nAdvance;
            if (x + adv > width && chars[i].m_nCode != ' ' && i > start)
                break;
            x += adv;
        }
        size_t end = i;
        if (i < chars.size() && lastBreak > start)
            end = lastBreak;
        size_t visibleEnd = end;
        while (visibleEnd > start && chars[visibleEnd - 1].m_nCode == ' ')
            --visibleEnd;
        int from = chars[start].m_nOffset;
        int to = visibleEnd > start ? chars[visibleEnd - 1].m_nOffset + chars[visibleEnd - 1].m_nBytes : from;
        lines.push_back(para.substr(from, to - from));
        start = end;
        while (start < chars.size() && chars[start].m_nCode == ' ')
            ++start;
    }
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

} // namespace

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    if (c < 0 || (c > 0 && !lpString))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cDrawView view;
    if (!BeginDraw(*dc, view))
        return FALSE;
    auto font = DcFont(*dc, view.m_Surface.IsIndexed());
    if (!font)
        return FALSE;
    DrawRun(*dc, view, *font, SplitChars(lpString, c), x, y, -1);
    EndDraw(view);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    if (c < 0 || !psizl || (c > 0 && !lpString))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto font = DcFont(*dc, false);
    if (!font)
        return FALSE;
    std::vector<cChar> chars = SplitChars(lpString, c);
    psizl->cx = Width(*font, chars, 0, chars.size());
    psizl->cy = FontMetrics(*font).m_nHeight;
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm)
{
    auto dc = LookupDc(hdc);
    if (!dc || !lptm)
        return FALSE;
    auto font = DcFont(*dc, false);
    if (!font)
        return FALSE;
    const cFontMetrics& m = FontMetrics(*font);
    const LOGFONTA& log = dc->m_pFont ? dc->m_pFont->m_Log : SystemFontLog();
    TEXTMETRICA tm{};
    tm.tmHeight = m.m_nHeight;
    tm.tmAscent = m.m_nAscent;
    tm.tmDescent = m.m_nDescent;
    tm.tmInternalLeading = m.m_nInternalLeading;
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = m.m_nAveCharWidth;
    tm.tmMaxCharWidth = m.m_nMaxCharWidth;
    tm.tmWeight = m.m_nWeight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = log.lfItalic;
    tm.tmUnderlined = log.lfUnderline;
    tm.tmStruckOut = log.lfStrikeOut;
    tm.tmPitchAndFamily = static_cast<BYTE>((log.lfPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE |
                                            (m.m_bFixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = log.lfCharSet == DEFAULT_CHARSET ? SHIFTJIS_CHARSET : log.lfCharSet;
    *lptm = tm;
    return TRUE;
}

namespace
{

// The record of the lines drawn, for the tests (PlatformTest_RecordDrawnText).
std::atomic<bool> g_bRecordText{false};
std::mutex g_RecordLock;
std::vector<cPlatformTestDrawnLine> g_vRecorded;

void RecordDrawnLines(const std::vector<cTextLine>& lines, const std::vector<bool>& wrapped)
{
    if (!g_bRecordText.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> guard(g_RecordLock);
    for (size_t i = 0; i < lines.size(); ++i)
        g_vRecorded.push_back(cPlatformTestDrawnLine{lines[i].m_strText, wrapped[i]});
}

int DrawTextScaled(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format, int nNum, int nDen)
{
    auto dc = LookupDc(hdc);
    if (!dc || !lprc)
        return 0;
    if (!lpchText)
        cchText = 0;
    if (cchText < 0)
        cchText = static_cast<int>(std::strlen(lpchText));
    if (cchText == 0)
        return 0;
    bool calc = (format & DT_CALCRECT) != 0;
    cDrawView view;
    if (!calc && !BeginDraw(*dc, view))
        return 0;
    auto font = DcFont(*dc, !calc && view.m_Surface.IsIndexed());
    if (!font)
        return 0;
    const cFontMetrics& m = FontMetrics(*font);
    std::string text(lpchText, cchText);

    // Paragraphs, then lines within them.
    std::vector<std::string> paragraphs;
    if (format & DT_SINGLELINE)
        paragraphs.push_back(text);
    else
    {
        std::string current;
        for (size_t i = 0; i < text.size(); ++i)
        {
            unsigned char b = static_cast<unsigned char>(text[i]);
            if (CharBytes(text.data(), i, text.size()) == 2)
            {
                current.append(text, i, 2);
                ++i;
                continue;
            }
            if (b == '\r' || b == '\n')
            {
                // A carriage return and a line feed together, in either order, end one line, as
                // the system's text drawing takes them ("\n\r" is common in resource scripts).
                if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') &&
                    text[i + 1] != text[i])
                    ++i;
                paragraphs.push_back(current);
                current.clear();
                continue;
            }
            current.push_back(static_cast<char>(b));
        }
        paragraphs.push_back(current);
        if (paragraphs.size() > 1 && paragraphs.back().empty())
            paragraphs.pop_back(); // a final line break starts no line
    }

    LONG boxWidth = lprc->right - lprc->left;
    // Condensed lines are broken as in a box that much wider.
    const LONG layoutWidth =
        nNum == nDen ? boxWidth : static_cast<LONG>(static_cast<long long>(boxWidth) * nDen / nNum);
    std::vector<cTextLine> lines;
    std::vector<bool> wrapped; // the line's paragraph goes on in the next line
    for (const std::string& para : paragraphs)
    {
        std::string p = (format & DT_EXPANDTABS) ? ExpandTabs(para, *font) : para;
        cTextLine stripped = StripPrefix(p, !(format & DT_NOPREFIX));
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        {
            // The wrapped lines are pieces of the paragraph in order (spaces at the breaks left out):
            // the underlined character goes with the piece that holds its bytes.
            const std::vector<cChar> all =
                SplitChars(stripped.m_strText.data(), static_cast<int>(stripped.m_strText.size()));
            const int underlineByte =
                stripped.m_nUnderline >= 0 && static_cast<size_t>(stripped.m_nUnderline) < all.size()
                    ? all[static_cast<size_t>(stripped.m_nUnderline)].m_nOffset
                    : -1;
            size_t searchFrom = 0;
            for (std::string& l : WrapParagraph(stripped.m_strText, *font, layoutWidth))
            {
                size_t at = stripped.m_strText.find(l, searchFrom);
                if (at == std::string::npos)
                    at = searchFrom;
                cTextLine line{std::move(l), -1};
                if (underlineByte >= static_cast<int>(at) &&
                    underlineByte < static_cast<int>(at + line.m_strText.size()))
                {
                    const std::vector<cChar> in =
                        SplitChars(line.m_strText.data(), static_cast<int>(line.m_strText.size()));
                    for (size_t k = 0; k < in.size(); ++k)
                        if (static_cast<int>(at) + in[k].m_nOffset == underlineByte)
                            line.m_nUnderline = static_cast<int>(k);
                }
                searchFrom = at + line.m_strText.size();
                lines.push_back(std::move(line));
                wrapped.push_back(true);
            }
            wrapped.back() = false;
        }
        else
        {
            lines.push_back(std::move(stripped));
            wrapped.push_back(false);
        }
    }

    LONG lineHeight = m.m_nHeight;
    LONG total = lineHeight * static_cast<LONG>(lines.size());
    std::vector<std::vector<cChar>> chars;
    LONG widest = 0;
    for (const cTextLine& l : lines)
    {
        chars.push_back(SplitChars(l.m_strText.data(), static_cast<int>(l.m_strText.size())));
        widest = std::max(widest, Condensed(Width(*font, chars.back(), 0, chars.back().size()), nNum, nDen));
    }
    LONG top = lprc->top;
    bool single = (format & DT_SINGLELINE) != 0;
    if (single && (format & DT_VCENTER))
        top = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = lprc->bottom - lineHeight;

    if (calc)
    {
        lprc->right = lprc->left + widest;
        lprc->bottom = lprc->top + total;
        return total;
    }

    if (!(format & DT_NOCLIP))
    {
        RECT box{view.X(lprc->left), view.Y(lprc->top), view.X(lprc->right), view.Y(lprc->bottom)};
        IntersectRects(view.m_rcClip, view.m_rcClip, box);
    }
    RecordDrawnLines(lines, wrapped);
    LONG y = top;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        LONG w = Condensed(Width(*font, chars[i], 0, chars[i].size()), nNum, nDen);
        LONG x = lprc->left;
        if (format & DT_CENTER)
            x = lprc->left + (boxWidth - w) / 2;
        else if (format & DT_RIGHT)
            x = lprc->right - w;
        DrawRun(*dc, view, *font, chars[i], x, y, lines[i].m_nUnderline, nNum, nDen);
        y += lineHeight;
    }
    EndDraw(view);
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - lprc->top + lineHeight;
    return total;
}

} // namespace

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    return DrawTextScaled(hdc, lpchText, cchText, lprc, format, 1, 1);
}

namespace plat
{

int DrawTextCondensed(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format, int nNum, int nDen)
{
    if (nNum <= 0 || nDen <= 0 || nNum > nDen)
        nNum = nDen = 1;
    return DrawTextScaled(hdc, lpchText, cchText, lprc, format, nNum, nDen);
}

} // namespace plat

void PlatformTest_RecordDrawnText(BOOL bOn)
{
    std::lock_guard<std::mutex> guard(g_RecordLock);
    g_vRecorded.clear();
    g_bRecordText.store(bOn != FALSE);
}

std::vector<cPlatformTestDrawnLine> PlatformTest_TakeDrawnText()
{
    std::lock_guard<std::mutex> guard(g_RecordLock);
    std::vector<cPlatformTestDrawnLine> lines;
    lines.swap(g_vRecorded);
    return lines;
}
