// The edit control, single-line and multi-line (ES_MULTILINE; its lines, scrolling and line queries
// are edit_multi.cpp's, the line model edit_layout.cpp's). Text is code page 932: the caret and the
// selection only ever stand on character boundaries, so a double-byte character (whose second byte
// may be "\") is moved over, selected and deleted whole, and so is the CR LF of a line break. The
// input method's composition is drawn in place at the caret, underlined, until its result arrives
// as characters.
#include "user/control_support.h"
#include "user/dialog_draw.h"
#include "user/edit_internal.h"

#include <imm.h>

#include <algorithm>
#include <cstring>

namespace plat
{
namespace
{

// Counted in bytes. Only ReplaceSel applies the limit; WM_NCCREATE and WM_SETTEXT store longer
// text uncut.
constexpr size_t kDefaultLimit = 32767;

// The string is created on the first call and never freed, so it stays usable until the process
// ends. It starts empty, and a paste then inserts nothing.
std::string& Clipboard()
{
    // The clipboard of this program: cut, copy and paste between its edits.
    static std::string* p = new std::string;
    return *p;
}

bool IsLead(char c)
{
    return EditIsLead(c);
}

// The boundary at or before i (a multi-line edit's CR LF is one).
size_t Snap(HWND h, const std::string& s, size_t i)
{
    return EditSnap(s, i, EditIsMulti(h));
}

size_t Next(HWND h, const std::string& s, size_t i)
{
    return EditNext(s, i, EditIsMulti(h));
}

size_t Prev(HWND h, const std::string& s, size_t i)
{
    return EditPrev(s, i, EditIsMulti(h));
}

// Plain character steps, for text that is not the edit's.
size_t NextChar(const std::string& s, size_t i)
{
    return EditNext(s, i, false);
}

size_t PrevChar(const std::string& s, size_t i)
{
    return EditPrev(s, i, false);
}

// A copy cut at a character boundary to at most n bytes.
std::string CutTo(const std::string& s, size_t n)
{
    return s.substr(0, EditSnap(s, n, false));
}

// Sends a notification; false when the parent destroyed the edit meanwhile.
bool NotifyEdit(HWND h, const cEdit* e, WORD nCode)
{
    // The parent runs inside this call and may destroy the window. Afterwards e is only compared,
    // never dereferenced, and the comparison also catches a handle that by now belongs to another
    // edit.
    NotifyParent(h, nCode);
    return IsWindow(h) && CtlState<cEdit>(h) == e;
}

// Line breaks of pasted text become CR LF, as a multi-line edit keeps them.
std::string WithCrLf(const std::string& s)
{
    // A CR LF pair is consumed as one break, while a lone CR or LF each becomes a full one:
    // "a\nb\r\nc" turns into "a\r\nb\r\nc". Looking at single bytes is enough, because the second
    // byte of a code page 932 character is never CR or LF.
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '\r' || s[i] == '\n')
        {
            out += "\r\n";
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        }
        else
            out += s[i];
    }
    return out;
}

// A password shows one mask character for each character, not for each byte: one single-byte and
// one double-byte character (three bytes) give "**". TextWidth and PaintEdit both go through here,
// so what is measured matches what is drawn.
std::string Shown(const cEdit& e, const std::string& s)
{
    if (!e.m_cPassword)
        return s;
    size_t count = 0;
    for (size_t i = 0; i < s.size(); i = NextChar(s, i))
        ++count;
    return std::string(count, e.m_cPassword);
}

// Measures the text as displayed, in a temporary memory DC. The single-line code gets each x
// position by measuring the text in front of it. The old font goes back before DeleteDC, so the
// control's font is not left selected in a DC being deleted.
int TextWidth(HWND h, const cEdit& e, const std::string& s)
{
    if (s.empty())
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectCtlFont(dc, e.m_hFont);
    const std::string shown = Shown(e, s);
    SIZE ext{0, 0};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &ext);
    SelectObject(dc, old);
    DeleteDC(dc);
    (void)h;
    return ext.cx;
}

int LineHeight(const cEdit& e)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectCtlFont(dc, e.m_hFont);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // tm starts zeroed, so a failed GetTextMetricsA ends in the fallback of 12 rather than a caret
    // of no height.
    return tm.tmHeight > 0 ? tm.tmHeight : 12;
}

int ClientWidth(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    // An edit narrower than its two margins has a width of 0, not a negative one.
    return std::max<LONG>(0, rc.right - 2 * kEditMargin);
}

