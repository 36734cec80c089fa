// The game's drawing layer: one set of DD operations over two implementations chosen once by DDInit,
// Direct3D 9 (textures made through D3DX, quads drawn in batches) or DirectDraw 7 (exclusive full
// screen with a flipping primary, or a window with a clipper). Every operation takes its Direct3D
// branch exactly when lpDTCon exists, else its DirectDraw branch.
//
// Surface records are plain values (copied in the game's vectors and lists); only DDReleaseSurface
// frees what their two parts point to.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"

#include <d3d9.h>
#include <d3dx9.h>
#include <ddraw.h>
#include <windows.h>

#include <string>
#include <vector>

// ---- Records -----------------------------------------------------------------------------------

enum
{
    DTMEMORYTYPE_VIDEO_RT = 0,
    DTMEMORYTYPE_SYSTEM = 1,
    DTMEMORYTYPE_VIDEO_NORT = 2, // taken as DTMEMORYTYPE_VIDEO_RT
};

struct DDSURFACEDATA;

// The Direct3D part of a surface record.
struct DTDATA
{
    DWORD m_dwTexNum;                         // identifies the record in g_TextureList
    IDirect3DSurface9* m_lpSurface;           // texture level 0; the device's back buffer for g_BackBufferSD
    IDirect3DSurface9* m_lpSystemSurface;     // render targets: the system-memory copy for pixel work
    IDirect3DVertexBuffer9* m_lpVertexBuffer; // the record's own quad
    IUnknown* m_lpReserved;
    IDirect3DTexture9* m_lpTexture;
    D3DSURFACE_DESC m_dtDesc;
    int m_dwMemoryType;
    int m_bColorKey;
    int m_bRenderTarget;
    BYTE* m_lpPalIndex;
};

// The DirectDraw part of a surface record.
struct DDDATA
{
    IDirectDrawSurface7* m_lpSurface;
    BYTE* m_lpPalIndex;
};

struct DDSURFACEDATA
{
    DTDATA* m_lpDT;
    DDDATA* m_lpDD;
    char m_szName[260];
    int m_nWidth;
    int m_nHeight;
    int m_nTexWidth;
    int m_nTexHeight;
    char m_szFileName[260]; // "E" (or empty): a blank surface
    int m_bSystemMemory;
    int m_nMirrorWidth;
    int m_nMirrorHeight;
    DDSURFACEDATA* m_lpMirrorSD; // Direct3D: the record whose texture is drawn in this one's place
    int m_bLost;                 // re-created without its pixels: the owner redraws and clears it
};

// The creation descriptor of one slot of the game's surface table.
struct DDSURFACEDESC_REC
{
    char m_szFileName[260];
    int m_bColorKey;
    int m_nMemory;
    int m_nMemoryType;
    void* m_lpShared; // tested for null only
    int m_bPalIndex;
    int m_bOptional;
    int m_nMirrorWidth;
    int m_nMirrorHeight;
    int m_nWidth;
    int m_nHeight;
};

struct DDCONFIG
{
    int m_bDirect3D;
    int m_bInitialised;
    HWND m_hWnd;
    int m_nWidth;
    int m_nHeight;
    int m_nBpp;
    int m_nWindowMode; // 0 full screen, 1 window
    int m_nBackBufferSetting;
    int m_bVSync;
    DWORD m_dwColorKey;
    int m_nRefreshRate;
    int m_bSetRefreshRate;
    DDSURFACEDATA* m_lpSurfaceTable;
    DDSURFACEDESC_REC* m_lpDescTable;
    int m_nSurfaceCount;
    BYTE m_bStartedBefore;
};

