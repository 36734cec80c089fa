// The text control: an edit box bound to a string member of a record, with the input filter that
// runs on every change of the box. The filter keeps the text within a line length and a line count,
// wraps an overlong line by moving its end to the start of the next line, refuses a Backspace that
// would join a full line with the next, and keeps the caret in place. Lengths count bytes (a
// double-byte character counts two) or, in character mode, characters.
//
// And the string services shared with the rest of the library: dialog item texts to and from
// strings, the double-byte pair test and the character count.
#pragma once

#include "common/ctrl.h"

#include <windows.h>

#include <string>

// What a caller fills to bind a text box; a limit of 0 takes the default.
struct cTextBind
{
    WORD wId = 0;
    std::string* pStr = nullptr;
    int nReadLimit = 0;  // 4096
    int nLineLength = 0; // 1024
    int nLineCount = 0;  // 32
    int bCharMode = 0;
    int nReserved[4] = {0, 0, 0, 0};

    // A one-line box of at most nMax bytes, or with bDbcs of at most nMax characters (a double-byte
    // character counting one).
    void Set(int nId, std::string* pString, int nMax, int bDbcs);
};

class cCtrlText : public cCtrlEdit
{
public:
    using cBind = cTextBind;
    using cCtrl::Attach;

    static constexpr int kDefaultReadLimit = 4096;
    static constexpr int kDefaultLineLength = 1024;
    static constexpr int kDefaultLineCount = 32;

    cCtrlText();

    // Attaches the box, shows the bound string in it and runs the filter over it once.
    void Attach(cDlg* pOwner, const cTextBind& bind);
    // The bound string into the box; the box's EN_UPDATE then runs the filter.
    void DataToCtrl() override;
    // The box back into the bound string, read with the read limit.
    void CtrlToData() override;
    // The filter.
    void OnChange() override;
    // The text into the box as the last accepted one, filtered without moving the caret. The bound
    // string is left alone: the box's EN_UPDATE reaches the owner, whose apply stores it.
    void SetText(const char* lpText);

    std::string* m_pStr = nullptr;
    int m_nReadLimit = kDefaultReadLimit;
    int m_bCharMode = 0;
    int m_nLineLength = kDefaultLineLength;
    int m_nLineCount = kDefaultLineCount;
    // Set while the filter runs on behalf of Attach.
    int m_bProgrammatic = 0;
    // The text the filter last wrote into the box.
    std::string m_strLast;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
    int m_nReserved[4] = {0, 0, 0, 0};

private:
    // The byte count the box is read with.
    int ReadCount() const;
    int Measure(const std::string& str) const;
};

// The dialog item's text, read through a 5120-byte buffer; nCount (the bytes read, the terminating
// zero included) is capped at 5120.
void GetDlgItemString(HWND hDlg, int nId, std::string& str, int nCount);
void SetDlgItemString(HWND hDlg, int nId, const std::string& str);
// The byte at p is a lead byte of code page 932 and the next one a trail byte.
bool IsDbcsPair(const char* p);
// Characters of the text: a double-byte pair counts one, a line feed nothing, every other byte one.
int CountChars(const char* lpText);
