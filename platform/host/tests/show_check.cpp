// A look at the SDL host on a real display (not a test: nothing here checks itself). It shows, a few
// seconds each:
//   "dialog"             a dialog template with Japanese text;
//   "d3d-window"         a Direct3D 9 device in a window presenting coloured bars and a line of text;
//   "ddraw-fullscreen"   DirectDraw in exclusive full screen flipping coloured bars;
//   "ddraw-messagebox"   the same after FlipToGDISurface, with a message box over the frame.
// With MOSSGROVE_SHOT set to a command holding one %s (e.g. "import -window root /tmp/shot-%s.png"),
// the command runs with each scene's name once the scene is on the screen.
//
//   ninja host_show_check && xvfb-run -s "-screen 0 1024x768x24" platform/host_show_check
#include <d3d9.h>
#include <d3dx9.h>
#include <ddraw.h>
#include <platform_startup.h>
#include <windows.h>

#include "test_res.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

void Shot(const char* scene)
{
    const char* cmd = std::getenv("MOSSGROVE_SHOT");
    std::printf("scene %s\n", scene);
    std::fflush(stdout);
    if (!cmd || !*cmd)
        return;
    char line[512];
    std::snprintf(line, sizeof line, cmd, scene);
    if (std::system(line) != 0)
        std::printf("  shot failed: %s\n", line);
}

// Runs the thread's messages for ms milliseconds, calling frame about 60 times a second.
template <class F> void Run(DWORD ms, F frame)
{
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms)
    {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        frame(GetTickCount() - start);
        Sleep(16);
    }
}

const D3DCOLOR kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

INT_PTR CALLBACK SettingsProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    if (uMsg == WM_INITDIALOG)
    {
        SetDlgItemTextA(hDlg, IDC_NAME, "日本語の名前");
        CheckDlgButton(hDlg, IDC_CHECK, BST_CHECKED);
        CheckRadioButton(hDlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);
        return TRUE;
    }
    if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    {
        DestroyWindow(hDlg);
        return TRUE;
    }
    return FALSE;
}

void ShowDialog()
{
    HWND hDlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SETTINGS), nullptr,
                                   SettingsProc, 0);
    if (!hDlg)
    {
        std::printf("dialog: CreateDialogParamA failed (%lu)\n", static_cast<unsigned long>(GetLastError()));
        return;
    }
    Run(1500, [](DWORD) {});
    Shot("dialog");
    Run(1000, [](DWORD) {});
    DestroyWindow(hDlg);
}

LRESULT CALLBACK GameProc(HWND h, UINT u, WPARAM w, LPARAM l)
{
    if (u == WM_ERASEBKGND)
        return 1; // the frames cover the client area
    return DefWindowProcA(h, u, w, l);
}

HWND GameWindow(DWORD dwStyle, DWORD dwExStyle, const char* title, int x, int y)
{
    static bool bRegistered = false;
    if (!bRegistered)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = GameProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "MgShowCheck";
        RegisterClassA(&wc);
        bRegistered = true;
    }
    RECT rc{0, 0, 640, 480};
    AdjustWindowRectEx(&rc, dwStyle, FALSE, dwExStyle);
    HWND h = CreateWindowExA(dwExStyle, "MgShowCheck", title, dwStyle, x, y, rc.right - rc.left,
                             rc.bottom - rc.top, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
    return h;
}

