// The drawing layer's tests: BMP files made in code, a null-host window started in each mode the
// game can start, and pixel access to surface records under either implementation.
#pragma once

#include "game/draw/draw.h"

#include "testsupport/log_capture.h"

#include <testdraw.h>
#include <wincrt.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace drawtest
{

// A BMP file: 8 bits with a colour table, or 24 or 32 bits; pixels given top-down (palette indices,
// or 0x00RRGGBB).
inline std::string BmpBytes(int nWidth, int nHeight, int nBits, const std::vector<DWORD>& pixels,
                            const std::vector<RGBQUAD>& colors = {})
{
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, or 9 bytes, and take
    // 12.
    const int nStride = ((nWidth * nBits + 31) / 32) * 4;
    const int nColors = nBits == 8 ? 256 : 0;
    // The file header has 14 bytes and the info header 40, so pixels start at 54, or at 54 + 1024
    // = 1078 behind a full colour table.
    const int nOffset = 14 + 40 + nColors * 4;
    const int nSize = nOffset + nStride * nHeight;
    // Starting from zeros sets the fields not written below, among them the compression (0,
    // uncompressed), and the row padding.
    std::string s(static_cast<size_t>(nSize), '\0');
    // BMP fields are little-endian, so the bytes are placed one by one, low byte first.
    auto put16 = [&](int at, unsigned v)
    {
        s[at] = static_cast<char>(v);
        s[at + 1] = static_cast<char>(v >> 8);
    };
    auto put32 = [&](int at, unsigned v)
    {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    s[0] = 'B';
    s[1] = 'M';
    put32(2, static_cast<unsigned>(nSize));
    put32(10, static_cast<unsigned>(nOffset));
    put32(14, 40);
    put32(18, static_cast<unsigned>(nWidth));
    // A positive height means that the rows are stored bottom-up.
    put32(22, static_cast<unsigned>(nHeight));
    put16(26, 1);
    put16(28, static_cast<unsigned>(nBits));
    put32(34, static_cast<unsigned>(nStride * nHeight));
    put32(46, static_cast<unsigned>(nColors));
    for (int i = 0; i < nColors; ++i)
    {
        // Colours the caller did not give become black, so a short list is enough.
        const RGBQUAD q = i < static_cast<int>(colors.size()) ? colors[i] : RGBQUAD{0, 0, 0, 0};
        s[54 + 4 * i] = static_cast<char>(q.rgbBlue);
        s[55 + 4 * i] = static_cast<char>(q.rgbGreen);
        s[56 + 4 * i] = static_cast<char>(q.rgbRed);
    }
    for (int y = 0; y < nHeight; ++y)
    {
        const int nRow = nOffset + (nHeight - 1 - y) * nStride; // stored bottom-up
        for (int x = 0; x < nWidth; ++x)
        {
            // The caller must pass at least width * height pixels.
            const DWORD v = pixels[static_cast<size_t>(y) * nWidth + x];
            // Colour bytes go out blue first: 0x00112233 is stored as 33 22 11. At 32 bits the
            // fourth byte is 0xFF whatever the pixel's top byte holds.
            if (nBits == 8)
                s[nRow + x] = static_cast<char>(v);
            else
                for (int k = 0; k < nBits / 8; ++k)
                    s[nRow + x * (nBits / 8) + k] = static_cast<char>(k < 3 ? (v >> (8 * k)) & 0xFF : 0xFF);
        }
    }
    return s;
}

inline void WriteFile(const std::string& strName, const std::string& strBytes)
{
    FILE* f = win_fopen(strName.c_str(), "wb");
    // A failed ASSERT leaves just this helper; the calling test is marked as failed but goes on.
    ASSERT_NE(f, nullptr);
    std::fwrite(strBytes.data(), 1, strBytes.size(), f);
    std::fclose(f);
}

// The modes the game can start in.
struct cMode
{
    const char* m_pszName;
    bool m_bDirect3D;
    int m_nBpp;
    int m_nWindowMode; // 0 full screen, 1 window
};

// Test names must be unique and made of letters, digits or underscores, so the names in kModes
// have to stay that way.
inline std::string ModeName(const ::testing::TestParamInfo<cMode>& info)
{
    return info.param.m_pszName;
}

// An 8-bit DirectDraw window is not listed, although DDInit accepts one; the palette test starts
// it by hand.
inline const cMode kModes[] = {
    {"D3D16Window", true, 16, 1}, {"D3D16Full", true, 16, 0},   {"D3D32Window", true, 32, 1},
    {"D3D32Full", true, 32, 0},   {"DD8Full", false, 8, 0},     {"DD16Window", false, 16, 1},
    {"DD16Full", false, 16, 0},   {"DD32Window", false, 32, 1}, {"DD32Full", false, 32, 0},
};

// A scratch folder as the current folder, the logs captured, a 640 x 480 window and nothing started.
class cDrawEnvironment
{
public:
    cDrawEnvironment()
    {
        // The random number separates test programs running at the same time, and the counter
        // separates environments within one program.
        static std::atomic<int> s_nCounter{0};
        std::random_device random;
        m_OldFolder = std::filesystem::current_path();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("mg_draw_" + std::to_string(random()) + "_" + std::to_string(++s_nCounter));
        std::filesystem::create_directories(m_Folder);
        std::filesystem::current_path(m_Folder);
        // Created after the folder change, so that log files land in the scratch folder.
        m_pLogs = std::make_unique<cLogCapture>();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "MgDrawTest";
        // The result is not checked, since later environments in the same program register the
        // same class name again.
        RegisterClassA(&wc);
    }
    // The order matters: the layer is released while its window still exists, and the logs are
    // closed and the old folder restored before the scratch folder is deleted, because Windows
    // does not remove open files or a current folder. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~cDrawEnvironment()
    {
        DDRelease();
        if (m_hWnd)
            DestroyWindow(m_hWnd);
        PlatformTest_ResetDrawControls();
        m_pLogs.reset();
        std::filesystem::current_path(m_OldFolder);
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // The window is made on first use, so tests that just need the logs and the folder open none.
    HWND Window()
    {
        if (!m_hWnd)
        {
            RECT rc{0, 0, 640, 480};
            // Grows the rectangle by the frame so that the client area is 640 x 480. Left and top
            // become negative, which is why the size is taken as differences.
            AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
            m_hWnd =
                CreateWindowExA(0, "MgDrawTest", "draw", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, nullptr, nullptr);
        }
        return m_hWnd;
    }

    // DDInit in the mode (the desktop set to the mode's depth, 60 Hz).
    BYTE Start(const cMode& mode, int bVSync = 1)
    {
        // Matches the 60 Hz passed to DDInit below, so VSync is kept.
        PlatformTest_SetDesktopRefreshRate(60);
        if (!mode.m_bDirect3D && mode.m_nWindowMode == 1)
            PlatformTest_SetDesktopDepth(mode.m_nBpp);
        // Red rises while green falls, so entries differ from each other and from a grey ramp:
        // entry 5 is 5, 250, 2.
        for (int i = 0; i < 256; ++i)
            g_PalBuf[i] =
                PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
        return DDInit(mode.m_bDirect3D ? 1 : 0, Window(), 640, 480, mode.m_nBpp, bVSync, mode.m_nWindowMode,
                      1, 60, 1, m_Table, m_Descs, kSlots);
    }

    static constexpr int kSlots = 4;
    // The layer is given these arrays by address, so the environment must outlive its use. The
    // destructor's DDRelease runs before they go.
    DDSURFACEDATA m_Table[kSlots]{};
    DDSURFACEDESC_REC m_Descs[kSlots]{};

private:
    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
    // Held by pointer so that the destructor can end the capture before it deletes the folder.
    std::unique_ptr<cLogCapture> m_pLogs;
    HWND m_hWnd = nullptr;
};

// A pixel of a record as its surface holds it (8, 16 or 32 bits), through the layer's lock.
inline DWORD PixelAt(DDSURFACEDATA* lpSD, int x, int y)
{
    cSurfaceLock lock;
    LONG nPitch = 0;
    const BYTE* p = static_cast<const BYTE*>(lock.Lock(lpSD, &nPitch));
    // Above the range of an 8- or 16-bit pixel, so a failed lock cannot match an expected value
    // there.
    if (!p)
        return 0xDEADBEEF;
    const BYTE* row = p + static_cast<ptrdiff_t>(y) * nPitch;
    // The depth comes from the running configuration and not from the record, so the layer must be
    // started.
    switch (g_DDConfig.m_nBpp)
    {
        case 8:
            return row[x];
        case 16:
            // The index counts pixels; the cast makes each step two bytes.
            return reinterpret_cast<const WORD*>(row)[x];
        default:
            return reinterpret_cast<const DWORD*>(row)[x];
    }
}

// A block of pixels of a record, row by row, read under one lock (a lock of a Direct3D surface
// copies the whole surface twice).
inline std::vector<DWORD> Block(DDSURFACEDATA* lpSD, int x, int y, int w, int h)
{
    std::vector<DWORD> v;
    cSurfaceLock lock;
    LONG nPitch = 0;
    const BYTE* p = static_cast<const BYTE*>(lock.Lock(lpSD, &nPitch));
    // A failed lock gives an empty vector, so check the size before indexing. The block is not
    // clipped and must lie inside the surface.
    if (!p)
        return v;
    for (int j = 0; j < h; ++j)
    {
        const BYTE* row = p + static_cast<ptrdiff_t>(y + j) * nPitch;
        for (int i = 0; i < w; ++i)
        {
            const int k = x + i;
            switch (g_DDConfig.m_nBpp)
            {
                case 8:
                    v.push_back(row[k]);
                    break;
                case 16:
                    v.push_back(reinterpret_cast<const WORD*>(row)[k]);
                    break;
                default:
                    v.push_back(reinterpret_cast<const DWORD*>(row)[k]);
            }
        }
    }
    return v;
}

// Every pixel of the record, row by row, through one lock.
inline std::vector<DWORD> ReadPixels(DDSURFACEDATA* lpSD)
{
    std::vector<DWORD> v;
    cSurfaceLock lock;
    LONG nPitch = 0;
    const BYTE* p = static_cast<const BYTE*>(lock.Lock(lpSD, &nPitch));
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The test is marked
    // as failed and gets an empty vector.
    EXPECT_NE(p, nullptr);
    if (!p)
        return v;
    for (int y = 0; y < lpSD->m_nHeight; ++y)
    {
        const BYTE* row = p + static_cast<ptrdiff_t>(y) * nPitch;
        for (int x = 0; x < lpSD->m_nWidth; ++x)
            v.push_back(g_DDConfig.m_nBpp == 8    ? row[x]
                        : g_DDConfig.m_nBpp == 16 ? reinterpret_cast<const WORD*>(row)[x]
                                                  : reinterpret_cast<const DWORD*>(row)[x]);
    }
    return v;
}

// Writes a pixel value through the layer's lock.
inline void SetPixelAt(DDSURFACEDATA* lpSD, int x, int y, DWORD v)
{
    cSurfaceLock lock;
    LONG nPitch = 0;
    BYTE* p = static_cast<BYTE*>(lock.Lock(lpSD, &nPitch));
    ASSERT_NE(p, nullptr);
    BYTE* row = p + static_cast<ptrdiff_t>(y) * nPitch;
    switch (g_DDConfig.m_nBpp)
    {
        case 8:
            // The value is a raw pixel, cut to the depth in use, and not a colour to convert.
            row[x] = static_cast<BYTE>(v);
            break;
        case 16:
            reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(v);
            break;
        default:
            reinterpret_cast<DWORD*>(row)[x] = v;
    }
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    // A line matches when the text occurs anywhere in it, so prefixes and suffixes in the log do
    // no harm.
    for (const std::string& s : lines)
        if (s.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace drawtest
