// Dialog templates (DLGTEMPLATE and DLGTEMPLATEEX) read into one form, and the dialog units of a
// template's font. Internal to the platform layer.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace plat
{

struct cDlgItemTemplate
{
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    short m_nX = 0, m_nY = 0, m_nCx = 0, m_nCy = 0;
    DWORD m_dwId = 0;
    std::string m_strClass;   // CP932; the predefined atoms become "Button", "Edit", "Static", ...
    std::string m_strText;    // CP932; empty when the title is a number
    bool m_bTextIsId = false; // the title is a resource number (a picture for SS_BITMAP, SS_ICON)
    WORD m_nTextId = 0;
    std::vector<BYTE> m_vCreationData; // handed to WM_CREATE in lpCreateParams
};

struct cDlgTemplate
{
    bool m_bExtended = false;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    DWORD m_dwHelpId = 0;
    short m_nX = 0, m_nY = 0, m_nCx = 0, m_nCy = 0;
    std::string m_strMenu;    // CP932, or "#n" for a numbered menu; empty without
    std::string m_strClass;   // empty: the dialog class
    std::string m_strCaption; // CP932
    bool m_bHasFont = false;  // DS_SETFONT (or DS_SHELLFONT)
    WORD m_nPointSize = 0;
    WORD m_nWeight = FW_NORMAL;
    BYTE m_bItalic = 0;
    BYTE m_nCharSet = DEFAULT_CHARSET;
    std::string m_strFace; // CP932
    std::vector<cDlgItemTemplate> m_vItems;
};

// Dialogs the layer builds in code (message boxes, the file and folder dialogs) use the system's
// dialog font: 9 points of the Japanese UI face.
void SetSystemDialogFont(cDlgTemplate& t);
// Appends a child control: WS_CHILD | WS_VISIBLE | dwStyle at (x, y) with size (cx, cy) in dialog
// units.
void AddTemplateItem(cDlgTemplate& t, const char* lpClass, const char* lpText, int nId, DWORD dwStyle,
                     short x, short y, short cx, short cy);

// Reads a template of cbData bytes. False for anything damaged: a count of items, a string or the
// creation data running past the end, an extended template of another version.
bool ParseDlgTemplate(const void* pData, size_t cbData, cDlgTemplate& out);

// The font a template asks for (null without DS_SETFONT: the system font is used) and the dialog
// base units in pixels measured with it, as Windows measures them: the average width of the 52
// Latin letters, rounded, and the font's height.
HFONT CreateDlgFont(const cDlgTemplate& t);
SIZE DlgBaseUnits(HFONT hFont);

// Dialog units to pixels: x * base.cx / 4, y * base.cy / 8, rounded as MulDiv rounds.
RECT DlgUnitsToPixels(SIZE base, int x, int y, int cx, int cy);

} // namespace plat
