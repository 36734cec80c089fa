// D3DX fonts and sprites. A font lays its text out and renders it with the layer's GDI text
// (white on black into a scratch buffer, whose grey levels are the glyphs' coverage), then puts
// the coverage in the text's colour onto the device's render target, through a sprite when one is
// open. The scratch buffer and its device context are the font's device resources: OnLostDevice
// frees them and the next drawing (or OnResetDevice) makes them again.
#include "dx/d3d9_internal.h"
#include "dx/d3d9_span.h"
#include "dx/dx_test_controls.h"

#include "gdi/gdi_surface.h"

#include <d3dx9.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace plat
{

namespace
{

// A piece of text ready to draw: coverage 0 to 255 over a rectangle of the target.
struct cTextPiece
{
    // In target pixels, right and bottom exclusive. It was clipped to the target current when the
    // text was laid out; a queued piece may meet another target in End, so drawing clips again.
    RECT m_rc{};
    // One byte per pixel, row after row, with the width of m_rc as the stride and no padding.
    std::vector<BYTE> m_vCoverage;
    D3DCOLOR m_nColor = 0;
};

// Puts the text's colour onto the target, by its coverage times its alpha: blended over the
// target, or written where the glyphs are when not blending.
// The text's colour over a stored pixel of format F (0xAARRGGBB in and out).
template <ePixFormat F> DWORD TextPixel(DWORD old, DWORD a, DWORD rgb, bool bBlend)
{
    DWORD out = a << 24 | rgb;
    if (bBlend)
    {
        // The stored pixel is passed widened to a DWORD. For the 16-bit formats LoadArgb reads its
        // low half, which comes first in memory on a little-endian machine.
        DWORD d = LoadArgb<F>(reinterpret_cast<const BYTE*>(&old), 0), ia = 255 - a;
        out = 0;
        for (int sh = 0; sh < 24; sh += 8)
            out |= std::min<DWORD>(Mul8((rgb >> sh) & 255, a) + Mul8((d >> sh) & 255, ia), 255) << sh;
        // Alpha goes through the same blend as the colours: a = 128 over an opaque pixel gives
        // Mul8(128, 128) + Mul8(255, 127) = 64 + 127 = 191.
        out |= std::min<DWORD>(Mul8(a, a) + Mul8(d >> 24, ia), 255) << 24;
    }
    return out;
}

// The format is a template parameter, so the conversions are chosen at compile time and the pixel
// loop holds no switch.
template <ePixFormat F> void DrawPieceT(cPixels& t, const cTextPiece& p, bool bBlend)
{
    using tRaw = decltype(PackArgb<F>(0));
    const LONG w = p.m_rc.right - p.m_rc.left;
    const DWORD ca = p.m_nColor >> 24, rgb = p.m_nColor & 0xFFFFFF;
    for (LONG y = std::max<LONG>(p.m_rc.top, 0); y < std::min(p.m_rc.bottom, t.m_nHeight); ++y)
    {
        tRaw* row = reinterpret_cast<tRaw*>(t.Row(y));
        // Rows are counted from the piece's own top, so a part above the target is skipped: with
        // top = -3 the first row drawn is y = 0, which reads coverage row 3.
        const BYTE* cov = p.m_vCoverage.data() + static_cast<size_t>(y - p.m_rc.top) * w;
        for (LONG x = std::max<LONG>(p.m_rc.left, 0); x < std::min(p.m_rc.right, t.m_nWidth); ++x)
        {
            const DWORD c = cov[x - p.m_rc.left];
            // Needed above all when not blending: the pixel would otherwise be overwritten with
            // the text's colour at alpha 0, and the whole rectangle would show instead of the
            // glyphs.
            if (c == 0)
                continue;
            row[x] = PackArgb<F>(TextPixel<F>(row[x], Mul8(ca, c), rgb, bBlend));
        }
    }
}

// Picks the loop for the target's format once per piece. A target in a format not listed here is
// left as it is.
void DrawPiece(cPixels& t, const cTextPiece& p, bool bBlend)
{
    switch (t.m_eFormat)
    {
        case ePixFormat::X8R8G8B8:
            return DrawPieceT<ePixFormat::X8R8G8B8>(t, p, bBlend);
        case ePixFormat::A8R8G8B8:
            return DrawPieceT<ePixFormat::A8R8G8B8>(t, p, bBlend);
        case ePixFormat::R5G6B5:
            return DrawPieceT<ePixFormat::R5G6B5>(t, p, bBlend);
        case ePixFormat::X1R5G5B5:
            return DrawPieceT<ePixFormat::X1R5G5B5>(t, p, bBlend);
        case ePixFormat::A1R5G5B5:
            return DrawPieceT<ePixFormat::A1R5G5B5>(t, p, bBlend);
        default:
            return;
    }
}

// The pixels behind the font's scratch device context. PrepareScratch resizes m_vPixels while the
// context lives, which can move the storage, so a pointer taken from Describe must not be kept
// across that call.
class cScratchTarget final : public cDcTarget
{
public:
    std::vector<DWORD> m_vPixels;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    bool Describe(cPixelSurface& out) override
    {
        if (m_vPixels.empty())
            return false;
        out.m_pTop = reinterpret_cast<BYTE*>(m_vPixels.data());
        out.m_nPitch = m_nWidth * 4;
        out.m_nWidth = m_nWidth;
        out.m_nHeight = m_nHeight;
        out.m_nBitCount = 32;
        out.m_dwRedMask = 0xFF0000;
        out.m_dwGreenMask = 0xFF00;
        out.m_dwBlueMask = 0xFF;
        out.m_pColors = nullptr;
        out.m_nColors = 0;
        return true;
    }
};

// A queue of text pieces between Begin and End. Fonts add to it while it is open, and nothing
// reaches the target until End draws the pieces in the order they were queued, so later text lies
// over earlier text.
class cD3DXSprite final : public ID3DXSprite
{
public:
    explicit cD3DXSprite(cD3DDevice* pDevice) : m_pDevice(pDevice) { m_pDevice->AddRef(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryOne(this, IID_IUnknown, riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_Ref.Add(); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        cDxCall call;
        ULONG n = m_Ref.Sub();
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE Begin(DWORD Flags) override
    {
        cDxCall call;
        // A second Begin without End, a call outside a scene and flags other than these two are
        // refused. D3DXSPRITE_SORT_TEXTURE is accepted but changes nothing, as End tests only the
        // blending flag.
        if (m_bBegun || !m_pDevice->InScene() ||
            (Flags & ~DWORD(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE)))
            return D3DERR_INVALIDCALL;
        m_bBegun = true;
        m_dwFlags = Flags;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE End() override
    {
        cDxCall call;
        if (!m_bBegun)
            return D3DERR_INVALIDCALL;
        m_bBegun = false;
        // The target is looked up here and not when the text was queued, so the pieces land on
        // whatever is the current target at End. Without a target, or on a lost device, they are
        // dropped and the call still succeeds.
        cD3DSurface* target = m_pDevice->CurrentTarget();
        if (target && !m_pDevice->IsLost())
            for (const cTextPiece& p : m_Pieces)
                DrawPiece(target->Pixels(), p, (m_dwFlags & D3DXSPRITE_ALPHABLEND) != 0);
        m_Pieces.clear();
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE OnLostDevice() override
    {
        cDxCall call;
        // What was queued for the lost device is dropped, and the sprite is closed.
        m_Pieces.clear();
        // clear() keeps the vector's capacity; this asks for that memory to be given back too.
        m_Pieces.shrink_to_fit();
        m_bBegun = false;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override
    {
        cDxCall call;
        m_Pieces.reserve(16);
        return D3D_OK;
    }

    bool IsOpen() const { return m_bBegun; }
    void Queue(cTextPiece&& p) { m_Pieces.push_back(std::move(p)); }

private:
    // Private, so that the object can only end through Release; it gives back the device reference
    // the constructor took.
    ~cD3DXSprite() { m_pDevice->Release(); }
    cRefCount m_Ref;
    cD3DDevice* m_pDevice;
    bool m_bBegun = false;
    DWORD m_dwFlags = 0;
    std::vector<cTextPiece> m_Pieces;
};

// Holds two device contexts with the same font: m_hMeasure lives as long as the font and serves
// measuring, m_hScratch is made on demand and renders. Text can therefore be measured even after
// OnLostDevice has freed the scratch.
class cD3DXFont final : public ID3DXFont
{
public:
    cD3DXFont(cD3DDevice* pDevice, const D3DXFONT_DESCA& d) : m_pDevice(pDevice)
    {
        m_pDevice->AddRef();
        LOGFONTA lf{};
        lf.lfHeight = d.Height;
        lf.lfWidth = static_cast<LONG>(d.Width);
        lf.lfWeight = static_cast<LONG>(d.Weight);
        lf.lfItalic = d.Italic ? 1 : 0;
        lf.lfCharSet = d.CharSet;
        lf.lfOutPrecision = d.OutputPrecision;
        // The helper's text is smoothed unless one-colour glyphs are asked for.
        lf.lfQuality = d.Quality == DEFAULT_QUALITY ? ANTIALIASED_QUALITY : d.Quality;
        lf.lfPitchAndFamily = d.PitchAndFamily;
        std::memcpy(lf.lfFaceName, d.FaceName, sizeof lf.lfFaceName);
        // The copy takes the whole array, which need not contain a terminator, so the last
        // character is forced to zero.
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
        m_hFont = CreateFontIndirectA(&lf);
        m_hMeasure = CreateCompatibleDC(nullptr);
        if (m_hMeasure && m_hFont)
            SelectObject(m_hMeasure, m_hFont);
    }

    bool IsValid() const { return m_hFont && m_hMeasure; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryOne(this, IID_IUnknown, riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_Ref.Add(); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        cDxCall call;
        ULONG n = m_Ref.Sub();
        if (n == 0)
            delete this;
        return n;
    }

    // Measures the text, works out which target pixels it may touch, renders that box into the
    // scratch, trims it to the glyphs and then queues or draws the piece. Returns the text's
    // height, or 0 on failure or for an empty string.
    INT STDMETHODCALLTYPE DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, LPRECT pRect,
                                    DWORD Format, D3DCOLOR Color) override
    {
        cDxCall call;
        if (!pString || !pRect || !IsValid())
            return 0;
        if (Count < 0)
            Count = static_cast<INT>(std::strlen(pString));
        if (Count == 0)
            return 0;
        // Measuring only: the caller's rectangle receives the extent, and no target or scratch is
        // needed.
        if (Format & DT_CALCRECT)
            return ::DrawTextA(m_hMeasure, pString, Count, pRect, Format);
        // Measured on a copy, so that the caller's rectangle stays unchanged when the text is
        // drawn.
        RECT calc = *pRect;
        int height = ::DrawTextA(m_hMeasure, pString, Count, &calc, Format | DT_CALCRECT);
        cD3DSurface* target = m_pDevice->CurrentTarget();
        if (!target)
            return 0;
        const cPixels& tp = target->Pixels();
        // Where the glyphs can land: the rectangle, or without clipping the text's extent around it
        // (alignment may put it on either side), with a margin for overhanging glyphs.
        LONG tw = calc.right - calc.left, th = calc.bottom - calc.top;
        RECT box = *pRect;
        // For a rectangle (100, 50)-(200, 70) and text 60 wide and 20 high, the box is (20,
        // 10)-(280, 110). The std::max calls keep it sensible for a rectangle whose right or
        // bottom lies before its left or top.
        if (Format & DT_NOCLIP)
            box = RECT{pRect->left - tw - th, pRect->top - 2 * th,
                       std::max(pRect->right, pRect->left) + tw + th,
                       std::max(pRect->bottom, pRect->top) + 2 * th};
        // Clipping to the target also limits the scratch to the target's size, however large the
        // rectangle is. Text wholly outside is no failure: its height is still returned.
        box.left = std::max<LONG>(box.left, 0);
        box.top = std::max<LONG>(box.top, 0);
        box.right = std::min(box.right, tp.m_nWidth);
        box.bottom = std::min(box.bottom, tp.m_nHeight);
        if (box.right <= box.left || box.bottom <= box.top)
            return height;
        if (!PrepareScratch(box.right - box.left, box.bottom - box.top))
            return 0;
        // Shifts the drawing so that target coordinates can be used as they are: with box.left =
        // 20, text at target column 100 falls in scratch column 80. The offset is added back when
        // the piece's rectangle is made.
        SetTargetDCView(m_hScratch, POINT{-box.left, -box.top}, nullptr);
        RECT rc = *pRect;
        ::DrawTextA(m_hScratch, pString, Count, &rc, Format);
        // The piece keeps the rows and columns the glyphs cover: the scratch's margins around an
        // unclipped text are most of it, and they would be walked again when the piece is drawn.
        const LONG sw = box.right - box.left, sh = box.bottom - box.top;
        // Taken only after PrepareScratch, whose assign may move the pixels.
        const DWORD* scratch = m_Scratch->m_vPixels.data();
        const auto coverage = [&](LONG x, LONG y)
        { return static_cast<BYTE>((scratch[static_cast<size_t>(y) * sw + x] >> 8) & 0xFF); };
        // The bounds start inside out, so they stay that way if no pixel is covered. Glyphs in
        // columns 12 to 19 end with x0 = 12 and x1 = 20, the right side exclusive.
        LONG x0 = sw, x1 = 0, y0 = sh, y1 = 0;
        for (LONG y = 0; y < sh; ++y)
            for (LONG x = 0; x < sw; ++x)
                if (coverage(x, y))
                {
                    x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                    y0 = std::min(y0, y), y1 = y + 1;
                }
        // Nothing visible, as with a string of spaces: there is no piece to draw, but the text
        // still has a height.
        if (x1 <= x0)
            return height;
        cTextPiece piece;
        piece.m_rc = RECT{box.left + x0, box.top + y0, box.left + x1, box.top + y1};
        piece.m_nColor = Color;
        piece.m_vCoverage.resize(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0));
        for (LONG y = y0; y < y1; ++y)
            for (LONG x = x0; x < x1; ++x)
                piece.m_vCoverage[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)] = coverage(x, y);
        // The cast is unchecked, so the sprite must be one that D3DXCreateSprite of this layer
        // made.
        auto* sprite = static_cast<cD3DXSprite*>(pSprite);
        // An open sprite decides in End whether to blend and whether the device is lost. With no
        // sprite, or one that is not open, the text is drawn at once and always blended.
        if (sprite && sprite->IsOpen())
            sprite->Queue(std::move(piece));
        else if (!m_pDevice->IsLost())
            DrawPiece(target->Pixels(), piece, true);
        return height;
    }

    HRESULT STDMETHODCALLTYPE OnLostDevice() override
    {
        cDxCall call;
        FreeScratch();
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override
    {
        cDxCall call;
        // The smallest scratch is enough to create the context now, so that a failure is reported
        // here and not by the next drawing.
        return PrepareScratch(1, 1) ? D3D_OK : E_OUTOFMEMORY;
    }

private:
    ~cD3DXFont()
    {
        // Both contexts go before the font, because GDI does not delete a font that is still
        // selected into one.
        FreeScratch();
        if (m_hMeasure)
            DeleteDC(m_hMeasure);
        if (m_hFont)
            DeleteObject(m_hFont);
        m_pDevice->Release();
    }

    // Makes the scratch context if there is none, then gives the buffer the asked size and clears
    // it. The clearing is needed on every call, or the coverage of the previous text would be read
    // with the new one.
    bool PrepareScratch(LONG w, LONG h)
    {
        if (!m_hScratch)
        {
            m_Scratch = std::make_shared<cScratchTarget>();
            // One pixel to begin with, since Describe refuses an empty buffer.
            m_Scratch->m_vPixels.assign(1, 0);
            m_Scratch->m_nWidth = m_Scratch->m_nHeight = 1;
            m_hScratch = CreateTargetDC(m_Scratch);
            if (!m_hScratch)
                return false;
            SelectObject(m_hScratch, m_hFont);
            SetTextColor(m_hScratch, RGB(255, 255, 255));
            // With GDI's default opaque white background, the whole text box would be read as
            // covered.
            SetBkMode(m_hScratch, TRANSPARENT);
        }
        m_Scratch->m_nWidth = w;
        m_Scratch->m_nHeight = h;
        m_Scratch->m_vPixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        return true;
    }

    void FreeScratch()
    {
        if (m_hScratch)
            DeleteDC(m_hScratch);
        // Clearing the handle makes a second call harmless and tells PrepareScratch to build the
        // context again.
        m_hScratch = nullptr;
        m_Scratch.reset();
    }

    cRefCount m_Ref;
    cD3DDevice* m_pDevice;
    HFONT m_hFont = nullptr;
    HDC m_hMeasure = nullptr;
    HDC m_hScratch = nullptr;
    std::shared_ptr<cScratchTarget> m_Scratch;
};

} // namespace

} // namespace plat

HRESULT WINAPI D3DXCreateFontIndirectA(IDirect3DDevice9* pDevice, const D3DXFONT_DESCA* pDesc,
                                       ID3DXFont** ppFont)
{
    plat::cDxCall call;
    if (!pDevice || !pDesc || !ppFont)
        return D3DERR_INVALIDCALL;
    if (plat::TestCallFails(PLATFORMTEST_D3DX_CREATEFONT))
    {
        *ppFont = nullptr;
        return E_OUTOFMEMORY;
    }
    auto* f = new plat::cD3DXFont(static_cast<plat::cD3DDevice*>(pDevice), *pDesc);
    if (!f->IsValid())
    {
        // The destructor is private, so a half-made font also goes through Release, which frees
        // what was created and the device reference.
        f->Release();
        *ppFont = nullptr;
        return E_OUTOFMEMORY;
    }
    *ppFont = f;
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite)
{
    plat::cDxCall call;
    if (!pDevice || !ppSprite)
        return D3DERR_INVALIDCALL;
    if (plat::TestCallFails(PLATFORMTEST_D3DX_CREATESPRITE))
    {
        *ppSprite = nullptr;
        return E_OUTOFMEMORY;
    }
    *ppSprite = new plat::cD3DXSprite(static_cast<plat::cD3DDevice*>(pDevice));
    return D3D_OK;
}
