// The editor's project load at start-up: every project record, the two palettes and the editor's
// pictures; the reopening of the last edited stage.
#pragma once

#include "common/bitmap.h"
#include "common/checked_vector.h"

#include <windows.h>

#include <memory>

class cEdBmpCharaExc;

// The editor's pictures. Pictures 1 to 22 are the graphic set the entry drawing uses; 28 to 32 are the
// graphic sheets of blocks, characters, items, shots and marks built from them.
enum
{
    PIC_BACK = 0,
    PIC_BLOCK = 1,
    PIC_CHARA_FIRST = 2, // 2, 4, ... 16 as drawn, 3, 5, ... 17 mirrored cell by cell
    PIC_ITEM = 18,
    PIC_ITEM_MINI = 19,
    PIC_SHOT = 20,
    PIC_SHOT_MIRRORED = 21,
    PIC_MARK = 22,
    PIC_WORLD_BACK = 23,
    PIC_WORLD_CHIP = 24,
    PIC_WORLD_EVENT = 25,
    PIC_SYMBOL = 26,
    PIC_ACCESSORY = 27,
    PIC_SHEET_BLOCK = 28,
    PIC_SHEET_CHARA = 29,
    PIC_SHEET_ITEM = 30,
    PIC_SHEET_SHOT = 31,
    PIC_SHEET_MARK = 32,
    PIC_COUNT = 33
};

// A list of pictures that is sized as a whole (pictures cannot be copied or moved once made).
class cBitmapList
{
public:
    void Resize(int nCount);
    int Count() const { return m_nCount; }
    // A bad index is reported as the checked containers do, and picture 0 (or a spare one) serves.
    cBitmap& operator[](int nIndex);

private:
    std::unique_ptr<cBitmap[]> m_pItems;
    int m_nCount = 0;
    cBitmap m_Spare;
};

// The picture table: the file each picture was last loaded from (pictures 0 and 23 take the stage's
// and the world map's background), its mask flag and its mirror cell width. Pictures 28 to 32 are
// "E": empty 8-bit pictures of 256 x 480.
cBitmapParam* PictureTable();
// The pictures themselves and the pictures of the database's character special bitmaps (two per
// entry: as drawn and mirrored).
extern cBitmap g_Bitmap[PIC_COUNT];
extern cBitmapList g_CharaSpBitmap;

// The library palette ("bmp\plt\Palette.bmp") under the name the editor's windows use, and the
// second palette ("bmp\plt\Palette2.bmp"), four bytes an entry in BMP colour-table order.
extern RGBQUAD (&m_Pal)[256];
extern RGBQUAD g_RefPalette[256];

// "%s の読み込みに失敗しました！\n…" with the path, in an error box.
void ShowLoadFailure(const char* pszPath);
// 1 with the project loaded, 0 after the message of the step that failed (nothing after it loaded).
int LoadProject();
// Pictures 2i and 2i + 1 of each entry from 1 on that names a file; 0 after "%s の読み込みに失敗！".
int LoadCharaSpecialBitmaps(cBitmapList& pictures, cVector<cEdBmpCharaExc>& entries);
// Opens the stage last edited: 1 when it was loaded; otherwise the stage is an empty 32 x 32 one and
// no stage is open. The undo history is sized for the stage either way.
int OpenLastStage(const char* pszPath);
