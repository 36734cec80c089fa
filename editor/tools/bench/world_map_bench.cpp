// Two costs of the settings, world map and tools: the conversion of a 2048 x 2048 8-bit bitmap
// against reading and writing its bytes with fread and fwrite; and a left-button drag of 200 moves
// over a 200 x 150 world map in the world-map window, each move painting a cell and repainting the
// 640 x 480 view, against 200 plain copies of the view to its window. Figures are the fastest of a
// few runs, in milliseconds, with their ratio.
//
// Run: ninja -C build/rel editor_tools_world_map_bench && build/rel/editor/editor_tools_world_map_bench
#include "common/bmp_writer.h"
#include "common/window_list.h"
#include "editor/shell/project_load.h"
#include "editor/tools/bmp_convert.h"
#include "editor/tools/world_map_wnd.h"
#include "project/edit_config.h"
#include "project/world_map.h"
#include "project/world_map_doc.h"

#include <testhost_window.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Best keeps the fastest of this many runs, because other work on the machine can only make a run
// slower.
constexpr int kRuns = 5;
// Move i goes to (5 + 3i, 5 + 2i) in the view, so move 200 ends at (605, 405), still inside a 640
// x 480 view.
constexpr int kMoves = 200;
constexpr int kSide = 2048;

// The counter is turned into milliseconds by its own frequency. Its zero point means nothing, so
// only the difference of two readings is of use.
double Milliseconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Runs prepare before every timed fn and leaves its cost out of the figure, so state that fn uses
// up, such as a pressed mouse button, can be set up again for each run.
double Best(const std::function<void()>& prepare, const std::function<void()>& fn)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
    {
        prepare();
        const double dStart = Milliseconds();
        fn();
        times.push_back(Milliseconds() - dStart);
    }
    return *std::min_element(times.begin(), times.end());
}

// Handles what is queued for the windows of this thread and returns once the queue is empty. It
// does not wait for further messages.
void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool WriteWhole(const char* pszPath, const std::string& strBytes)
{
    FILE* fp = std::fopen(pszPath, "wb");
    if (!fp)
        return false;
    // fwrite may only have filled the stream's buffer, so the result of fclose counts too. fclose
    // stands first in the next condition so that the file is closed even after a short write.
    const bool bOk = std::fwrite(strBytes.data(), 1, strBytes.size(), fp) == strBytes.size();
    return std::fclose(fp) == 0 && bOk;
}

// The input's bytes read and written again as they are.
void CopyBytes(const char* pszOutput, const char* pszInput)
{
    FILE* in = std::fopen(pszInput, "rb");
    if (!in)
        return;
    // The pixels plus room for everything before them: an 8-bit bitmap with a full colour table
    // has 14 + 40 + 1024 = 1078 bytes there, so 2048 is enough to take the file in one read.
    std::vector<char> bytes(static_cast<size_t>(kSide) * kSide + 2048);
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    FILE* out = std::fopen(pszOutput, "wb");
    if (!out)
        return;
    std::fwrite(bytes.data(), 1, n, out);
    std::fclose(out);
}

void ConvertHalf()
{
    // ConvertBitmap matches against g_RefPalette and takes its fixed colours from m_Pal, and no
    // project is loaded here, so both are filled by hand. Entry 100 becomes blue 100, green 155,
    // red 114.
    for (int i = 0; i < 256; ++i)
    {
        const BYTE v = static_cast<BYTE>(i);
        g_RefPalette[i] = RGBQUAD{v, static_cast<BYTE>(255 - v), static_cast<BYTE>(v / 2 + 64), 0};
        m_Pal[i] = g_RefPalette[i];
    }
    std::vector<BYTE> pixels(static_cast<size_t>(kSide) * kSide);
    // Takes bits 24 to 31 of the product, which scatters the colour numbers over the picture
    // instead of leaving runs of one value.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>((i * 2654435761u) >> 24);
    // A colour table unlike the reference palette, so the nearest-colour search has real work. The
    // products wrap at 256: entry 100 gets blue 188, green 20, red 44.
    std::vector<RGBQUAD> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] =
            RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(i * 13), static_cast<BYTE>(i * 3), 0};
    cBmpImage image;
    image.m_nWidth = kSide;
    image.m_nHeight = kSide;
    image.m_nBpp = 8;
    image.m_pPixels = pixels.data();
    image.m_pColours = colours.data();
    if (!WriteWhole("in.bmp", EncodeBmp(image)))
    {
        std::printf("the input could not be written\n");
        return;
    }
    // Holds the result of the last run; a 0 marks the printed line as refused, since the time
    // would then not be that of a conversion.
    int nResult = 0;
    const double dConvert = Best([] {}, [&] { nResult = ConvertBitmap("out.bmp", "in.bmp"); });
    const double dCopy = Best([] {}, [] { CopyBytes("copy.bmp", "in.bmp"); });
    std::printf("ConvertBitmap, %d x %d, 8 bits%s: %.1f ms\n", kSide, kSide, nResult ? "" : " (refused!)",
                dConvert);
    std::printf("fread + fwrite of its bytes:          %.1f ms\n", dCopy);
    std::printf("ratio:                                %.1f\n", dConvert / dCopy);
}