// Where the text starts: aligned as the style says when it fits, else scrolled.
int TextLeft(HWND h, const cEdit& e)
{
    const int w = TextWidth(h, e, e.m_strText);
    const int room = ClientWidth(h);
    // The two bits are compared as a whole, so a style with both set matches neither test and is
    // laid out from the left. With room 100 and text 40 wide, ES_RIGHT starts at 2 + 60 = 62 and
    // ES_CENTER at 2 + 30 = 32.
    const DWORD align = EditStyle(h) & (ES_CENTER | ES_RIGHT);
    if (w <= room && align == ES_RIGHT)
        return kEditMargin + room - w;
    if (w <= room && align == ES_CENTER)
        return kEditMargin + (room - w) / 2;
    return kEditMargin - e.m_nScroll;
}

// Changes m_nScroll only when the caret has left the view, and then jumps by a quarter of the
// width beyond it so that it does not scroll on every key. With room 100 and scroll 0, a caret at
// 130 sets the scroll to 130 - 100 + 25 = 55, which shows the caret at 75; moving back to 40 sets
// it to 40 - 25 = 15.
void ScrollToCaret(HWND h, cEdit& e)
{
    const int x = TextWidth(h, e, e.m_strText.substr(0, e.m_nCaret) + e.m_strComp);
    const int room = ClientWidth(h);
    if (x - e.m_nScroll > room)
        e.m_nScroll = x - room + room / 4;
    if (x < e.m_nScroll)
        e.m_nScroll = std::max(0, x - room / 4);
    // Text that fits again, after a deletion for example, must not stay scrolled, as TextLeft
    // would otherwise keep its start hidden on a left-aligned edit.
    if (TextWidth(h, e, e.m_strText) <= room)
        e.m_nScroll = 0;
}

void PlaceCaret(HWND h, cEdit& e)
{
    if (EditIsMulti(h))
    {
        MultiCaretMoved(h, e);
        return;
    }
    // The caret exists only between WM_SETFOCUS and WM_KILLFOCUS, so without the focus there is
    // nothing to place and the scroll position stays as it is.
    if (!e.m_bFocus)
        return;
    // Must come before TextLeft, which reads the m_nScroll this may change.
    ScrollToCaret(h, e);
    const int x = TextLeft(h, e) + TextWidth(h, e, e.m_strText.substr(0, e.m_nCaret) + e.m_strComp);
    RECT rc;
    GetClientRect(h, &rc);
    const int y = std::max<LONG>(0, (rc.bottom - LineHeight(e)) / 2);
    SetCaretPos(x, y);
    if (HIMC imc = ImmGetContext(h))
    {
        COMPOSITIONFORM cf{};
        cf.dwStyle = CFS_POINT;
        // The input method is given the start of the composition, whereas the caret above stands
        // at its end; hence m_strComp is left out of this width.
        cf.ptCurrentPos = POINT{TextLeft(h, e) + TextWidth(h, e, e.m_strText.substr(0, e.m_nCaret)), y};
        ImmSetCompositionWindow(imc, &cf);
        ImmReleaseContext(h, imc);
    }
}

// Every change of text, caret or font ends here. Nothing is erased, since the paint code fills the
// background itself.
void ShowEditChange(HWND h, cEdit& e)
{
    InvalidateRect(h, nullptr, FALSE);
    PlaceCaret(h, e);
}

// The anchor stays where the selection began and the caret may lie on either side of it. Equal
// values mean no selection.
size_t SelLow(const cEdit& e)
{
    return std::min(e.m_nAnchor, e.m_nCaret);
}

size_t SelHigh(const cEdit& e)
{
    return std::max(e.m_nAnchor, e.m_nCaret);
}

// Keeps one snapshot of the whole text, so it has to run before the text is changed. Each undoable
// edit overwrites it, which makes a single typed character one undo step.
void SaveUndo(cEdit& e)
{
    e.m_strUndoText = e.m_strText;
    e.m_nUndoCaret = e.m_nCaret;
    e.m_bCanUndo = true;
}

