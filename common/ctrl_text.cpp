#include "common/ctrl_text.h"

#include "common/dlg.h"

#include <algorithm>
#include <cstring>

namespace
{

// The work buffers of the filter and of GetDlgItemString, terminating zero included.
constexpr int kWorkBuffer = 5120;

bool IsTrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

int CountLines(const std::string& str)
{
    if (str.empty())
        return 0;
    return 1 + static_cast<int>(std::count(str.begin(), str.end(), '\n'));
}

// The largest character boundary of str at or below n, walking from the character boundary from.
size_t BoundaryAtOrBelow(const std::string& str, size_t from, size_t n)
{
    size_t i = from;
    while (i < n)
    {
        const size_t step = IsDbcsPair(str.c_str() + i) ? 2 : 1;
        if (i + step > n)
            break;
        i += step;
    }
    return i;
}

size_t FirstCharLength(const std::string& str, size_t from)
{
    if (from >= str.size())
        return 0;
    return IsDbcsPair(str.c_str() + from) ? 2 : 1;
}

} // namespace

void GetDlgItemString(HWND hDlg, int nId, std::string& str, int nCount)
{
    char buf[kWorkBuffer];
    buf[0] = 0;
    nCount = std::min(nCount, kWorkBuffer);
    if (nCount > 0)
        GetDlgItemTextA(hDlg, nId, buf, nCount);
    str = buf;
}

void SetDlgItemString(HWND hDlg, int nId, const std::string& str)
{
    SetDlgItemTextA(hDlg, nId, str.c_str());
}

bool IsDbcsPair(const char* p)
{
    return p && IsDBCSLeadByte(static_cast<BYTE>(p[0])) && IsTrailByte(static_cast<unsigned char>(p[1]));
}

int CountChars(const char* lpText)
{
    if (!lpText)
        return 0;
    int n = 0;
    for (const char* p = lpText; *p;)
    {
        if (IsDbcsPair(p))
        {
            ++n;
            p += 2;
            continue;
        }
        if (*p != '\n')
            ++n;
        ++p;
    }
    return n;
}

void cTextBind::Set(int nId, std::string* pString, int nMax, int bDbcs)
{
    wId = static_cast<WORD>(nId);
    pStr = pString;
    nReadLimit = nMax + 1;
    nLineLength = bDbcs ? nMax : 0;
    nLineCount = 1;
    bCharMode = bDbcs;
    std::fill(std::begin(nReserved), std::end(nReserved), 0);
}

cCtrlText::cCtrlText()
{
    m_nType = kTypeTextEdit;
}

void cCtrlText::Attach(cDlg* pOwner, const cTextBind& bind)
{
    cCtrl::Attach(pOwner, bind.wId);
    m_nKind = 2;
    m_pStr = bind.pStr;
    m_nReadLimit = bind.nReadLimit ? bind.nReadLimit : kDefaultReadLimit;
    m_nLineLength = bind.nLineLength ? bind.nLineLength : kDefaultLineLength;
    m_nLineCount = bind.nLineCount ? bind.nLineCount : kDefaultLineCount;
    m_bCharMode = bind.bCharMode;
    std::copy(std::begin(bind.nReserved), std::end(bind.nReserved), std::begin(m_nReserved));
    const std::string strBound = m_pStr ? *m_pStr : std::string();
    SetDlgItemString(m_hOwner, m_wId, strBound);
    m_strLast = strBound;
    m_bProgrammatic = 1;
    OnChange();
    m_bProgrammatic = 0;
}

void cCtrlText::DataToCtrl()
{
    SetDlgItemString(m_hOwner, m_wId, m_pStr ? *m_pStr : std::string());
}

void cCtrlText::SetText(const char* lpText)
{
    const std::string strText = lpText ? lpText : "";
    SetWindowTextA(m_hWnd, strText.c_str());
    m_strLast = strText;
    m_bProgrammatic = 1;
    OnChange();
    m_bProgrammatic = 0;
}

void cCtrlText::CtrlToData()
{
    if (m_pStr)
        GetDlgItemString(m_hOwner, m_wId, *m_pStr, ReadCount());
}

int cCtrlText::ReadCount() const
{
    return m_bCharMode ? 2 * m_nReadLimit - 1 : m_nReadLimit;
}

int cCtrlText::Measure(const std::string& str) const
{
    return m_bCharMode ? CountChars(str.c_str()) : static_cast<int>(str.size());
}

