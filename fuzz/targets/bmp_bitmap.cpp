// A BMP file through the editor's picture load (cBitmap): the checks of the whole file, the rows,
// the cell mirroring and the mask.
#include "fuzz/fuzz_support.h"
#include "common/bitmap.h"

FUZZ_TARGET(bmp_bitmap)
{
    UseEditorSettings();
    WriteInputFile("bmp\\Fuzz.bmp", pData, nSize);
    {
        cBitmap plain;
        plain.LoadFile("bmp\\Fuzz.bmp", 24, false, 0, 0);
    }
    {
        // The character pictures: cells of 32 x 32 mirrored, with their mask.
        cBitmap cells;
        cells.LoadFile("bmp\\Fuzz.bmp", 24, true, 32, 32);
    }
    RemoveInputFile("bmp\\Fuzz.bmp");
    return 0;
}
