// The tool bar's standard small images (STD_CUT ... STD_PRINT), 16 x 15 pixels each, drawn at run
// time from the pictures below: one character a pixel, '.' transparent.
#include <windows.h>

#include <commctrl.h>

#include <vector>

namespace plat
{
namespace
{

// The STD_ constants run from STD_CUT = 0 to STD_PRINT = 14, and Put uses them directly as places
// in the strip. So kCount has to be one more than the highest of them, or the last image would be
// written outside its rows.
constexpr int kW = 16, kH = 15, kCount = 15;

using tPicture = const char* const[kH];

// clang-format off
constexpr tPicture kCut = {
    "................",
    "...k.......k....",
    "...k.......k....",
    "...kk.....kk....",
    "....k.....k.....",
    "....kk...kk.....",
    ".....k...k......",
    ".....kk.kk......",
    "......kkk.......",
    "......bkb.......",
    "....bbb.bbb.....",
    "...b..b.b..b....",
    "...b..b.b..b....",
    "...b..b.b..b....",
    "....bb...bb.....",
};
constexpr tPicture kCopy = {
    "................",
    "kkkkkkk.........",
    "kwwwwwkk........",
    "kwkkkwkwk.......",
    "kwwwwwkkkkkkk...",
    "kwkkkkwkwwwwkk..",
    "kwwwwwwkwkkwkwk.",
    "kwkkkkwkwwwwkkkk",
    "kwwwwwwkwkkkwwwk",
    "kwkkkkwkwwwwwwwk",
    "kwwwwwwkwkkkkkwk",
    "kkkkkkkkwwwwwwwk",
    ".......kwkkkkkwk",
    ".......kwwwwwwwk",
    ".......kkkkkkkkk",
};
constexpr tPicture kPaste = {
    "................",
    ".....kkkk.......",
    ".kkkkwllwkkkk...",
    ".kookkkkkkook...",
    ".koooooooooook..",
    ".kooookkkkkkkk..",
    ".kooookwwwwwkwk.",
    ".kooookwkkkwkkkk",
    ".kooookwwwwwwwwk",
    ".kooookwkkkkkkwk",
    ".kooookwwwwwwwwk",
    ".kooookwkkkkkkwk",
    "..kkkkkwwwwwwwwk",
    "......kkkkkkkkkk",
    "................",
};
// Used twice: as it stands for STD_UNDO, and with its columns reversed for STD_REDOW. A change to
// a pixel here therefore shows in both buttons, on opposite sides.
constexpr tPicture kUndo = {
    "................",
    "................",
    "................",
    "....b...........",
    "...bb...........",
    "..bbbbbbbbb.....",
    ".bbbbbbbbbbbb...",
    "..bbbbbbbbbbbb..",
    "...bb......bbb..",
    "....b.......bb..",
    "............bb..",
    "...........bb...",
    "..........bb....",
    "................",
    "................",
};
// The cross's centre, row 7 and column 7, has to stay an 'R', and column 7 of row 1 has to stay
// transparent: the tool bar tests read those two pixels back.
constexpr tPicture kDelete = {
    "................",
    "................",
    "..RR.......RR...",
    "..RRR.....RRR...",
    "...RRR...RRR....",
    "....RRR.RRR.....",
    ".....RRRRR......",
    "......RRR.......",
    ".....RRRRR......",
    "....RRR.RRR.....",
    "...RRR...RRR....",
    "..RRR.....RRR...",
    "..RR.......RR...",
    "................",
    "................",
};
constexpr tPicture kNew = {
    "................",
    "...kkkkkkk......",
    "...kwwwwwkk.....",
    "...kwwwwwkwk....",
    "...kwwwwwkkkk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kkkkkkkkkk...",
    "................",
};
constexpr tPicture kOpen = {
    "................",
    "................",
    "..........kkk...",
    ".........k...k.k",
    "..............kk",
    ".kkk.........kkk",
    "kyyykkkkkkk.....",
    "kywywywywyk.....",
    "kwywkkkkkkkkkk..",
    "kywkoooooooook..",
    "kwkoooooooook...",
    "kykoooooooook...",
    "kkoooooooook....",
    "kkkkkkkkkkk.....",
    "................",
};
constexpr tPicture kSave = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kcckwwwwwwkcck.",
    ".kcckwwwwwwkcck.",
    ".kcckwwwwwwkcck.",
    ".kcckwwwwwwkcck.",
    ".kccckkkkkkccck.",
    ".kcccccccccccck.",
    ".kcckkkkkkkkcck.",
    ".kcckllllkllcck.",
    ".kcckllllkllcck.",
    ".kcckllllkllcck.",
    "..kckllllkllcck.",
    "...kkkkkkkkkkkk.",
    "................",
};
constexpr tPicture kPrintPreview = {
    "................",
    "kkkkkkkkk.......",
    "kwwwwwwwkk......",
    "kwkkkkwwkwk.....",
    "kwwwwwwwkkkk....",
    "kwkkkkkkkkkwk...",
    "kwwwwwkwwwkwk...",
    "kwkkkkkwwwkwk...",
    "kwwwwwkwwwkwk...",
    "kwkkkkkkkkkwk...",
    "kwwwwwwwwwkkk...",
    "kwkkkkkwwwwkkk..",
    "kwwwwwwwwwwwkkk.",
    "kkkkkkkkkkkkkkkk",
    "..............kk",
};
constexpr tPicture kProperties = {
    "................",
    ".kkkkkkkkkkkkk..",
    ".kwwwwwwwwwwwk..",
    ".kwbbwkkkkkkwk..",
    ".kwbbwwwwwwwwk..",
    ".kwwwwwwwwwwwk..",
    ".kwbbwkkkkkkwk..",
    ".kwbbwwwwwwwwk..",
    ".kwwwwwwwwwwwk..",
    ".kwbbwkkkkkkwk..",
    ".kwbbwwwwwwwwk..",
    ".kwwwwwwwwwwwk..",
    ".kkkkkkkkkkkkk..",
    "................",
    "................",
};
constexpr tPicture kHelp = {
    "................",
    "k.......bbbbb...",
    "kk.....bb...bb..",
    "kwk....bb...bb..",
    "kwwk........bb..",
    "kwwwk......bb...",
    "kwwwwk....bb....",
    "kwwwwwk...bb....",
    "kwwwkkkk..bb....",
    "kwkwk...........",
    "kk.kwk....bb....",
    "k..kwk....bb....",
    "....kwk.........",
    "....kk..........",
    "................",
};
constexpr tPicture kFind = {
    "................",
    "....kkkkk.......",
    "...kwwwwwk......",
    "..kwwCCwwwk.....",
    "..kwCwwwwwk.....",
    "..kwCwwwwwk.....",
    "..kwwwwwwwk.....",
    "..kwwwwwwwk.....",
    "...kwwwwwk......",
    "....kkkkkkk.....",
    "..........kk....",
    "...........kk...",
    "............kk..",
    ".............kk.",
    "................",
};
constexpr tPicture kReplace = {
    "................",
    "..kkkkk.........",
    ".kwwwwwk........",
    "kwwCCwwwk.......",
    "kwCwwwwwk.......",
    "kwwwwwwwk.......",
    ".kwwwwwk........",
    "..kkkkkkk.......",
    "........kk.RR...",
    ".........kkRRR..",
    "..RRRRRRRRRRRRR.",
    "..RRRRRRRRRRRRRR",
    "..RR.......RRR..",
    "..RR.......RR...",
    "................",
};
constexpr tPicture kPrint = {
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kllllllllllllk.",
    ".kllllllllllGlk.",
    ".kggggggggggggk.",
    ".kllllllllllllk.",
    ".kkkkkkkkkkkkkk.",
    "..kwwwwwwwwwwk..",
    "..kwkkkkkkkkwk..",
    "..kkkkkkkkkkkk..",
    "................",
};
// clang-format on

constexpr bool ProperSize(const tPicture& p)
{
    // The array type fixes the number of rows, so just their lengths need counting. A missing last
    // string would leave a null pointer here, and reading through it is no constant expression, so
    // the static_assert below would fail to compile.
    for (const char* row : p)
    {
        int n = 0;
        while (row[n])
            ++n;
        // The length must match exactly. Put reads columns 0 to 15 without looking for the end of
        // the string, so a row of 14 characters would make it read past the terminator, while the
        // surplus of a row of 17 would be dropped unnoticed.
        if (n != kW)
            return false;
    }
    return true;
}
// The pictures are named by hand, so a new one has to be added here to be checked. Fourteen
// pictures fill the fifteen places, because redo has no picture of its own.
static_assert(ProperSize(kCut) && ProperSize(kCopy) && ProperSize(kPaste) && ProperSize(kUndo) &&
                  ProperSize(kDelete) && ProperSize(kNew) && ProperSize(kOpen) && ProperSize(kSave) &&
                  ProperSize(kPrintPreview) && ProperSize(kProperties) && ProperSize(kHelp) &&
                  ProperSize(kFind) && ProperSize(kReplace) && ProperSize(kPrint),
              "every picture is 16 x 15");

COLORREF ColourOf(char c)
{
    // Case matters: 'c' is dark cyan and 'C' bright cyan, 'g' is grey and 'G' bright green.
    switch (c)
    {
        case 'k':
            return RGB(0, 0, 0);
        case 'w':
            return RGB(255, 255, 255);
        case 'g':
            return RGB(128, 128, 128);
        case 'l':
            return RGB(192, 192, 192);
        case 'y':
            return RGB(255, 255, 0);
        case 'o':
            return RGB(128, 128, 0);
        case 'b':
            return RGB(0, 0, 128);
        case 'c':
            return RGB(0, 128, 128);
        case 'C':
            return RGB(0, 255, 255);
        case 'R':
            return RGB(255, 0, 0);
        case 'G':
            return RGB(0, 255, 0);
        default:
            // Not just '.' ends here but any letter without a case above, so a mistyped one
            // becomes a hole in the picture and no error. CLR_INVALID cannot clash with a real
            // colour, since RGB leaves the top byte zero and CLR_INVALID has every bit set.
            return CLR_INVALID;
    }
}

// Writes one picture into its 16 columns of the strip. nIndex must lie in 0 to 14. It isn't
// checked, and a greater one would land in the next row of another image or beyond the end of the
// vector.
void Put(std::vector<COLORREF>& strip, int nIndex, const tPicture& p, bool bMirror)
{
    // A strip row is 240 pixels long, so going down one line skips 240 entries. For redo (image 4)
    // the pixel x = 3, y = 6 goes to 6 * 240 + 4 * 16 + 3 = 1507. Being mirrored, it is taken from
    // column 15 - 3 = 12 of undo's row 6, a 'b'.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            strip[static_cast<size_t>(y) * kW * kCount + nIndex * kW + x] =
                ColourOf(p[y][bMirror ? kW - 1 - x : x]);
}

} // namespace

