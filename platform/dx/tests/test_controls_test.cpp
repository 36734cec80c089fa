// The drawing interfaces' test controls and the display settings call: a mode is accepted only as
// the display has it, caps and failures come and go as a test sets them.
#include <d3d9.h>
#include <ddraw.h>
#include <testdraw.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace
{

// The test controls act on the whole process, so each test ends by resetting them; a leftover
// rate, caps override or pending failure would otherwise change the next test.
class cTestControlsTest : public ::testing::Test
{
protected:
    void TearDown() override { PlatformTest_ResetDrawControls(); }
};

// Asks for a refresh rate alone. A field counts only when its bit is in dmFields, so a test that
// adds a depth must set DM_BITSPERPEL as well as the value.
DEVMODEA RateMode(DWORD dwHz)
{
    DEVMODEA dm{};
    dm.dmSize = 148; // as on 32-bit Windows without the panning fields
    dm.dmFields = DM_DISPLAYFREQUENCY;
    dm.dmDisplayFrequency = dwHz;
    return dm;
}

TEST_F(cTestControlsTest, DisplaySettingsSucceedOnlyAtTheDisplaysRateAndDepth)
{
    DEVMODEA dm = RateMode(60);
    EXPECT_EQ(DISP_CHANGE_BADMODE, ChangeDisplaySettingsA(&dm, CDS_TEST)) << "the rate is not known";
    PlatformTest_SetDesktopRefreshRate(75);
    // A known but different rate is refused as well, both when only testing the mode and when
    // really switching to it.
    EXPECT_EQ(DISP_CHANGE_BADMODE, ChangeDisplaySettingsA(&dm, CDS_TEST));
    EXPECT_EQ(DISP_CHANGE_BADMODE, ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN));
    PlatformTest_SetDesktopRefreshRate(60);
    EXPECT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsA(&dm, CDS_TEST));
    EXPECT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN));
    // A null mode with no flags asks for the desktop's own settings back, so there is no rate to
    // compare.
    EXPECT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsA(nullptr, 0));

    // The rate still matches at 60, so this refusal comes from the depth alone; the same request
    // passes once the desktop is set to 16 bits.
    dm.dmFields |= DM_BITSPERPEL;
    dm.dmBitsPerPel = 16;
    EXPECT_EQ(DISP_CHANGE_BADMODE, ChangeDisplaySettingsA(&dm, CDS_TEST));
    PlatformTest_SetDesktopDepth(16);
    EXPECT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsA(&dm, CDS_TEST));
    EXPECT_EQ(DISP_CHANGE_BADFLAGS, ChangeDisplaySettingsA(&dm, 0x100));
    // The mode itself was accepted just above, so the result comes from the structure size, which
    // is too small to reach the fields used.
    dm.dmSize = 40;
    EXPECT_EQ(DISP_CHANGE_BADPARAM, ChangeDisplaySettingsA(&dm, CDS_TEST));
}

TEST_F(cTestControlsTest, AdapterModeReportsTheDesktopRateAndDepth)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    D3DDISPLAYMODE mode{};
    // Both controls are set after the interface was created, so the mode is read at the time of
    // the call and not kept from creation.
    PlatformTest_SetDesktopRefreshRate(75);
    PlatformTest_SetDesktopDepth(16);
    ASSERT_EQ(D3D_OK, d3d->GetAdapterDisplayMode(0, &mode));
    EXPECT_EQ(75u, mode.RefreshRate);
    EXPECT_EQ(D3DFMT_R5G6B5, mode.Format);
    d3d->Release();

    HDC screen = GetDC(nullptr);
    EXPECT_EQ(16, GetDeviceCaps(screen, BITSPIXEL));
    ReleaseDC(nullptr, screen);
}

