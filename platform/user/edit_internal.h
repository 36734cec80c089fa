// The edit control's state and the pieces its files share: edit.cpp (the window procedure and the
// editing common to both kinds), edit_layout.cpp (code page 932 positions, measuring and the line
// model) and edit_multi.cpp (what only a multi-line edit does: lines, vertical movement, scrolling
// and its scroll bars). Internal to the platform layer.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace plat
{

constexpr int kEditMargin = 2;

// One line as shown: [m_nStart, m_nEnd) is drawn, m_nNext is where the next line starts (after the CR LF
// of a hard break; equal to m_nEnd where the line was wrapped and at the end of the text).
struct cEditLine
{
    size_t m_nStart = 0;
    size_t m_nEnd = 0;
    size_t m_nNext = 0;
};

struct cEdit
{
    std::string m_strText;
    size_t m_nAnchor = 0;
    size_t m_nCaret = 0;
    size_t m_nLimit = 0;
    bool m_bModified = false;
    bool m_bFocus = false;
    bool m_bDragging = false;
    char m_cPassword = 0;
    HFONT m_hFont = nullptr;
    int m_nScroll = 0;     // pixels of text scrolled out at the left
    char m_cLead = 0;      // the first byte of a double-byte character typed as two WM_CHAR
    std::string m_strComp; // the input method's composition, shown at the caret
    std::string m_strUndoText;
    size_t m_nUndoCaret = 0;
    bool m_bCanUndo = false;
    // Notifications in progress: a parent that rewrites the text from its EN_UPDATE handler gets one
    // nested EN_UPDATE / EN_CHANGE pair for it, never an endless chain.
    int m_nNotifyDepth = 0;

    // Multi-line.
    int m_nTopLine = 0;    // the first line shown
    int m_nWantX = -1;     // the column, in pixels, that up and down keep; -1: take the caret's
    bool m_bAtEnd = false; // a caret on a wrap point stands at the end of the upper line (End key)
    bool m_bHasFormat = false;
    RECT m_rcFormat{0, 0, 0, 0}; // EM_SETRECT's rectangle
    // The line model and the inputs it was made from.
    std::vector<cEditLine> m_vLines;
    std::string m_strLayoutText;
    HFONT m_hLayoutFont = nullptr;
    int m_nLayoutWrap = -2;
    bool m_bLayoutMulti = false;
};

// ---- edit_layout.cpp -------------------------------------------------------------------------------

bool EditIsLead(char c);
// Character boundaries of code page 932 text (a multi-line edit also keeps CR LF together).
size_t EditSnap(const std::string& s, size_t i, bool bMulti);
size_t EditNext(const std::string& s, size_t i, bool bMulti);
size_t EditPrev(const std::string& s, size_t i, bool bMulti);

// Text measured in a font, with one DC for many measurements; the widths of characters are kept.
class cEditMeasure
{
public:
    explicit cEditMeasure(HFONT hFont);
    ~cEditMeasure();
    cEditMeasure(const cEditMeasure&) = delete;
    cEditMeasure& operator=(const cEditMeasure&) = delete;
    int Width(const std::string& s, size_t from, size_t to);
    int CharWidth(const std::string& s, size_t at);
    int LineHeight();

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
    int m_nLineHeight = -1;
    std::unordered_map<unsigned, int> m_Widths;
};

// The lines of a text: a single-line edit has one; a multi-line edit breaks at CR LF and, with a
// positive wrap width, wraps at that width after a space or next to a double-byte character where it
// can, else between characters, never inside one. Always at least one line.
std::vector<cEditLine> EditBreakLines(const std::string& text, cEditMeasure& m, bool bMulti, int nWrapWidth);
// The line holding a text position (a wrap point belongs to the lower line).
int EditLineOf(const std::vector<cEditLine>& lines, size_t pos);

// ---- edit_multi.cpp --------------------------------------------------------------------------------

DWORD EditStyle(HWND h);
bool EditIsMulti(HWND h);
// The lines of the edit's current text, made again only when the text, font or width changed.
const std::vector<cEditLine>& EditLines(HWND h, cEdit& e);
// The rectangle text is laid out in (client coordinates).
RECT EditFormatRect(HWND h, const cEdit& e);
int EditVisibleLines(HWND h, cEdit& e);
// A multi-line edit without ES_AUTOVSCROLL or WS_VSCROLL takes no more lines than it shows.
bool EditFitsVertically(HWND h, cEdit& e, const std::string& candidate);
// The line the caret is drawn on.
int EditCaretLine(HWND h, cEdit& e);

// The view, the scroll bars and the caret after the view moved (MultiPlaceCaret) or the caret or
// the text did (MultiCaretMoved, which also brings the caret into view when the edit has the focus).
void MultiPlaceCaret(HWND h, cEdit& e);
void MultiCaretMoved(HWND h, cEdit& e);
void MultiPaint(HWND h, cEdit& e, HDC hdc);
size_t MultiCharAt(HWND h, cEdit& e, int x, int y, bool* pbAtEnd);
// Keys that move the caret by lines or pages, Home and End; false: not such a key.
bool MultiKey(HWND h, cEdit& e, WPARAM vk, bool bShift, bool bCtrl);
// EM_* line queries and scrolling, WM_VSCROLL / WM_HSCROLL; false: not such a message.
bool MultiMessage(HWND h, cEdit& e, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

// ---- edit.cpp --------------------------------------------------------------------------------------

// Redraws and puts the caret where the state says.
void EditChanged(HWND h, cEdit& e);
void EditMoveCaret(HWND h, cEdit& e, size_t to, bool bExtend);

} // namespace plat