void cCtrlText::OnChange()
{
    // Writing the text back raises EN_UPDATE again; that one finds the flag set.
    if (m_bBusy)
        return;
    m_bBusy = 1;

    std::string text;
    GetDlgItemString(m_hOwner, m_wId, text, ReadCount());
    DWORD dwStart = 0, dwEnd = 0;
    SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    m_nSelStart = static_cast<int>(dwStart);
    m_nSelEnd = static_cast<int>(dwEnd);
    size_t start = dwStart, end = dwEnd;

    // A limit of 0 or less is no limit of that kind.
    const bool bLengthLimit = m_nLineLength > 0;
    const bool bCountLimit = m_nLineCount > 0;
    const size_t nLimit = bLengthLimit ? static_cast<size_t>(m_nLineLength) : 0;
    const size_t nMaxRemove = m_bCharMode ? 2 * nLimit : nLimit;

    if (bLengthLimit || bCountLimit)
    {
        bool bRefused = false;

        // A Backspace that deleted a line break, joining a line that is full already with the next,
        // is undone. The line break before the upper line counts with it.
        if (bLengthLimit && (GetAsyncKeyState(VK_BACK) & 0x8000) && start == end &&
            m_strLast.size() == text.size() + 2 && CountLines(text) < CountLines(m_strLast))
        {
            const std::string strPrefix = m_strLast.substr(0, std::min(start, m_strLast.size()));
            const size_t r = strPrefix.rfind('\r');
            const std::string strPart = r == std::string::npos ? strPrefix : strPrefix.substr(r);
            if (Measure(strPart) >= m_nLineLength)
            {
                text = m_strLast;
                bRefused = true;
            }
        }

        if (!bRefused)
        {
            // Wrap: the end of an overlong line moves to the start of the next one.
            if (bCountLimit && bLengthLimit)
            {
                size_t pos = 0;
                for (int nLine = 0; nLine < m_nLineCount; ++nLine)
                {
                    size_t e = text.find('\r', pos);
                    if (e == std::string::npos)
                        e = text.size();
                    const std::string strLine = text.substr(pos, e - pos);
                    if (Measure(strLine) > m_nLineLength)
                    {
                        std::string strCopy = strLine;
                        size_t nRemoved = 0;
                        while (Measure(strCopy) > m_nLineLength && nRemoved < nMaxRemove && !strCopy.empty())
                        {
                            strCopy.pop_back();
                            ++nRemoved;
                        }
                        // The break goes between characters, never inside a double-byte one; a line
                        // of a single character keeps it.
                        size_t nKeep = BoundaryAtOrBelow(strLine, 0, strCopy.size());
                        if (nKeep == 0)
                            nKeep = std::min(strLine.size(), FirstCharLength(strLine, 0));
                        const size_t m = pos + nKeep;
                        text.insert(m, "\r\n");
                        if (start >= m)
                            start += 2;
                        if (end >= m)
                            end += 2;
                        // The break that ended the line before joins the moved bytes to the next line.
                        const size_t c = text.find('\r', m + 2);
                        if (c != std::string::npos)
                        {
                            text.erase(c, 2);
                            if (start > c)
                                start -= std::min<size_t>(2, start - c);
                            if (end > c)
                                end -= std::min<size_t>(2, end - c);
                        }
                    }
                    const size_t nx = text.find('\r', pos);
                    if (nx == std::string::npos)
                        break;
                    pos = std::min(nx + 2, text.size());
                }
            }

            // Too many lines: the box goes back to the last accepted text.
            if (bCountLimit && CountLines(text) > m_nLineCount)
            {
                text = m_strLast;
                if (m_bProgrammatic)
                {
                    // The bound string itself has too many lines: shown as one piece, cut to the
                    // line length.
                    const std::string strWhole = text;
                    size_t nRemoved = 0;
                    while (bLengthLimit && Measure(text) > m_nLineLength && nRemoved < nMaxRemove &&
                           !text.empty())
                    {
                        text.pop_back();
                        ++nRemoved;
                    }
                    text.resize(BoundaryAtOrBelow(strWhole, 0, text.size()));
                }
                else
                {
                    start = static_cast<size_t>(m_nSelStart);
                    end = static_cast<size_t>(m_nSelEnd);
                }
            }

            // A caret between CR and LF moves past the LF.
            if (start < text.size() && text[start] == '\n')
                ++start;
            if (end < text.size() && text[end] == '\n')
                ++end;
            text.resize(std::strlen(text.c_str()));
            if (text.size() > static_cast<size_t>(kWorkBuffer - 1))
                text.resize(BoundaryAtOrBelow(text, 0, kWorkBuffer - 1));
            start = std::min(start, text.size());
            end = std::min(end, text.size());
        }
    }

    SetDlgItemString(m_hOwner, m_wId, text);
    if (!m_bProgrammatic)
        SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    m_strLast = text;
    m_bBusy = 0;
}