TEST_F(cTestControlsTest, CapsOverrideAndFailingCreate)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    D3DCAPS9 caps{};
    // The arguments are the texture caps, the largest width and height, then Caps2 and Caps3.
    // Width and height differ so that a swap would show.
    PlatformTest_SetD3DCaps(D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY, 256, 128, 0, 0);
    ASSERT_EQ(D3D_OK, d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
    EXPECT_EQ(DWORD(D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY), caps.TextureCaps);
    EXPECT_EQ(256u, caps.MaxTextureWidth);
    EXPECT_EQ(128u, caps.MaxTextureHeight);
    EXPECT_EQ(0u, caps.Caps2);
    EXPECT_EQ(0u, caps.Caps3);
    PlatformTest_ResetD3DCaps();
    ASSERT_EQ(D3D_OK, d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
    EXPECT_EQ(DWORD(D3DCAPS2_DYNAMICTEXTURES), caps.Caps2);
    d3d->Release();

    // This is a switch and not a count: creation keeps failing until it is turned off again.
    PlatformTest_FailDirect3DCreate9(TRUE);
    EXPECT_EQ(nullptr, Direct3DCreate9(D3D_SDK_VERSION));
    PlatformTest_FailDirect3DCreate9(FALSE);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    EXPECT_NE(nullptr, d3d);
    d3d->Release();
}

TEST_F(cTestControlsTest, CallsFailAfterTheSkippedOnesAndThenRecover)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    IDirect3DDevice9* dev = nullptr;
    // The handle is just a number; no window is created for it in this test.
    HWND hWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x6801));
    ASSERT_EQ(D3D_OK,
              d3d->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev));

    // The two numbers are how many calls to let through and how many to fail after that. With 1
    // and 1, the first BeginScene succeeds, the second fails and the third succeeds. The failed
    // one opens no scene, so it gets no EndScene.
    PlatformTest_FailCalls(PLATFORMTEST_D3D_BEGINSCENE, 1, 1);
    EXPECT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_EQ(D3D_OK, dev->EndScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->BeginScene());
    EXPECT_EQ(D3D_OK, dev->BeginScene());
    EXPECT_EQ(D3D_OK, dev->EndScene());

    IDirect3DVertexBuffer9* vb = nullptr;
    PlatformTest_FailCalls(PLATFORMTEST_D3D_CREATEVERTEXBUFFER, 0, 1);
    EXPECT_EQ(D3DERR_INVALIDCALL,
              dev->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr));
    EXPECT_EQ(nullptr, vb);
    ASSERT_EQ(D3D_OK, dev->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr));
    void* p = nullptr;
    PlatformTest_FailCalls(PLATFORMTEST_D3D_BUFFER_LOCK, 0, 1);
    EXPECT_EQ(D3DERR_INVALIDCALL, vb->Lock(0, 112, &p, 0));
    ASSERT_EQ(D3D_OK, vb->Lock(0, 112, &p, 0));
    vb->Unlock();

    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    // With 0 and 2, failing starts at once and lasts for two calls; the third goes through.
    PlatformTest_FailCalls(PLATFORMTEST_D3D_SETRENDERTARGET, 0, 2);
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetRenderTarget(0, back));
    EXPECT_EQ(D3DERR_INVALIDCALL, dev->SetRenderTarget(0, back));
    EXPECT_EQ(D3D_OK, dev->SetRenderTarget(0, back));
    D3DLOCKED_RECT lr{};
    PlatformTest_FailCalls(PLATFORMTEST_D3D_LOCKRECT, 0, 1);
    EXPECT_EQ(D3DERR_INVALIDCALL, back->LockRect(&lr, nullptr, 0));
    ASSERT_EQ(D3D_OK, back->LockRect(&lr, nullptr, 0));
    back->UnlockRect();
    // The failed calls are counted too: two refused and one accepted make 3.
    EXPECT_GE(PlatformTest_CallCount(PLATFORMTEST_D3D_SETRENDERTARGET), 3u);

    back->Release();
    vb->Release();
    dev->Release();
    d3d->Release();
}

} // namespace