void DragHalf()
{
    for (int i = PIC_WORLD_BACK; i <= PIC_WORLD_EVENT; ++i)
        g_Bitmap[i].Create(640, 480, 32, false);
    g_WorldMap.SetDefault();
    g_WorldMap.SetSize(WORLDMAP_MAX_WIDTH, WORLDMAP_MAX_HEIGHT);
    g_WorldMap.m_bUseBackBmp = 1;
    // Every cell gets a chip number below the chip count, and the cells whose x + y divides by 7
    // also get an event. Cell (3, 4), for example, holds chip 13 % Count() and an event whose
    // first page has world number 8.
    for (int y = 0; y < g_WorldMap.m_nHeight; ++y)
        for (int x = 0; x < g_WorldMap.m_nWidth; ++x)
        {
            g_WorldMap.SetCell(x, y, (x * 3 + y) % g_WorldMap.m_cgChipList.Count());
            if ((x + y) % 7 == 0)
            {
                cWorldMapEvent event;
                event.m_cgPageList.At(0).m_nWorldNo = (x + y) % 999 + 1;
                g_WorldMap.m_cgEventList.push_back(event);
                g_WorldMap.m_cgEventList.back().m_nX = x;
                g_WorldMap.m_cgEventList.back().m_nY = y;
            }
        }
    g_WorldMapDoc.Reset();
    // The chip number that the drag paints, set after Reset so that Reset cannot undo it.
    g_WorldMapDoc.m_vnBrush.At(0) = 3;
    cWindowList list;
    cWorldMapWnd wnd(nullptr, &list);
    wnd.CreateModeless(0, true);
    // Lets the new window handle its first messages before its handle and view rectangle are
    // checked.
    PumpMessages();
    // The drag covers 200 x 3 = 600 pixels across, so a narrower view would not take all the
    // moves.
    if (!wnd.m_hWnd || wnd.m_rcView.right < 600)
    {
        std::printf("the world-map window could not be made\n");
        return;
    }
    // The middle of the map.
    wnd.m_ScrollH.SetPos(90, TRUE);
    wnd.m_ScrollV.SetPos(68, TRUE);
    // The scroll messages are sent by hand, so the window's own handler runs for the new bar
    // positions before the drag begins.
    SendMessageA(wnd.m_hWnd, WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(wnd.m_ScrollH.m_hWnd));
    SendMessageA(wnd.m_hWnd, WM_VSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(wnd.m_ScrollV.m_hWnd));
    // View position to screen position, by way of the client area, because the simulated mouse is
    // moved in screen coordinates.
    auto screen = [&wnd](int x, int y)
    {
        POINT pt{wnd.m_rcView.left + x, wnd.m_rcView.top + y};
        ClientToScreen(wnd.m_hWnd, &pt);
        return pt;
    };
    // Presses the button at (5, 5) outside the timing. The timed part releases it at its end, so
    // each run starts with the button up.
    auto start = [&]
    {
        const POINT pt = screen(5, 5);
        PlatformTest_MouseMove(pt.x, pt.y);
        PlatformTest_MouseButton(VK_LBUTTON, TRUE);
        PumpMessages();
    };
    const double dDrag = Best(start,
                              [&]
                              {
                                  for (int i = 1; i <= kMoves; ++i)
                                  {
                                      // Across the view and down it, a cell every few moves.
                                      const POINT pt = screen(5 + i * 3, 5 + i * 2);
                                      PlatformTest_MouseMove(pt.x, pt.y);
                                      // Pumped after each move: Windows merges mouse moves and
                                      // paint requests that are left waiting, and 200 moves could
                                      // otherwise end in a few repaints.
                                      PumpMessages();
                                  }
                                  PlatformTest_MouseButton(VK_LBUTTON, FALSE);
                                  PumpMessages();
                              });
    // The surface and the device context belong to the open window, so the copies must be timed
    // before DestroyIfOpen.
    const cBitmap& view = wnd.m_CtrlPicture.m_Surface;
    HDC hWindow = wnd.m_CtrlPicture.m_WindowDc.m_hDC;
    const double dBlit =
        Best([] {},
             [&]
             {
                 for (int i = 0; i < kMoves; ++i)
                     BitBlt(hWindow, 0, 0, view.m_nWidth, view.m_nHeight, view.m_hDC, 0, 0, SRCCOPY);
             });
    std::printf("drag of %d moves over %d x %d, a repaint each: %.1f ms (%.3f ms a move)\n", kMoves,
                g_WorldMap.m_nWidth, g_WorldMap.m_nHeight, dDrag, dDrag / kMoves);
    std::printf("%d BitBlts of the %d x %d view:              %.1f ms\n", kMoves, view.m_nWidth,
                view.m_nHeight, dBlit);
    std::printf("ratio:                                       %.1f\n", dDrag / dBlit);
    wnd.DestroyIfOpen();
    PumpMessages();
}

} // namespace

int main()
{
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    // The process id in the name keeps two benches running at once out of each other's files. The
    // bitmaps have relative names, so they land here once this is the current folder.
    const fs::path scratch =
        fs::temp_directory_path() / ("mg_world_map_bench_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(scratch / "e_data");
    fs::create_directories(scratch / "data");
    fs::current_path(scratch);
    g_EditConfig.SetDefault();
    g_EditConfig.m_nEditBeforePlace = 0;
    ConvertHalf();
    DragHalf();
    // Windows does not delete a folder that is a process's current one, so the old folder is
    // restored first. With the error_code, a failed removal is ignored instead of thrown.
    fs::current_path(old);
    std::error_code error;
    fs::remove_all(scratch, error);
    return 0;
}