void ShowDirect3DWindow()
{
    HWND hWnd = GameWindow(WS_OVERLAPPEDWINDOW, 0, "Direct3D の窓", 150, 100);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    pp.BackBufferCount = 1;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* dev = nullptr;
    HRESULT hr =
        d3d ? d3d->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev)
            : E_FAIL;
    if (FAILED(hr))
    {
        std::printf("d3d: CreateDevice failed %08lx\n", static_cast<unsigned long>(hr));
        return;
    }
    D3DXFONT_DESCA fd{};
    fd.Height = 32;
    fd.Weight = 400;
    fd.MipLevels = 1;
    fd.CharSet = SHIFTJIS_CHARSET;
    std::snprintf(fd.FaceName, sizeof fd.FaceName, "%s", "ＭＳ ゴシック");
    ID3DXFont* font = nullptr;
    D3DXCreateFontIndirectA(dev, &fd, &font);
    auto frame = [&](DWORD t)
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
        for (int i = 0; i < 8; ++i)
        {
            D3DRECT r{i * 80, 0, i * 80 + 80, 360};
            dev->Clear(1, &r, D3DCLEAR_TARGET, 0xFF000000 | kBars[i], 1.0f, 0);
        }
        D3DRECT marker{static_cast<LONG>(t / 8 % 600), 370, static_cast<LONG>(t / 8 % 600) + 40, 400};
        dev->Clear(1, &marker, D3DCLEAR_TARGET, 0xFFFF8000, 1.0f, 0);
        dev->BeginScene();
        if (font)
        {
            RECT rc{20, 410, 620, 470};
            font->DrawTextA(nullptr, "Direct3D の試験画面", -1, &rc, DT_NOCLIP, 0xFFFFFFFF);
        }
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    };
    Run(1500, frame);
    Shot("d3d-window");
    Run(1000, frame);
    if (font)
        font->Release();
    dev->Release();
    d3d->Release();
    DestroyWindow(hWnd);
}

void DrawBars(IDirectDrawSurface7* back, DWORD t)
{
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0x202020;
    back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    for (int i = 0; i < 8; ++i)
    {
        RECT r{i * 80, 0, i * 80 + 80, 360};
        fx.dwFillColor = kBars[7 - i];
        back->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    RECT marker{static_cast<LONG>(t / 8 % 600), 400, static_cast<LONG>(t / 8 % 600) + 40, 440};
    fx.dwFillColor = 0xFF8000;
    back->Blt(&marker, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void CALLBACK CloseMessageBox(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hWnd, id);
    Shot("ddraw-messagebox");
    if (HWND box = GetForegroundWindow(); box && box != hWnd)
        PostMessageA(box, WM_COMMAND, IDOK, 0);
}

void ShowDirectDrawFullScreen()
{
    HWND hWnd = GameWindow(WS_POPUP, WS_EX_TOPMOST, "DirectDraw 全画面", 0, 0);
    IDirectDraw7* dd = nullptr;
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr)) ||
        FAILED(dd->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT | DDSCL_FULLSCREEN)) ||
        FAILED(dd->SetDisplayMode(640, 480, 32, 60, 0)))
    {
        std::printf("ddraw: start failed\n");
        return;
    }
    DDSURFACEDESC2 sd{};
    sd.dwSize = sizeof sd;
    sd.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    sd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    sd.dwBackBufferCount = 1;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (FAILED(dd->CreateSurface(&sd, &primary, nullptr)) ||
        FAILED(primary->GetAttachedSurface(&caps, &back)))
    {
        std::printf("ddraw: surfaces failed\n");
        return;
    }
    auto frame = [&](DWORD t)
    {
        DrawBars(back, t);
        primary->Flip(nullptr, DDFLIP_WAIT);
    };
    Run(1500, frame);
    Shot("ddraw-fullscreen");
    Run(500, frame);
    dd->FlipToGDISurface();
    SetTimer(hWnd, 1, 1500, CloseMessageBox);
    MessageBoxA(hWnd, "全画面の上にメッセージボックスが出ています。", "確認", MB_OK | MB_ICONINFORMATION);
    back->Release();
    primary->Release();
    dd->RestoreDisplayMode();
    dd->Release();
    DestroyWindow(hWnd);
}

} // namespace

int main(int argc, char** argv)
{
    if (!PlatformStartup(PLATFORM_HOST_SDL))
    {
        std::printf("no display\n");
        return 1;
    }
    std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "dialog")
        ShowDialog();
    if (only.empty() || only == "d3d")
        ShowDirect3DWindow();
    if (only.empty() || only == "ddraw")
        ShowDirectDrawFullScreen();
    return 0;
}
