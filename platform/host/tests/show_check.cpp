// A look at the SDL host on a real display (not a test: nothing here checks itself). It shows, a few
// seconds each:
//   "dialog"             a dialog template with Japanese text;
//   "d3d-window"         a Direct3D 9 device in a window presenting coloured bars and a line of text;
//   "ddraw-fullscreen"   DirectDraw in exclusive full screen flipping coloured bars;
//   "ddraw-messagebox"   the same after FlipToGDISurface, with a message box over the frame;
//   "controls"           a dialog with a list box, combo boxes (one dropped), a multi-line edit,
//                        an up-down, a track bar, a tool bar and a status bar;
//   "tooltip"            the same dialog with the pointer resting on a tool bar button;
//   "popup", "popup-sub" a popup menu from TrackPopupMenu over that dialog, then with its submenu open;
//   "sheet"              a modeless property sheet of three pages with Apply enabled;
//   "open-file"          the open dialog on a temporary folder of files with Japanese names.
// One group alone runs with its argument: dialog, d3d, ddraw, controls (with tooltip and popup),
// sheet or open.
// With MOSSGROVE_SHOT set to a command holding one %s (e.g. "import -window root /tmp/shot-%s.png"),
// the command runs with each scene's name once the scene is on the screen.
//
//   ninja host_show_check && xvfb-run -s "-screen 0 1024x768x24" platform/host_show_check
#include <d3d9.h>
#include <d3dx9.h>
#include <commctrl.h>
#include <commdlg.h>
#include <ddraw.h>
#include <platform_startup.h>
#include <prsht.h>
#include <windows.h>

#include "look_res.h"
#include "test_res.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Prints the scene's name, then runs the screenshot command if one is set. std::system waits for
// the command to end, so this thread handles no messages meanwhile and the scene stays as last
// drawn. A failed command is only reported, and the run goes on.
void Shot(const char* scene)
{
    const char* cmd = std::getenv("MOSSGROVE_SHOT");
    std::printf("scene %s\n", scene);
    // Flushed so that the name comes out ahead of whatever the command itself prints, even when
    // stdout is a pipe.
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
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: a start of
    // 0xFFFFFFF0 and a tick of 0x10 give 32.
    while (GetTickCount() - start < ms)
    {
        // The queue is emptied before each frame, so paints, timers and input are dealt with
        // between two frames.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The time passed counts from the start of this Run, so an animation begins at 0 again in
        // the Run that follows a shot.
        frame(GetTickCount() - start);
        Sleep(16);
    }
}

// Colours as 0xRRGGBB with the top byte zero. The Direct3D scene adds the alpha itself; DirectDraw
// takes the values as they are, as pixels of a 32-bit mode.
const D3DCOLOR kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

// The dialog is modeless, so OK and Cancel end it with DestroyWindow; EndDialog is for modal ones.
// TRUE from WM_INITDIALOG leaves the first focus to the dialog manager.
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

// Nothing here calls ShowWindow, so the template must carry WS_VISIBLE for the dialog to appear.
// The first Run gives it 1.5 seconds to paint before the shot.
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

