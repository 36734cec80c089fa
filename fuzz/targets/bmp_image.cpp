// A BMP file through the game's picture load (LoadImageA from the file as a DIB section), then its
// rows and colour table as the drawing layer copies them.
#include "fuzz/fuzz_support.h"
#include "game/draw/loaded_bitmap.h"

#include <windows.h>

FUZZ_TARGET(bmp_image)
{
    UseGameSettings();
    WriteInputFile("bmp\\Fuzz.bmp", pData, nSize);
    {
        cLoadedBitmap bitmap("bmp\\Fuzz.bmp");
        if (bitmap.Ok() && bitmap.HasBits())
        {
            const BITMAP& info = bitmap.Info();
            unsigned nSum = 0;
            for (int y = 0; y < info.bmHeight; ++y)
            {
                const BYTE* pRow = bitmap.Row(y);
                FuzzCheck(pRow != nullptr, "a row of a loaded picture is missing");
                nSum += pRow[0] + pRow[info.bmWidthBytes - 1];
            }
            RGBQUAD colors[256];
            bitmap.ColorTable(colors);
            (void)nSum;
        }
    }
    RemoveInputFile("bmp\\Fuzz.bmp");
    return 0;
}