struct DTCONTEXT
{
    D3DFORMAT m_fmtBackBuffer = D3DFMT_UNKNOWN;
    D3DFORMAT m_fmtTexture = D3DFMT_UNKNOWN;
    D3DPRESENT_PARAMETERS m_pp{};
    UINT m_nAdapter = 0;
    D3DDEVTYPE m_devType = D3DDEVTYPE_HAL;
    D3DFORMAT m_fmtPresent = D3DFMT_UNKNOWN;
    D3DCAPS9 m_caps{};
    int m_bPow2 = 0;
    int m_bSquareOnly = 0;
    int m_bDynamicTextures = 0;
    int m_bVirtualBack = 0;
    DDSURFACEDATA* m_lpRestTarget = nullptr;
    int m_bCopyingVirtual = 0;
    RGBTRIPLE m_rgbTransmit{};
    RGBTRIPLE m_rgbTransmit16{};
    D3DCOLOR m_dwClearTexture = 0;
    D3DCOLOR m_dwClearBack = 0;
    WORD m_wTransmit_16 = 0;
    WORD m_wTransmitBack_16 = 0;
    int m_bInScene = 0;
    D3DCOLOR m_dwDrawDiffuse = 0xFFFFFFFF;
    int m_dwDrawColorOp = 4;
    int m_dwDrawAlphaOp = 4;
    DWORD m_dwTexCounter = 0;
    DWORD m_dwFontCounter = 0;
    std::string m_strTextureFailMsg;
};

struct DDCONTEXT
{
    RGBTRIPLE m_rgbTransmit{};
    RGBTRIPLE m_rgbTransmit16{};
    int m_nFontCounter = 0;
};

// Shifts and masks (shifted down to bit 0) of a pixel format's channels.
struct DDCHANNELS
{
    int m_nRedShift;
    int m_nGreenShift;
    int m_nBlueShift;
    int m_nAlphaShift;
    int m_nRedMask;
    int m_nGreenMask;
    int m_nBlueMask;
    int m_nAlphaMask;
};

// A font of the global font list (the fonts fill it): what a device loss and restore do to it.
class cListedFont
{
public:
    virtual ~cListedFont() = default;
    // Of its D3DX font, then of its D3DX sprite; the first failure's result, else 0.
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
    virtual void RestoreCaches() = 0;
};

// ---- Globals -----------------------------------------------------------------------------------

extern DDCONFIG g_DDConfig;
extern IDirectDraw7* lpDirectDraw;
extern IDirectDrawClipper* lpDDClipper;
extern IDirectDrawPalette* lpDDPalette;
extern IDirect3D9* lpDirect3D;
extern IDirect3DDevice9* lpDevice;
extern DTCONTEXT* lpDTCon;
extern DDCONTEXT* lpDDCon;
extern DDCHANNELS g_BackChannels;
extern DDCHANNELS g_TexChannels;
extern DDSURFACEDATA g_PrimarySD;
extern DDSURFACEDATA g_BackBufferSD;
extern DDSURFACEDATA g_FadeWorkSD;
extern DDSURFACEDATA g_VirBackBufferSD;
extern DDSURFACEDATA g_WorkSD;
extern std::vector<DDSURFACEDATA*> g_TextureList;
extern std::vector<cListedFont*> g_FontList;
extern PALETTEENTRY g_PalBuf[256];
extern PALETTEENTRY g_WorkPal[256];
extern RECT g_ClientRect;
extern int g_nDesktopBpp; // the desktop's depth read by the window start

// ---- Start and devices -------------------------------------------------------------------------

BYTE DDInit(int bDirect3D, HWND hWnd, int nWidth, int nHeight, int nBpp, int bVSync, int nWindowMode,
            int nBackBufferSetting, int nRefreshRate, int bSetRefreshRate, DDSURFACEDATA* lpSurfaceTable,
            DDSURFACEDESC_REC* lpDescTable, int nSurfaceCount);
void DDRelease();
void DDAllocParts(DDSURFACEDATA* lpSD);

int DDInitD3D(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBufferSetting);
void DDSetDefaultStates();
int DDBeginScene();
void DDEndScene();
int DDSetRenderTarget(int nIgnored, DDSURFACEDATA* lpSD);
void DDSetVirtualBack(int bOn);
int DDMapVirtualBack(DDSURFACEDATA** lplpSD);
void DDCopyVirtualBack(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc);
void DDSetDrawStateA(D3DCOLOR dwDiffuse);
void DDSetDrawStateB(int dwColorOp);
void DDSetDrawStateC(int dwAlphaOp);
void DDResetDrawStateA();
void DDResetDrawStateB();
void DDResetDrawStateC();
void DDResolveMirror(DDSURFACEDATA** lplpSD);
void DDApplyMirror(DDSURFACEDATA* lpSD, int* sx, int* sy, int* sw, int* sh);
// Without vertical sync the present waits, a 1 ms sleep at a time, until the shell's LimitFrame says
// the frame is due (the report flag and sheet are passed on to it).
int DDFlip(int nFramesPerSecond, int bReport, DDSURFACEDATA* lpSheet);
int DDRestoreSurface();