// Makes and shows a window whose client area is 640 x 480, whatever the styles add around it. Both
// the Direct3D and the DirectDraw scene use it.
HWND GameWindow(DWORD dwStyle, DWORD dwExStyle, const char* title, int x, int y)
{
    // A class name can be registered only once per process, and a full run comes through here
    // twice.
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
    // The rectangle grows outwards from the client area, so left and top may turn negative: side
    // borders of 4 give -4 to 644, a width of 648. A bare WS_POPUP stays 640 x 480.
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
    // The back buffer has the size of the client area, so presenting does not stretch the picture.
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    pp.BackBufferCount = 1;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    // Present does not wait for the display's refresh; the Sleep in Run sets the pace.
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* dev = nullptr;
    // A null interface is turned into E_FAIL, so the one check below covers both ways of failing.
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
    // The result is not checked: font stays null on failure, and the scene then runs without its
    // line of text.
    D3DXCreateFontIndirectA(dev, &fd, &font);
    auto frame = [&](DWORD t)
    {
        // Everything but the text is drawn by clearing rectangles, which needs no vertices or
        // textures and may be done outside BeginScene and EndScene.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
        for (int i = 0; i < 8; ++i)
        {
            D3DRECT r{i * 80, 0, i * 80 + 80, 360};
            dev->Clear(1, &r, D3DCLEAR_TARGET, 0xFF000000 | kBars[i], 1.0f, 0);
        }
        // Moves one pixel every 8 ms: at t = 1500 it spans 187 to 227. The remainder by 600 keeps
        // its right edge, 40 further on, within the 640 pixels.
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
    // The font was made from the device and goes before it; the window goes last, since the device
    // presents into it.
    if (font)
        font->Release();
    dev->Release();
    d3d->Release();
    DestroyWindow(hWnd);
}

// Draws one frame into the back buffer with colour fills alone; the caller's Flip brings it to the
// screen.
void DrawBars(IDirectDrawSurface7* back, DWORD t)
{
    DDBLTFX fx{};
    // DirectDraw checks dwSize and refuses the structure without it.
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0x202020;
    back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    for (int i = 0; i < 8; ++i)
    {
        RECT r{i * 80, 0, i * 80 + 80, 360};
        // The reverse of the Direct3D scene's order, black at the left and white at the right, so
        // the two scenes can be told apart in their shots.
        fx.dwFillColor = kBars[7 - i];
        back->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    RECT marker{static_cast<LONG>(t / 8 % 600), 400, static_cast<LONG>(t / 8 % 600) + 40, 440};
    fx.dwFillColor = 0xFF8000;
    back->Blt(&marker, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Runs from the message box's own message loop while ShowDirectDrawFullScreen is still inside
// MessageBoxA. The foreground window is taken to be the box, and a posted IDOK ends it as its
// button would.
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
    // The order matters: the mode is set under the exclusive level taken just before. The || stops
    // at the first failure, so dd is not used unless it was created.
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
    // A primary surface with one back buffer forms a flip chain. The back buffer is not created
    // separately but fetched from the primary by its caps.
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
    // Brings the surface GDI draws on to the front. After an odd number of flips the other one
    // would be showing, and the message box would be drawn out of sight.
    dd->FlipToGDISurface();
    // Set before the box opens, because MessageBoxA does not return until the box is closed.
    SetTimer(hWnd, 1, 1500, CloseMessageBox);
    MessageBoxA(hWnd, "全画面の上にメッセージボックスが出ています。", "確認", MB_OK | MB_ICONINFORMATION);
    back->Release();
    primary->Release();
    dd->RestoreDisplayMode();
    dd->Release();
    DestroyWindow(hWnd);
}

// ---- Popup menu ---------------------------------------------------------------------------------

void CALLBACK PopupSubShot(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hWnd, id);
    Shot("popup-sub");
    // The first Escape closes the submenu, the second the menu itself, which lets TrackPopupMenu
    // return.
    PostMessageA(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Runs inside TrackPopupMenu's message loop. The keys are only posted here; the loop acts on them
// after this returns, so the second shot waits for a timer of its own, 800 ms later.
void CALLBACK PopupShot(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hWnd, id);
    Shot("popup");
    // Down to the submenu (the fourth item the keys stop on: the greyed one is passed over) and into it.
    for (int i = 0; i < 4; ++i)
        PostMessageA(hWnd, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(hWnd, WM_KEYDOWN, VK_RIGHT, 0);
    SetTimer(hWnd, 2, 800, PopupSubShot);
}

void ShowPopupMenu(HWND hOwner)
{
    HMENU hMenu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDM_LOOK_POPUP));
    POINT pt{60, 60};
    ClientToScreen(hOwner, &pt);
    // The pointer is parked 300 pixels right of and below the menu's corner, to keep it from
    // highlighting an item.
    SetCursorPos(pt.x + 300, pt.y + 300);
    // The timer must be running before TrackPopupMenu, which blocks until the menu closes.
    SetTimer(hOwner, 1, 1000, PopupShot);
    // A menu resource loads as a bar; the popup to track is its first entry.
    TrackPopupMenu(GetSubMenu(hMenu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, hOwner, nullptr);
    // The menu belongs to no window, so nothing else would free it. Its submenus go with it.
    DestroyMenu(hMenu);
}

// ---- Controls -----------------------------------------------------------------------------------

void FillControls(HWND hDlg)
{
    const char* names[] = {"主人公", "敵キャラ 1", "敵キャラ 2", "ボス", "アイテム", "背景", "効果"};
    HWND hList = GetDlgItem(hDlg, IDC_LOOK_LIST);
    for (const char* n : names)
        SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
    // LB_SETSEL is for multiple-selection list boxes and adds to the selection, so items 1 and 3
    // both end up selected.
    SendMessageA(hList, LB_SETSEL, TRUE, 1);
    SendMessageA(hList, LB_SETSEL, TRUE, 3);
    SendMessageA(hList, LB_SETCARETINDEX, 3, 0);

    HWND hCombo = GetDlgItem(hDlg, IDC_LOOK_COMBO);
    for (const char* n : {"ステージ 1", "ステージ 2", "ステージ 3"})
        SendMessageA(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
    SendMessageA(hCombo, CB_SETCURSEL, 1, 0);
    HWND hDrop = GetDlgItem(hDlg, IDC_LOOK_DROPDOWN);
    for (const char* n : {"歩く", "走る", "跳ぶ", "しゃがむ", "攻撃"})
        SendMessageA(hDrop, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
    SendMessageA(hDrop, CB_SETCURSEL, 2, 0);

    SetDlgItemTextA(hDlg, IDC_LOOK_EDIT,
                    "一行目の文章です。\r\n二行目：ゲームの説明\r\n三行目 ABC ｶﾀｶﾅ\r\n四行目");
    // The range is set before the position, since a position outside the range is clamped to it.
    SendDlgItemMessageA(hDlg, IDC_LOOK_SPIN, UDM_SETRANGE32, 0, 99);
    SendDlgItemMessageA(hDlg, IDC_LOOK_SPIN, UDM_SETPOS32, 0, 12);
    SendDlgItemMessageA(hDlg, IDC_LOOK_TRACK, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
    SendDlgItemMessageA(hDlg, IDC_LOOK_TRACK, TBM_SETPOS, TRUE, 4);

    HWND hBar = GetDlgItem(hDlg, IDC_LOOK_TOOLBAR);
    // Must come before any button is added: it tells the tool bar which version of TBBUTTON the
    // program was built with.
    SendMessageA(hBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBADDBITMAP ab{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    SendMessageA(hBar, TB_ADDBITMAP, 15, reinterpret_cast<LPARAM>(&ab));
    TBBUTTON buttons[6]{};
    // A -1 stands for a separator, which gets command 0. The others get 100 plus their place, so
    // STD_CUT at place 4 is command 104.
    const int images[6] = {STD_FILENEW, STD_FILEOPEN, STD_FILESAVE, -1, STD_CUT, STD_PROPERTIES};
    for (int i = 0; i < 6; ++i)
    {
        buttons[i].iBitmap = images[i] < 0 ? 0 : images[i];
        buttons[i].idCommand = images[i] < 0 ? 0 : 100 + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = images[i] < 0 ? TBSTYLE_SEP : TBSTYLE_BUTTON;
    }
    buttons[5].fsStyle = TBSTYLE_CHECK;
    buttons[5].fsState |= TBSTATE_CHECKED;
    SendMessageA(hBar, TB_ADDBUTTONSA, 6, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(hBar, TB_AUTOSIZE, 0, 0);

    HWND hStatus = GetDlgItem(hDlg, IDC_LOOK_STATUS);
    // Right edges of the parts, in client coordinates: 0 to 150, 150 to 260, and -1 for the rest
    // up to the window's border.
    int edges[3] = {150, 260, -1};
    SendMessageA(hStatus, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    SendMessageA(hStatus, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("準備完了"));
    SendMessageA(hStatus, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("X: 120 Y: 48"));
    SendMessageA(hStatus, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("変更あり"));
}

INT_PTR CALLBACK ControlsProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    if (uMsg == WM_INITDIALOG)
    {
        FillControls(hDlg);
        return TRUE;
    }
    if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    {
        DestroyWindow(hDlg);
        return TRUE;
    }
    return FALSE;
}

void ShowControls()
{
    HWND hDlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LOOK_CONTROLS), nullptr,
                                   ControlsProc, 0);
    if (!hDlg)
    {
        std::printf("controls: CreateDialogParamA failed (%lu)\n",
                    static_cast<unsigned long>(GetLastError()));
        return;
    }
    Run(800, [](DWORD) {});
    // Dropped as the user drops it, with the focus in its combo box: the list is a popup that must
    // not take the focus (which would close it).
    SetFocus(GetDlgItem(hDlg, IDC_LOOK_DROPDOWN));
    // Lets the messages of the focus change run before the list drops.
    Run(200, [](DWORD) {});
    SendDlgItemMessageA(hDlg, IDC_LOOK_DROPDOWN, CB_SHOWDROPDOWN, TRUE, 0);
    Run(800, [](DWORD) {});
    if (!SendDlgItemMessageA(hDlg, IDC_LOOK_DROPDOWN, CB_GETDROPPEDSTATE, 0, 0))
        std::printf("controls: the drop-down list closed before the shot\n");
    Shot("controls");
    SendDlgItemMessageA(hDlg, IDC_LOOK_DROPDOWN, CB_SHOWDROPDOWN, FALSE, 0);

    // The tip of the last button, shown once the pointer rests on it.
    HWND hBar = GetDlgItem(hDlg, IDC_LOOK_TOOLBAR);
    // The dialog owns the tip window.
    HWND hTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP | WS_POPUP, 0, 0, 0, 0, hDlg,
                                nullptr, nullptr, nullptr);
    // The count includes the separator: six entries make the last index 5, the checked button.
    int nLast = static_cast<int>(SendMessageA(hBar, TB_BUTTONCOUNT, 0, 0)) - 1;
    RECT rc{};
    SendMessageA(hBar, TB_GETITEMRECT, nLast, reinterpret_cast<LPARAM>(&rc));
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // With TTF_SUBCLASS the tip watches the tool bar's mouse messages itself, so none need
    // relaying. The tool is an area of hBar, in the same client coordinates TB_GETITEMRECT gives.
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = hBar;
    ti.uId = 1;
    ti.rect = rc;
    ti.lpszText = const_cast<char*>("プロパティを表示します");
    SendMessageA(hTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(hBar, &pt);
    // Placed slightly off the centre first, so that the second call is a real move within the
    // button even if the pointer already rested there.
    SetCursorPos(pt.x - 3, pt.y - 2);
    Run(100, [](DWORD) {});
    SetCursorPos(pt.x, pt.y);
    Run(1500, [](DWORD) {});
    Shot("tooltip");
    // The tip goes before the menu scene, so it cannot show in those shots.
    DestroyWindow(hTip);
    ShowPopupMenu(hDlg);
    DestroyWindow(hDlg);
}

// ---- Property sheet -----------------------------------------------------------------------------

INT_PTR CALLBACK PageProc(HWND hPage, UINT uMsg, WPARAM, LPARAM)
{
    if (uMsg == WM_INITDIALOG)
    {
        // All three pages share this procedure; only a page that has the name field is filled in.
        if (GetDlgItem(hPage, IDC_LOOK_PAGE_NAME))
        {
            SetDlgItemTextA(hPage, IDC_LOOK_PAGE_NAME, "ふしぎな冒険");
            CheckRadioButton(hPage, IDC_LOOK_PAGE_RADIO1, IDC_LOOK_PAGE_RADIO2, IDC_LOOK_PAGE_RADIO2);
            CheckDlgButton(hPage, IDC_LOOK_PAGE_CHECK, BST_CHECKED);
        }
        return TRUE;
    }
    return FALSE;
}

void ShowSheet()
{
    const int ids[3] = {IDD_LOOK_PAGE_GENERAL, IDD_LOOK_PAGE_SOUND, IDD_LOOK_PAGE_KEYS};
    PROPSHEETPAGEA pages[3]{};
    for (int i = 0; i < 3; ++i)
    {
        pages[i].dwSize = sizeof pages[i];
        pages[i].hInstance = GetModuleHandleA(nullptr);
        pages[i].pszTemplate = MAKEINTRESOURCEA(ids[i]);
        pages[i].pfnDlgProc = PageProc;
    }
    PROPSHEETHEADERA h{};
    h.dwSize = sizeof h;
    // PSH_PROPSHEETPAGE makes the sheet read ppsp as an array of page structures, not handles.
    // PSH_MODELESS makes PropertySheetA return the sheet's window at once.
    h.dwFlags = PSH_MODELESS | PSH_PROPSHEETPAGE;
    h.hInstance = GetModuleHandleA(nullptr);
    h.pszCaption = "ゲームの設定";
    h.nPages = 3;
    h.ppsp = pages;
    HWND hSheet = reinterpret_cast<HWND>(PropertySheetA(&h));
    if (!hSheet)
    {
        std::printf("sheet: PropertySheetA failed\n");
        return;
    }
    // Tells the sheet that its current page has changed, which is what enables Apply.
    SendMessageA(hSheet, PSM_CHANGED, static_cast<WPARAM>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)),
                 0);
    Run(1500, [](DWORD) {});
    Shot("sheet");
    DestroyWindow(hSheet);
    // Lets the windows beneath repaint before the next scene.
    Run(200, [](DWORD) {});
}

// ---- Open dialog --------------------------------------------------------------------------------

void CALLBACK OpenFileShot(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer has no window, so it is known only by the id the system gave it, which arrives
    // here as id.
    KillTimer(nullptr, id);
    Shot("open-file");
    if (HWND box = GetForegroundWindow())
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

// Creates an empty file in the current directory. If that fails, the name is simply absent from
// the dialog's list.
void MakeFile(const char* name)
{
    HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
}

void ShowOpenFile()
{
    // mkdtemp replaces the X's in place, so pattern holds the folder's real name from here on.
    char pattern[] = "/tmp/mg_look_XXXXXX";
    if (!mkdtemp(pattern))
        return;
    std::filesystem::path old = std::filesystem::current_path();
    // The names below are relative, and the dialog is given no initial folder, so both depend on
    // this current directory.
    std::filesystem::current_path(pattern);
    for (const char* n :
         {"ステージ1.vexa", "ステージ2.vexa", "森のボス戦.vexa", "タイトル画面.vexa", "readme.txt"})
        MakeFile(n);
    CreateDirectoryA("素材", nullptr);
    CreateDirectoryA("音楽", nullptr);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    // Pairs of label and pattern, each ended by a null; the literal's own terminator supplies the
    // second null that closes the list. Under the first filter, readme.txt is left out.
    ofn.lpstrFilter = "ステージ (*.vexa)\0*.vexa\0すべてのファイル (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "ステージを開く";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Without a window the id passed is ignored. The dialog's own message loop runs the callback
    // while GetOpenFileNameA blocks.
    SetTimer(nullptr, 0, 1500, OpenFileShot);
    GetOpenFileNameA(&ofn);
    // The old directory is restored before the temporary one is deleted. With ec, a failed removal
    // throws nothing.
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}

} // namespace

// Without an argument the scenes run in the order below, one at a time. An argument that matches
// no group shows nothing and still returns 0; 1 means the host did not start.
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
    if (only.empty() || only == "controls")
        ShowControls();
    if (only.empty() || only == "sheet")
        ShowSheet();
    if (only.empty() || only == "open")
        ShowOpenFile();
    return 0;
}
