// The edit control's line model: character boundaries of code page 932 text, measuring in the
// control's font, and breaking a text into the lines a multi-line edit shows.
#include "user/dialog_draw.h"
#include "user/edit_internal.h"

#include "kernel/cp932.h"

#include <algorithm>

namespace plat
{

bool EditIsLead(char c)
{
    return IsCp932LeadByte(static_cast<unsigned char>(c));
}

namespace
{

bool IsBreak(const std::string& s, size_t i)
{
    return i + 1 < s.size() && s[i] == '\r' && s[i + 1] == '\n';
}

size_t Step(const std::string& s, size_t i, bool bMulti)
{
    if (bMulti && IsBreak(s, i))
        return 2;
    return EditIsLead(s[i]) && i + 1 < s.size() ? 2 : 1;
}

} // namespace

size_t EditSnap(const std::string& s, size_t i, bool bMulti)
{
    i = std::min(i, s.size());
    size_t at = 0;
    while (at < i)
    {
        const size_t step = Step(s, at, bMulti);
        if (at + step > i)
            break;
        at += step;
    }
    return at;
}

size_t EditNext(const std::string& s, size_t i, bool bMulti)
{
    if (i >= s.size())
        return s.size();
    return std::min(s.size(), i + Step(s, i, bMulti));
}

size_t EditPrev(const std::string& s, size_t i, bool bMulti)
{
    return i == 0 ? 0 : EditSnap(s, i - 1, bMulti);
}

cEditMeasure::cEditMeasure(HFONT hFont)
    : m_hDC(CreateCompatibleDC(nullptr)), m_hOld(SelectCtlFont(m_hDC, hFont))
{
}

cEditMeasure::~cEditMeasure()
{
    SelectObject(m_hDC, m_hOld);
    DeleteDC(m_hDC);
}

int cEditMeasure::CharWidth(const std::string& s, size_t at)
{
    const size_t n = EditIsLead(s[at]) && at + 1 < s.size() ? 2 : 1;
    const unsigned key =
        n == 2 ? (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1])
               : static_cast<unsigned char>(s[at]);
    auto it = m_Widths.find(key);
    if (it != m_Widths.end())
        return it->second;
    SIZE ext{0, 0};
    GetTextExtentPoint32A(m_hDC, s.data() + at, static_cast<int>(n), &ext);
    m_Widths.emplace(key, ext.cx);
    return ext.cx;
}

int cEditMeasure::Width(const std::string& s, size_t from, size_t to)
{
    int w = 0;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; i += EditIsLead(s[i]) && i + 1 < s.size() ? 2 : 1)
        w += CharWidth(s, i);
    return w;
}

int cEditMeasure::LineHeight()
{
    if (m_nLineHeight < 0)
    {
        TEXTMETRICA tm{};
        GetTextMetricsA(m_hDC, &tm);
        m_nLineHeight = tm.tmHeight > 0 ? tm.tmHeight : 12;
    }
    return m_nLineHeight;
}

namespace
{

// Wraps the hard line [from, to) into lines no wider than nWidth where the text allows it.
void WrapLine(const std::string& s, size_t from, size_t to, size_t next, cEditMeasure& m, int nWidth,
              std::vector<cEditLine>& out)
{
    size_t p = from;
    for (;;)
    {
        int x = 0;
        size_t q = p, lastBreak = std::string::npos;
        while (q < to)
        {
            const bool bDouble = EditIsLead(s[q]) && q + 1 < to;
            const int w = m.CharWidth(s, q);
            if (x + w > nWidth && q > p)
                break;
            // A line may end before a double-byte character once something is on it.
            if (bDouble && q > p)
                lastBreak = q;
            x += w;
            q += bDouble ? 2 : 1;
            // ... and after a space or a double-byte character.
            if (s[q - 1] == ' ' || bDouble)
                lastBreak = q;
        }
        if (q >= to)
        {
            out.push_back(cEditLine{p, to, next});
            return;
        }
        size_t cut = q;
        if (s[q] == ' ')
        {
            // Spaces at a wrap hang past the edge rather than start the next line.
            while (cut < to && s[cut] == ' ')
                ++cut;
        }
        else if (lastBreak != std::string::npos && lastBreak > p)
            cut = lastBreak;
        if (cut >= to)
        {
            out.push_back(cEditLine{p, to, next});
            return;
        }
        out.push_back(cEditLine{p, cut, cut});
        p = cut;
    }
}

} // namespace

std::vector<cEditLine> EditBreakLines(const std::string& text, cEditMeasure& m, bool bMulti, int nWrapWidth)
{
    std::vector<cEditLine> lines;
    if (!bMulti)
    {
        lines.push_back(cEditLine{0, text.size(), text.size()});
        return lines;
    }
    size_t pos = 0;
    for (;;)
    {
        const size_t eol = text.find("\r\n", pos);
        const size_t end = eol == std::string::npos ? text.size() : eol;
        const size_t next = eol == std::string::npos ? text.size() : eol + 2;
        if (nWrapWidth > 0 && end > pos)
            WrapLine(text, pos, end, next, m, nWrapWidth, lines);
        else
            lines.push_back(cEditLine{pos, end, next});
        if (eol == std::string::npos)
            break;
        pos = next;
    }
    return lines;
}

int EditLineOf(const std::vector<cEditLine>& lines, size_t pos)
{
    // The last line starting at or before pos.
    auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                               [](size_t p, const cEditLine& l) { return p < l.m_nStart; });
    if (it == lines.begin())
        return 0;
    return static_cast<int>(it - lines.begin()) - 1;
}

} // namespace plat