// EN_UPDATE, the redraw, EN_CHANGE; false when the parent destroyed the edit meanwhile. A parent
// that changes the text again from these notifications gets one more round of them for that, and
// none for a third level, so such a rewrite cannot recurse without end.
bool NotifyChange(HWND h, cEdit& e)
{
    // Depth 0 is the user's edit and depth 1 a change made by the parent's handler; both notify. A
    // change made from within that second round finds depth 2 and is only redrawn.
    if (e.m_nNotifyDepth >= 2)
    {
        ShowEditChange(h, e);
        return true;
    }
    ++e.m_nNotifyDepth;
    // On false e has been freed, so the depth must not be counted down again.
    if (!NotifyEdit(h, &e, EN_UPDATE))
        return false;
    ShowEditChange(h, e);
    if (!NotifyEdit(h, &e, EN_CHANGE))
        return false;
    --e.m_nNotifyDepth;
    return true;
}

// The longest start of s (whole characters and line breaks) that keeps the text within the lines a
// multi-line edit without vertical scrolling shows.
std::string FitVertically(HWND h, cEdit& e, const std::string& s, size_t lo, size_t hi, bool* pbTruncated)
{
    // Bisects the places where s may be cut, which relies on longer text never taking fewer lines.
    // For "ab\r\nc" the cuts are 0, 1, 2, 4, 5; if "ab" fits and "ab\r\n" does not, the search
    // ends with good at 2 and bad at 3 and returns "ab". s must not be empty. If not even the
    // first character fits, the result is empty.
    const std::string before = e.m_strText.substr(0, lo), after = e.m_strText.substr(hi);
    if (EditFitsVertically(h, e, before + s + after))
        return s;
    *pbTruncated = true;
    std::vector<size_t> cuts{0};
    for (size_t i = 0; i < s.size();)
        cuts.push_back(i = EditNext(s, i, true));
    size_t good = 0, bad = cuts.size() - 1; // cuts[good] fits, cuts[bad] does not
    while (bad - good > 1)
    {
        const size_t mid = (good + bad) / 2;
        (EditFitsVertically(h, e, before + s.substr(0, cuts[mid]) + after) ? good : bad) = mid;
    }
    return s.substr(0, cuts[good]);
}

// Replaces the selection with what fits of s: the limit counts bytes; a single-line edit without
// ES_AUTOHSCROLL also keeps the text within its width, a multi-line one without vertical scrolling
// within its lines. Notifies the parent as a user's edit does.
bool ReplaceSel(HWND h, cEdit& e, std::string s, bool bUndoable, bool bNotify)
{
    // Returns false only when the text was left as it was, and callers beep on that. True may also
    // mean that the parent destroyed the edit during the notifications, so callers must not use e
    // afterwards.
    const bool bMulti = EditIsMulti(h);
    const size_t lo = SelLow(e), hi = SelHigh(e);
    // The selected bytes are about to go, so they count as free: limit 10, text 9 and 3 selected
    // leave 10 - 6 = 4. The comparison comes first because text longer than the limit would make
    // the unsigned subtraction wrap to a huge value.
    const size_t room =
        e.m_nLimit > e.m_strText.size() - (hi - lo) ? e.m_nLimit - (e.m_strText.size() - (hi - lo)) : 0;
    bool bTruncated = false;
    if (s.size() > room)
    {
        s = s.substr(0, EditSnap(s, room, bMulti));
        bTruncated = true;
    }
    if (!bMulti && !(EditStyle(h) & ES_AUTOHSCROLL))
    {
        // Drops whole characters from the end of s until the complete text fits. An empty s skips
        // the loop, so a deletion goes through even when the remaining text is still too wide.
        while (!s.empty() &&
               TextWidth(h, e, e.m_strText.substr(0, lo) + s + e.m_strText.substr(hi)) > ClientWidth(h))
        {
            s.erase(PrevChar(s, s.size()));
            bTruncated = true;
        }
    }
    // A deletion skips this too; otherwise a text that is still too tall afterwards would be
    // reported as truncated.
    if (bMulti && !s.empty())
        s = FitVertically(h, e, s, lo, hi, &bTruncated);
    // An empty s with a selection carries on, since that is how DeleteRange erases.
    if (s.empty() && lo == hi)
    {
        if (bTruncated && bNotify)
            NotifyParent(h, EN_MAXTEXT);
        return false;
    }
    if (bUndoable)
        SaveUndo(e);
    e.m_strText = e.m_strText.substr(0, lo) + s + e.m_strText.substr(hi);
    // The caret lands behind the inserted text with nothing selected.
    e.m_nAnchor = e.m_nCaret = lo + s.size();
    e.m_nWantX = -1;
    e.m_bAtEnd = false;
    e.m_bModified = true;
    if (bNotify)
    {
        // The change was made even though the edit is gone, hence true.
        if (!NotifyChange(h, e))
            return true;
        if (bTruncated)
            NotifyParent(h, EN_MAXTEXT);
    }
    else
        ShowEditChange(h, e);
    return true;
}