int DDInitFullScreen(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBufferSetting);
int DDInitWindow(HWND hWnd);
BYTE DDLogInitError(int nCode);
BYTE DDRestore();

// ---- Surfaces ----------------------------------------------------------------------------------

bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nMemory,
                     int nMemType = 0, void* lpShared = nullptr, int bRestore = 0);
int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* lpFileName, int bColorKey, int nBpp, int nMemory,
                            int nMemType = 0, void* lpShared = nullptr, int bPalIndex = 0,
                            int nMirrorWidth = 0, int nMirrorHeight = 0, int bRestore = 0);
int DDReportError(int nCode);
bool DDLoadBitmap(DDSURFACEDATA* lpRecords, const int* lpIndices, int nCount);
bool DDCreateSurfaceArray(cVector<DDSURFACEDATA>& records, cVector<DDSURFACEDESC_REC>& descs, int nWidth,
                          int nHeight, int bColorKey, int nMemory, int nMemType = 0,
                          void* lpShared = nullptr);
bool DDCreateSurfaceList(cList<DDSURFACEDATA>& records, cList<DDSURFACEDESC_REC>& descs, int nWidth,
                         int nHeight, int bColorKey, int nMemory, int nMemType = 0, void* lpShared = nullptr);
bool DDInsertSurfaceList(cList<DDSURFACEDATA>& records, cList<DDSURFACEDESC_REC>& descs, int nIndex,
                         int nWidth, int nHeight, int bColorKey, int nMemory, int nMemType = 0,
                         void* lpShared = nullptr);
int DDRemoveSurfaceList(cList<DDSURFACEDATA>& records, cList<DDSURFACEDESC_REC>& descs, DDSURFACEDATA* lpSD);
void DDReleaseSurface(DDSURFACEDATA* lpSD);
void DDReleaseSurfaceArray(cVector<DDSURFACEDATA>& records);
void DDReleaseSurfaceList(cList<DDSURFACEDATA>& records);
int DDCheckBitmapSize(int* lpbLarger, const char* lpFileName, int nWidth, int nHeight);
void DDAdjustTextureSize(int* lpnWidth, int* lpnHeight);
int DDCheckTextureSize(int nWidth, int nHeight);
bool DDCreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpSource, int nMirrorWidth, int nMirrorHeight);

// ---- Palettes and transparency -----------------------------------------------------------------

BYTE DDLoadPaletteFromFile(PALETTEENTRY* lpBuffer, const char* lpFileName, int nIgnored);
int DDSetTransmit(const char* lpFileName);
void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue);
int DDSetPalette_UnPal(PALETTEENTRY* lpPalette, DDSURFACEDATA* lpSD);
int DDFade_UnPal(DDSURFACEDATA* lpDst, int nWeight, BYTE cbRed, BYTE cbGreen, BYTE cbBlue,
                 DDSURFACEDATA* lpPicture);
int DDChangeColor(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc,
                  int nAlpha, BYTE cbRed, BYTE cbGreen, BYTE cbBlue);
int DDChangeColorSelf(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE cbRed,
                      BYTE cbGreen, BYTE cbBlue);

// ---- Fills and copies --------------------------------------------------------------------------

struct FILLENTRY
{
    DDSURFACEDATA* m_lpSD;
    int m_x;
    int m_y;
    int m_nWidth;
    int m_nHeight;
    D3DCOLOR m_dwColor;
};

HRESULT DDFillRect(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, DWORD dwPalNum);
HRESULT DDFillSurface(DDSURFACEDATA* lpSD, DWORD dwPalNum);
HRESULT DDFillRectColor(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, DWORD dwColor);
HRESULT DDFillSurfaceColor(DDSURFACEDATA* lpSD, DWORD dwColor);
void DDBeginFillBatch();
void DDEndFillBatch();
int DDClipBlt(DDSURFACEDATA* lpDst, int* x, int* y, int* dw, int* dh, DDSURFACEDATA* lpSrc, int* sx, int* sy,
              int* sw, int* sh);
int DDBlt(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
          int bTransparent);
int DDBltParam(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx,
               int sy, int bTransparent, const int* lpState);
