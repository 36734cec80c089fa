// The check of every dialog template a program holds, as the user sees it: each dialog is made from
// its template on the null host (with a procedure that does nothing, so what the program's code
// hides or fills later is there as the template has it) and drawn, and its texts are read back from
// the picture and from the lines the text drawing laid out. What it finds is a list of faults, one
// line each, naming the template, the control and its text.
//
// - Lines fit: a caption's lines, as the control lays them out with the dialog's font at its width,
//   fit the control's height (a check box or button whose caption holds a line break draws it on
//   two lines; "\n\r" ends one line), and a check box with a line break shows a line of ink for each.
// - Shown whole: in the dialog's picture the control shows as many dots of text as the same control
//   with room to spare, so that nothing is wrapped away or cut at its edge.
// - Apart: no control's text runs into another control or a group box's frame, nor touches another
//   control's text; no text breaks inside a word of letters or digits, starts a line with what may
//   not start one (a closing bracket, punctuation, a small kana) or ends one with an opening
//   bracket, or leaves one character alone on a line.
//
// With MOSSGROVE_DIALOG_PICTURES set to a folder, each dialog is also written there as a picture
// (dialog-<id>.bmp), to be looked at.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace templatecheck
{

struct cReport
{
    int m_nTemplates = 0; // the templates made into dialogs
    int m_nTexts = 0;     // the texts looked at
    std::vector<std::string> m_vFaults;
};

enum eChecks
{
    CHECK_LINES_FIT = 1,
    CHECK_SHOWN_WHOLE = 2,
    CHECK_APART = 4,
    CHECK_ALL = 7,
};

// Every dialog template of the running program's resources (ids 1 to 0xFFF), with the checks named.
cReport CheckEveryTemplate(int nChecks);

} // namespace templatecheck