bool ReadOnly(HWND h)
{
    return (EditStyle(h) & ES_READONLY) != 0;
}

// An empty selection leaves the clipboard's contents alone, and a password is never copied.
void CopySel(const cEdit& e)
{
    if (SelLow(e) != SelHigh(e) && !e.m_cPassword)
        Clipboard() = e.m_strText.substr(SelLow(e), SelHigh(e) - SelLow(e));
}

// The position is stored as given, so callers must pass a character boundary. Without bExtend the
// anchor follows and the selection collapses.
void MoveCaret(HWND h, cEdit& e, size_t to, bool bExtend)
{
    e.m_nCaret = to;
    if (!bExtend)
        e.m_nAnchor = to;
    e.m_nWantX = -1;
    e.m_bAtEnd = false;
    ShowEditChange(h, e);
}

// Walks the character boundaries until one lies right of x, then picks the nearer side of that
// character. For a character from 10 to 20, x = 14 gives 8 < 10 and the position before it, while
// x = 15 gives 10 < 10, false, and the position after it. A point left of the text yields 0, one
// beyond it the end.
size_t CharAtX(HWND h, const cEdit& e, int x)
{
    const int left = TextLeft(h, e);
    size_t best = 0;
    for (size_t i = 0;;)
    {
        const int w = TextWidth(h, e, e.m_strText.substr(0, i));
        if (left + w > x)
        {
            const int prev = TextWidth(h, e, e.m_strText.substr(0, best));
            return (x - (left + prev)) * 2 < w - prev ? best : i;
        }
        best = i;
        if (i >= e.m_strText.size())
            return i;
        i = NextChar(e.m_strText, i);
    }
}

void MoveToPoint(HWND h, cEdit& e, int x, int y, bool bExtend)
{
    if (!EditIsMulti(h))
    {
        MoveCaret(h, e, CharAtX(h, e, x), bExtend);
        return;
    }
    // Does not use MoveCaret, which clears m_bAtEnd. A click past the end of a wrapped line has to
    // keep the flag, or the caret would be drawn on the line below.
    bool bAtEnd = false;
    const size_t at = MultiCharAt(h, e, x, y, &bAtEnd);
    e.m_nCaret = at;
    if (!bExtend)
        e.m_nAnchor = at;
    e.m_nWantX = -1;
    e.m_bAtEnd = bAtEnd;
    ShowEditChange(h, e);
}

// Takes one whole character of one or two bytes. The case changes look at single bytes only,
// because the second byte of a double-byte character may have the value of a letter and must stay
// as it is.
void EditTypeChar(HWND h, cEdit& e, const std::string& ch)
{
    if (ReadOnly(h))
    {
        MessageBeep(0);
        return;
    }
    const DWORD style = EditStyle(h);
    std::string c = ch;
    if (style & ES_NUMBER)
    {
        if (c.size() != 1 || c[0] < '0' || c[0] > '9')
        {
            MessageBeep(0);
            return;
        }
    }
    if (c.size() == 1 && (style & ES_UPPERCASE) && c[0] >= 'a' && c[0] <= 'z')
        c[0] = static_cast<char>(c[0] - 'a' + 'A');
    if (c.size() == 1 && (style & ES_LOWERCASE) && c[0] >= 'A' && c[0] <= 'Z')
        c[0] = static_cast<char>(c[0] - 'A' + 'a');
    if (!ReplaceSel(h, e, c, true, true))
        MessageBeep(0);
}

// Selects the range and replaces it with nothing. The read-only test belongs here because
// ReplaceSel has none. SaveUndo sees the caret already at hi, so an undo puts it there.
void DeleteRange(HWND h, cEdit& e, size_t lo, size_t hi)
{
    if (lo == hi || ReadOnly(h))
        return;
    e.m_nAnchor = lo;
    e.m_nCaret = hi;
    ReplaceSel(h, e, std::string(), true, true);
}