int DDBltState(DDSURFACEDATA* lpDst, int x, int y, int dw, int dh, DDSURFACEDATA* lpSrc, int sx, int sy,
               int sw, int sh, int bTransparent, const int* lpState);

// ---- Bitmap copy and palette index maps --------------------------------------------------------

bool DDCopyBitmap(DDSURFACEDATA* lpSD, const char* lpFileName, int nBpp, int bPalIndex, int nMirrorWidth,
                  int nMirrorHeight);
BYTE DDReloadBitmap(DDSURFACEDATA* lpSD, int nBpp);
int DDBuildPalIndex(int nIgnored, DDSURFACEDATA* lpSD);

// ---- Stretched copy and the draw list ----------------------------------------------------------

struct DDDRAWENTRY
{
    int m_nKey;
    DDSURFACEDATA* m_lpDst;
    DDSURFACEDATA* m_lpSrc;
    int m_dx, m_dy, m_dw, m_dh;
    int m_sx, m_sy, m_sw, m_sh;
    int m_bTransparent;
    D3DCOLOR m_dwDiffuse;
    int m_dwColorOp;
    int m_dwAlphaOp;
    int m_nReserved;
};

// A run of the draw list: entries [m_nFirst, m_nFirst + m_nCount) share source, destination and states.
struct DDDRAWRUN
{
    int m_nFirst;
    int m_nCount;
};

int DDBltStretch(DDSURFACEDATA* lpDst, int dx, int dy, int dw, int dh, DDSURFACEDATA* lpSrc, int sx, int sy,
                 int sw, int sh, int bTransparent);
void DDSetBatchMode(int nSortMode);
void DDRegisterBatchSource(DDSURFACEDATA* lpSrc);
void DDFlushDrawList();
// The runs the flush draws: the entries sorted as the sort mode asks, cut where a compared field
// changes. Entries are sorted in place.
std::vector<DDDRAWRUN> DDFormRuns(std::vector<DDDRAWENTRY>& entries, int nSortMode);
// The queued entries (for the tests and the effects that look at what is pending).
const std::vector<DDDRAWENTRY>& DDQueuedEntries();

// ---- Locks, sheet text, palette colours, message boxes -----------------------------------------

class cSurfaceLock
{
public:
    cSurfaceLock() = default;
    cSurfaceLock(const cSurfaceLock&) = delete;
    cSurfaceLock& operator=(const cSurfaceLock&) = delete;
    ~cSurfaceLock() { Unlock(); }

    // The pixels of the record (followed to its mirror record and the virtual back buffer), or
    // null; the pitch in bytes.
    void* Lock(DDSURFACEDATA* lpSD, LONG* lpPitch);
    // The result of the last device call made.
    HRESULT Unlock();
    DDSURFACEDATA* Record() const { return m_lpSD; }
    void* Pixels() const { return m_lpPixels; }

private:
    DDSURFACEDATA* m_lpSD = nullptr;
    void* m_lpPixels = nullptr;
};

bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, void** lplpPixels, int nBpp);
void DDTextOut(DDSURFACEDATA* lpDst, int x, int y, int nCellWidth, int nCellHeight, DDSURFACEDATA* lpSheet,
               const char* lpText);
void DDTextOutF(DDSURFACEDATA* lpDst, int x, int y, int nCellWidth, int nCellHeight, DDSURFACEDATA* lpSheet,
                const char* lpFormat, ...) __attribute__((format(printf, 7, 8)));
DWORD PalNumToRGB(DWORD dwPalNum);
WORD DDPalToRGB16(const PALETTEENTRY* lpEntry);
void DDPlotPixel(DDSURFACEDATA* lpSD, int x, int y, DWORD dwPalNum);
void DDDrawCircle(DDSURFACEDATA* lpSD, int cx, int cy, int nRadius, DWORD dwPalNum);
void DDRotatePalette(PALETTEENTRY* lpDst, int nFirst, int nLast, int nCount, int nDirection,
                     const PALETTEENTRY* lpSrc);
void DDGetPixelFormatShifts(DDCHANNELS* lpChannels);
int DDSetDialogMode(int bOn);
int DDMesBox(const char* lpText, const char* lpCaption, UINT uType);
// Routes the common library's message boxes through DDMesBox while the layer runs full screen.
void DDInstallMessageBoxRoute();
