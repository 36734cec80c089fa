// Control ids and limits that many of the editor's dialog templates and their code share. The
// templates use the same numbers for the same controls (OK and Cancel, the picture, the ←/→ of the
// entry windows, their graphic and mark boxes), so the numbers are kept once here.
#pragma once

constexpr int IDC_OK = 1000;
constexpr int IDC_CANCEL = 1001;
constexpr int IDC_PICTURE = 1006;
constexpr int IDC_PREV = 1021;
constexpr int IDC_NEXT = 1022;
constexpr int IDC_NO_LABEL = 1023;
constexpr int IDC_GRAPHIC = 1036;
constexpr int IDC_CONDS = 1044;
constexpr int IDC_PREVIEW = 1060;
// The picture of the settings sheets and the tools (stage sheet, world map, bitmap conversion).
constexpr int IDC_TOOL_PICTURE = 1075;
constexpr int IDC_GRAPHIC_KIND = 1254;
constexpr int IDC_MARK_MODE = 1260;
constexpr int IDC_INHERIT_PALETTE = 1268;
constexpr int IDC_INHERIT_ENTRY = 1269;
constexpr int IDC_MARK_LIST = 1445;
constexpr int IDC_GRAPHIC_LIST = 1446;
constexpr int IDC_MARK = 11040;

// A cell of the stage and of the entry pictures, in dots.
constexpr int kCellDots = 32;
// The path buffers of the dialogs, as the system's MAX_PATH.
constexpr int kPathBytes = 260;
// The largest value a numeric edit of a condition or a character page takes.
constexpr int kValueLimit = 999999;
// The range of the angle edits of the movement and shot dialogs, either way.
constexpr short kAngleRange = 7200;
// The owner number of the system statuses in the status commands.
constexpr int kSystemOwner = 5;
// The file filter of the bitmap pickers.
inline constexpr char kBitmapFilter[] = "BitmapFile ( *.bmp )\0*.bmp\0";

// A signed byte member bound to a char edit.
inline char* AsChar(signed char& c)
{
    return reinterpret_cast<char*>(&c);
}
