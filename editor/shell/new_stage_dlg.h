// The new-stage dialog (247): replaces the stage in memory by a new one, a copy of a template stage
// file or the built-in defaults, with its stage palettes kept from the template, left empty, copied
// from the common palette or read from a stage palette file. Its three choices live in the editor
// settings and are there again the next time, also after a restart.
//
// The new stage is built whole in a stage of its own and takes the place of the open one only once
// every part of it has been read: a template or a palette file that fails leaves the open stage, its
// path, its flags and its history as they were.
#pragma once

#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "editor/controls/combo.h"

#include <windows.h>

#include <string>

class cStage;
class cWindowList;

enum
{
    IDD_NEW_STAGE = 247,
    IDC_NEW_TEMPLATE = 1247,
    IDC_NEW_TEMPLATE_BROWSE = 1248,
    IDC_NEW_PALETTE_SOURCE = 1310,
    IDC_NEW_PALETTE_FILE = 1311,
    IDC_NEW_PALETTE_BROWSE = 1312,
};

// Where the new stage's palettes come from (the settings' value, the combo's line).
enum
{
    NEWPAL_TEMPLATE = 0, // as the template (or the defaults) has them
    NEWPAL_EMPTY = 1,    // one default entry each
    NEWPAL_COMMON = 2,   // copies of the common palette's lists
    NEWPAL_FILE = 3,     // a stage palette file
};

class cNewStageDlg : public cDlg
{
public:
    cNewStageDlg(cDlg* pParent, cWindowList* pRegistry);
    ~cNewStageDlg() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The palette path and its browse button are for a palette file only; no selection changes
    // nothing.
    void UpdateEnabling();

    static inline cNewStageDlg* s_pInstance = nullptr;

    cCtrlEntry<cCtrlText> m_Template;
    cCtrlEntry<cCtrlButton> m_TemplateBrowse;
    cCtrlEntry<cCtrlCombo<int>> m_Source;
    cCtrlEntry<cCtrlText> m_PaletteFile;
    cCtrlEntry<cCtrlButton> m_PaletteBrowse;

private:
    void Browse(int nId);
    // The OK sequence: 1 when the new stage took the open one's place.
    int CreateStage();
};

// The combo's texts, ending with an empty one.
extern const char* const g_NewStagePaletteTexts[];

// Builds the new stage into stage from the settings (template, palette source, palette file) and
// validates it. 0 when a part fails, with the message for the user in strError; the half-built
// stage is then to be thrown away.
int BuildNewStage(cStage& stage, std::string& strError);
// The built stage takes the place of the one the editor edits (contents and settings); the built one
// is left empty.
void AdoptStage(cStage& target, cStage& built);

// Deletes the held dialog, makes a new one in the holder and runs it modally: its result (1 when a
// new stage was made). The stage editor then sizes the history, asks for the rebuild and clears the
// changed flag.
int RunNewStageDlg(cDlg*& pHolder, cDlg* pParent, cWindowList* pRegistry);