void PaintEdit(HWND h, cEdit& e, HDC hdc)
{
    if (EditIsMulti(h))
    {
        MultiPaint(h, e, hdc);
        return;
    }
    RECT rc;
    GetClientRect(h, &rc);
    const bool bEnabled = IsWindowEnabled(h) != FALSE;
    // A read-only or disabled edit asks for its background with the message of a static control,
    // which is why EM_SETREADONLY has to repaint.
    HBRUSH bg = CtlColorBrush(h, hdc, (ReadOnly(h) || !bEnabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(hdc, &rc, bg);
    HGDIOBJ oldFont = SelectCtlFont(hdc, e.m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    if (!bEnabled)
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    const COLORREF textColor = bEnabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    const int y = std::max<LONG>(0, (rc.bottom - LineHeight(e)) / 2);
    const int left = TextLeft(h, e);
    // Text before the caret, the composition, the text after it; the selection highlighted.
    const std::string before = e.m_strText.substr(0, e.m_nCaret), after = e.m_strText.substr(e.m_nCaret);
    // The composition is not part of m_strText; it is only spliced in at the caret for drawing.
    const std::string shownAll = Shown(e, before) + e.m_strComp + Shown(e, after);
    SetTextColor(hdc, textColor);
    TextOutA(hdc, left, y, shownAll.c_str(), static_cast<int>(shownAll.size()));
    const size_t lo = SelLow(e), hi = SelHigh(e);
    // The selected part has already been drawn in the normal colour; it is filled over and drawn
    // again in the highlight colours. Without the focus this happens only under ES_NOHIDESEL.
    if (lo != hi && (e.m_bFocus || (EditStyle(h) & ES_NOHIDESEL)))
    {
        const int x0 = left + TextWidth(h, e, e.m_strText.substr(0, lo));
        const int x1 = left + TextWidth(h, e, e.m_strText.substr(0, hi));
        RECT sel{x0, y, x1, y + LineHeight(e)};
        FillSysColor(hdc, sel, COLOR_HIGHLIGHT);
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        const std::string part = Shown(e, e.m_strText.substr(lo, hi - lo));
        TextOutA(hdc, x0, y, part.c_str(), static_cast<int>(part.size()));
    }
    if (!e.m_strComp.empty())
    {
        const int x0 = left + TextWidth(h, e, before);
        const int x1 = x0 + TextWidth(h, e, e.m_strComp);
        DrawLine(hdc, x0, y + LineHeight(e) - 1, x1, y + LineHeight(e) - 1, textColor);
    }
    SelectObject(hdc, oldFont);
}

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state exists from WM_NCCREATE to WM_NCDESTROY, and messages outside that span go to the
    // default procedure. MultiMessage is offered each message before the switch, so what it takes
    // never reaches the cases below.
    cEdit* e = CtlState<cEdit>(h);
    if (!e && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    LRESULT lineResult = 0;
    if (e && MultiMessage(h, *e, msg, wParam, lParam, &lineResult))
        return lineResult;
    switch (msg)
    {
        case WM_NCCREATE:
        {
            auto* state = new cEdit;
            state->m_nLimit = kDefaultLimit;
            const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            if (cs && cs->lpszName)
                state->m_strText = cs->lpszName;
            // A multi-line edit shows its text whatever ES_PASSWORD says.
            if (cs && (cs->style & ES_PASSWORD) && !(cs->style & ES_MULTILINE))
                state->m_cPassword = '*';
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(state));
            break;
        }
        case WM_NCDESTROY:
            // The slot is cleared before the state is freed, so a caller further up the stack,
            // such as NotifyEdit, finds no state rather than a dangling pointer.
            SetWindowLongPtrA(h, 0, 0);
            delete e;
            break;
        case WM_GETDLGCODE:
        {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            if (!EditIsMulti(h))
                return code;
            // A multi-line edit takes every key of the dialog but Tab, Escape and, without
            // ES_WANTRETURN, Enter, which then presses the default button (Ctrl+Enter still breaks
            // the line).
            code |= DLGC_WANTALLKEYS;
            const auto* m = reinterpret_cast<const MSG*>(lParam);
            if (m && m->message == WM_KEYDOWN &&
                (m->wParam == VK_TAB || m->wParam == VK_ESCAPE ||
                 (m->wParam == VK_RETURN && !(EditStyle(h) & ES_WANTRETURN) && !bCtrl)))
                code &= ~DLGC_WANTALLKEYS;
            return code;
        }
        case WM_SETTEXT:
        {
            DefWindowProcA(h, msg, wParam, lParam);
            // The limit is not applied here, and null counts as empty text. Positions, scrolling
            // and undo all refer to the old text, so they are reset before the parent is notified.
            e->m_strText = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            e->m_nAnchor = e->m_nCaret = 0;
            e->m_nScroll = 0;
            e->m_nTopLine = 0;
            e->m_nWantX = -1;
            e->m_bAtEnd = false;
            e->m_bModified = false;
            e->m_bCanUndo = false;
            NotifyChange(h, *e);
            return TRUE;
        }
        case WM_GETTEXT:
        {
            if (wParam == 0 || !lParam)
                return 0;
            // wParam counts the terminating zero. A buffer of 4 for "ab" plus a double-byte
            // character leaves 3 bytes, which would split that character, so "ab" is copied and 2
            // returned.
            const std::string s = CutTo(e->m_strText, wParam - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), s.c_str(), s.size() + 1);
            return static_cast<LRESULT>(s.size());
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(e->m_strText.size());
        case WM_SETFONT:
            e->m_hFont = reinterpret_cast<HFONT>(wParam);
            // A caret's height is fixed when it is created, so a new font needs a new caret.
            if (e->m_bFocus)
            {
                DestroyCaret();
                CreateCaret(h, nullptr, 1, LineHeight(*e));
                ShowCaret(h);
            }
            ShowEditChange(h, *e);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(e->m_hFont);
        case EM_GETSEL:
        {
            const DWORD lo = static_cast<DWORD>(SelLow(*e)), hi = static_cast<DWORD>(SelHigh(*e));
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = lo;
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = hi;
            // The packed result has 16 bits for each end, so a position of 70000 is reported as
            // 0xFFFF here and in full only through the pointers.
            return MAKELONG(std::min<DWORD>(lo, 0xFFFF), std::min<DWORD>(hi, 0xFFFF));
        }
        case EM_SETSEL:
        {
            // Going through int makes -1 negative whether the caller widened it with or without
            // the sign. 0 and -1 select everything with the caret at the end; 5 and 2 leave the
            // anchor at 5 and the caret before it, at 2.
            const long long start = static_cast<int>(wParam), end = static_cast<int>(lParam);
            if (start < 0)
                e->m_nAnchor = e->m_nCaret; // -1: no selection, the caret stays
            else
            {
                e->m_nAnchor = Snap(h, e->m_strText, static_cast<size_t>(start));
                e->m_nCaret = end < 0 ? e->m_strText.size() : Snap(h, e->m_strText, static_cast<size_t>(end));
            }
            e->m_nWantX = -1;
            e->m_bAtEnd = false;
            ShowEditChange(h, *e);
            return 0;
        }
        case EM_REPLACESEL:
            // Read-only is not tested, so a program can still change an edit its user cannot.
            // wParam says whether the change may be undone.
            ReplaceSel(h, *e, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", wParam != 0, true);
            return 0;
        case EM_LIMITTEXT:
            // Zero stands for the largest limit. Lowering the limit cuts nothing already in the
            // text; ReplaceSel just finds no room.
            e->m_nLimit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(e->m_nLimit);
        case EM_GETMODIFY:
            return e->m_bModified;
        case EM_SETMODIFY:
            e->m_bModified = wParam != 0;
            return 0;
        case EM_SETREADONLY:
        {
            const LONG style = GetWindowLongA(h, GWL_STYLE);
            SetWindowLongA(h, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
            InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        }
        case EM_SETPASSWORDCHAR:
            if (!EditIsMulti(h))
                e->m_cPassword = static_cast<char>(wParam);
            ShowEditChange(h, *e);
            return 0;
        case EM_CANUNDO:
            return e->m_bCanUndo;
        case EM_EMPTYUNDOBUFFER:
            e->m_bCanUndo = false;
            return 0;
        case EM_UNDO:
        case WM_UNDO:
        {
            if (!e->m_bCanUndo)
                return FALSE;
            // Undo swaps the text with the saved one, so a second undo redoes.
            std::swap(e->m_strText, e->m_strUndoText);
            // The caret travels with its text: after "c" is typed behind "ab", undo gives "ab"
            // with the caret at 2 and keeps "abc" with 3 for the next one.
            std::swap(e->m_nCaret, e->m_nUndoCaret);
            e->m_nCaret = Snap(h, e->m_strText, e->m_nCaret);
            e->m_nAnchor = e->m_nCaret;
            e->m_nWantX = -1;
            e->m_bAtEnd = false;
            e->m_bModified = true;
            NotifyChange(h, *e);
            return TRUE;
        }
        case WM_COPY:
            CopySel(*e);
            return 0;
        case WM_CUT:
            // The password test is needed here as well: CopySel would copy nothing, and the text
            // would then be deleted without a copy.
            if (!ReadOnly(h) && !e->m_cPassword)
            {
                CopySel(*e);
                DeleteRange(h, *e, SelLow(*e), SelHigh(*e));
            }
            return 0;
        case WM_CLEAR:
            DeleteRange(h, *e, SelLow(*e), SelHigh(*e));
            return 0;
        case WM_PASTE:
            if (!ReadOnly(h))
            {
                // A single-line edit takes the text up to its first line break.
                std::string s = Clipboard();
                if (EditIsMulti(h))
                    s = WithCrLf(s);
                else if (const size_t eol = s.find_first_of("\r\n"); eol != std::string::npos)
                    s.resize(eol);
                ReplaceSel(h, *e, s, true, true);
            }
            return 0;
        case WM_CHAR:
        {
            const char c = static_cast<char>(wParam & 0xFF);
            // Tested before IsLead, because the second byte of a character can itself have the
            // value of a lead byte and would otherwise start a new character.
            if (e->m_cLead)
            {
                const std::string ch{e->m_cLead, c};
                // Cleared before the character is inserted, since the notifications may destroy
                // the edit.
                e->m_cLead = 0;
                EditTypeChar(h, *e, ch);
                return 0;
            }
            if (IsLead(c))
            {
                e->m_cLead = c;
                return 0;
            }
            switch (wParam)
            {
                case 0x08: // Backspace
                    if (ReadOnly(h))
                        return 0;
                    if (SelLow(*e) != SelHigh(*e))
                        DeleteRange(h, *e, SelLow(*e), SelHigh(*e));
                    else
                        DeleteRange(h, *e, Prev(h, e->m_strText, e->m_nCaret), e->m_nCaret);
                    return 0;
                case 0x03: // Ctrl+C
                    CopySel(*e);
                    return 0;
                case 0x18: // Ctrl+X
                    return EditProc(h, WM_CUT, 0, 0);
                case 0x16: // Ctrl+V
                    return EditProc(h, WM_PASTE, 0, 0);
                case 0x1A: // Ctrl+Z
                    return EditProc(h, EM_UNDO, 0, 0);
                case 0x01: // Ctrl+A
                    e->m_nAnchor = 0;
                    e->m_nCaret = e->m_strText.size();
                    ShowEditChange(h, *e);
                    return 0;
                case '\r': // Enter
                case '\n': // Ctrl+Enter
                    if (!EditIsMulti(h))
                        return 0;
                    if (ReadOnly(h))
                        MessageBeep(0);
                    else if (!ReplaceSel(h, *e, "\r\n", true, true))
                        MessageBeep(0);
                    return 0;
                default:
                    break;
            }
            // The remaining control characters, Tab and Escape among them, insert nothing.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return 0;
            EditTypeChar(h, *e, std::string(1, c));
            return 0;
        }
        case WM_KEYDOWN:
            if (EditIsMulti(h) && MultiKey(h, *e, wParam, bShift, bCtrl))
                return 0;
            switch (wParam)
            {
                case VK_LEFT:
                    // Without Shift, an arrow key collapses a selection to its end on that side
                    // instead of stepping from the caret: with 2 to 5 selected, Left goes to 2 and
                    // Right to 5.
                    MoveCaret(h, *e,
                              !bShift && SelLow(*e) != SelHigh(*e) ? SelLow(*e)
                                                                   : Prev(h, e->m_strText, e->m_nCaret),
                              bShift);
                    return 0;
                case VK_RIGHT:
                    MoveCaret(h, *e,
                              !bShift && SelLow(*e) != SelHigh(*e) ? SelHigh(*e)
                                                                   : Next(h, e->m_strText, e->m_nCaret),
                              bShift);
                    return 0;
                case VK_HOME:
                    MoveCaret(h, *e, 0, bShift);
                    return 0;
                case VK_END:
                    MoveCaret(h, *e, e->m_strText.size(), bShift);
                    return 0;
                case VK_DELETE:
                    // Shift+Delete, Shift+Insert and Ctrl+Insert are the older keys for cut, paste
                    // and copy.
                    if (bShift)
                        return EditProc(h, WM_CUT, 0, 0);
                    if (SelLow(*e) != SelHigh(*e))
                        DeleteRange(h, *e, SelLow(*e), SelHigh(*e));
                    else
                        DeleteRange(h, *e, e->m_nCaret, Next(h, e->m_strText, e->m_nCaret));
                    return 0;
                case VK_INSERT:
                    if (bShift)
                        return EditProc(h, WM_PASTE, 0, 0);
                    if (bCtrl)
                        CopySel(*e);
                    return 0;
                default:
                    break;
            }
            break;
        case WM_LBUTTONDOWN:
        {
            // Focus comes first because the caret is placed only in a focused edit. The change of
            // focus notifies parents at once, and one may destroy this edit, so e is checked
            // before it is used again.
            SetFocus(h);
            if (!IsWindow(h) || CtlState<cEdit>(h) != e)
                return 0;
            MoveToPoint(h, *e, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), bShift);
            e->m_bDragging = true;
            // With the capture the drag goes on outside the window, and the button's release still
            // arrives to end it.
            SetCapture(h);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (e->m_bDragging)
                MoveToPoint(h, *e, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), true);
            return 0;
        case WM_LBUTTONUP:
            if (e->m_bDragging)
            {
                e->m_bDragging = false;
                ReleaseCapture();
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            e->m_nAnchor = 0;
            e->m_nCaret = e->m_strText.size();
            ShowEditChange(h, *e);
            return 0;
        case WM_SETFOCUS:
            // PlaceCaret returns early unless m_bFocus is set, and it needs the caret to exist.
            // The parent is told last, as e may be gone after that.
            e->m_bFocus = true;
            CreateCaret(h, nullptr, 1, LineHeight(*e));
            PlaceCaret(h, *e);
            ShowCaret(h);
            InvalidateRect(h, nullptr, FALSE);
            NotifyParent(h, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            e->m_bFocus = false;
            e->m_bDragging = false;
            // A lead byte still waiting is dropped, so it cannot join the first byte typed after
            // the focus returns.
            e->m_cLead = 0;
            e->m_strComp.clear();
            DestroyCaret();
            InvalidateRect(h, nullptr, FALSE);
            NotifyParent(h, EN_KILLFOCUS);
            return 0;
        case WM_IME_STARTCOMPOSITION:
            // Not passing this to the default procedure keeps the system's own composition window
            // from opening over the text drawn here.
            return 0;
        case WM_IME_COMPOSITION:
            if (lParam & GCS_COMPSTR)
            {
                e->m_strComp.clear();
                if (HIMC imc = ImmGetContext(h))
                {
                    // The first call returns only the length in bytes, the second fills the
                    // string. A negative length is an error code and leaves the composition empty.
                    const LONG n = ImmGetCompositionStringA(imc, GCS_COMPSTR, nullptr, 0);
                    if (n > 0)
                    {
                        e->m_strComp.resize(static_cast<size_t>(n));
                        ImmGetCompositionStringA(imc, GCS_COMPSTR, e->m_strComp.data(),
                                                 static_cast<DWORD>(n));
                    }
                    ImmReleaseContext(h, imc);
                }
                ShowEditChange(h, *e);
            }
            if (lParam & GCS_RESULTSTR)
            {
                // Emptied before the result arrives, or the same text would show twice, as
                // composition and as typed characters.
                e->m_strComp.clear();
                ShowEditChange(h, *e);
                return DefWindowProcA(h, msg, wParam, lParam); // the result comes back as WM_CHAR
            }
            return 0;
        case WM_IME_ENDCOMPOSITION:
            // Also covers a composition that was cancelled and has no result.
            e->m_strComp.clear();
            ShowEditChange(h, *e);
            return 0;
        case WM_ENABLE:
        case WM_SIZE:
            // Alignment and scrolling depend on the client width, so a new size moves the text and
            // the caret.
            ShowEditChange(h, *e);
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased; painting fills it, and erasing first would
            // flicker.
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintEdit(h, *e, hdc); });
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

void EditChanged(HWND h, cEdit& e)
{
    ShowEditChange(h, e);
}

// Lets the multi-line code move the caret by the same rules as MoveCaret, including the need for a
// character boundary and the reset of m_nWantX and m_bAtEnd.
void EditMoveCaret(HWND h, cEdit& e, size_t to, bool bExtend)
{
    MoveCaret(h, e, to, bExtend);
}

void RegisterEditClass()
{
    // Without CS_DBLCLKS the window would never get WM_LBUTTONDBLCLK, and a double click would not
    // select the whole text.
    RegisterControlClass("Edit", &EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
}

} // namespace plat