// The fifteen images side by side (240 x 15), rows top-down; CLR_INVALID marks transparent pixels.
std::vector<COLORREF> StandardSmallImages(int& nWidth, int& nHeight)
{
    // All 3600 entries start out transparent, so a place that gets no Put below would show as an
    // empty image rather than a black one.
    std::vector<COLORREF> strip(static_cast<size_t>(kW) * kCount * kH, CLR_INVALID);
    // The order of these calls doesn't matter, since each one fills its own 16 columns. What ties
    // a picture to its button is the STD_ constant, not the position in this list.
    Put(strip, STD_CUT, kCut, false);
    Put(strip, STD_COPY, kCopy, false);
    Put(strip, STD_PASTE, kPaste, false);
    Put(strip, STD_UNDO, kUndo, false);
    Put(strip, STD_REDOW, kUndo, true); // redo is undo's arrow turned round
    Put(strip, STD_DELETE, kDelete, false);
    Put(strip, STD_FILENEW, kNew, false);
    Put(strip, STD_FILEOPEN, kOpen, false);
    Put(strip, STD_FILESAVE, kSave, false);
    Put(strip, STD_PRINTPRE, kPrintPreview, false);
    Put(strip, STD_PROPERTIES, kProperties, false);
    Put(strip, STD_HELP, kHelp, false);
    Put(strip, STD_FIND, kFind, false);
    Put(strip, STD_REPLACE, kReplace, false);
    Put(strip, STD_PRINT, kPrint, false);
    // The caller needs the width to find its way in the flat vector: the pixel below entry i is
    // entry i + nWidth.
    nWidth = kW * kCount;
    nHeight = kH;
    return strip;
}

} // namespace plat
