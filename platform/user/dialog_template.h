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
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD dwId = 0;
    std::string strClass;   // CP932; the predefined atoms become "Button", "Edit", "Static", ...
    std::string strText;    // CP932; empty when the title is a number
    bool bTextIsId = false; // the title is a resource number (a picture for SS_BITMAP, SS_ICON)
    WORD nTextId = 0;
    std::vector<BYTE> creationData; // handed to WM_CREATE in lpCreateParams
};

struct cDlgTemplate
{
    bool bExtended = false;
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    DWORD dwHelpId = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string strMenu;    // CP932, or "#n" for a numbered menu; empty without
    std::string strClass;   // empty: the dialog class
    std::string strCaption; // CP932
    bool bHasFont = false;  // DS_SETFONT (or DS_SHELLFONT)
    WORD nPointSize = 0;
    WORD nWeight = FW_NORMAL;
    BYTE bItalic = 0;
    BYTE nCharSet = DEFAULT_CHARSET;
    std::string strFace; // CP932
    std::vector<cDlgItemTemplate> items;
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
