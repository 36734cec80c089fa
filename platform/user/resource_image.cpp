// Icons and bitmaps from resources. A bitmap resource is a packed DIB; an icon is a group resource
// (RT_GROUP_ICON: a directory of pictures by size and depth) whose pictures are RT_ICON resources,
// each a DIB of twice its height: the colour rows, then a one-bit AND mask.
#include "user/resource_image.h"

#include "gdi/gdi_surface.h"
#include "kernel/handle_table.h"
#include "user/resource_set.h"

#include <cstring>
#include <map>
#include <mutex>
#include <memory>
#include <tuple>

namespace plat
{
namespace
{

// Turns icon and bitmap resources into handles the rest of the platform can use. LoadIconA,
// LoadBitmapA and ResourceImageLoader all end in LoadIconResource or LoadBitmapResource, which
// find the resource entry and decode its bytes. Icon pixels become an object owned by the one
// table behind Icons(), and GetIconPixels later copies them out by handle. That table and its
// cache of shared icons are used under its lock, while decoding runs outside it. Bitmaps are not
// recorded here: the caller gets a plain HBITMAP of its own.
struct cIconObject
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint32_t> m_vArgb;
    // Set for icons that are also in m_Shared; DestroyIcon leaves these in place, so a cached
    // handle stays valid.
    bool m_bShared = false;
};

// Icon handles are values of their own, never reused within a run, so that an icon kept after
// DestroyIcon is refused rather than taken for a newer one.
struct cIconTable
{
    // Guards both maps below.
    std::mutex m_Lock;
    cHandleMap<HICON, std::unique_ptr<cIconObject>> m_Icons{cHandleSpace{0x49430000, 4}};
    // The key holds the requested size, not the size of the picture chosen, so one icon asked for
    // at 32 and at 48 gets two handles.
    std::map<std::tuple<const void*, int, int>, HICON> m_Shared; // (resource entry, cx, cy)
};

// Allocated once and never deleted, so icon calls made while static objects are being destroyed at
// exit still find a live table.
cIconTable& Icons()
{
    static cIconTable* p = new cIconTable;
    return *p;
}

#pragma pack(push, 2)
// Mirrors the bytes of the resource. Without the packing of 2 the DWORD member would pad the
// struct to 16 bytes, and each entry after the first would be read from the wrong offset.
struct cGroupIconEntry
{
    BYTE m_bWidth; // 0 means 256
    BYTE m_bHeight;
    BYTE m_bColorCount;
    BYTE m_bReserved;
    WORD m_wPlanes;
    WORD m_wBitCount;
    DWORD m_dwBytesInRes;
    WORD m_nId;
};
#pragma pack(pop)
static_assert(sizeof(cGroupIconEntry) == 14, "group icon directory entry");

// The picture of one RT_ICON resource; false when it is damaged or of a form not read here (PNG).
bool DecodeIconPicture(const BYTE* p, size_t n, cIconObject& out)
{
    BITMAPINFOHEADER bih;
    if (n < sizeof bih)
        return false;
    std::memcpy(&bih, p, sizeof bih);
    // The limits also keep the size arithmetic below small. The height counts colour rows and mask
    // rows together, so it must be even and may reach twice the width's limit.
    if (bih.biSize < sizeof bih || bih.biSize > n || bih.biWidth <= 0 || bih.biWidth > 1024 ||
        bih.biHeight <= 0 || bih.biHeight > 2048 || (bih.biHeight & 1) || bih.biCompression != BI_RGB)
        return false;
    const int w = bih.biWidth, h = bih.biHeight / 2, bpp = bih.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    // A zero biClrUsed means a full palette up to 8 bits per pixel (16 entries for 4) and none
    // above that.
    const size_t colors = bih.biClrUsed ? bih.biClrUsed : (bpp <= 8 ? size_t(1) << bpp : 0);
    if (colors > 256)
        return false;
    // Rows are padded to whole 32-bit words: a 4-bit picture 32 wide takes 16 bytes per colour row
    // and 4 per mask row.
    const size_t xorRow = ((size_t(w) * bpp + 31) / 32) * 4;
    const size_t andRow = ((size_t(w) + 31) / 32) * 4;
    const size_t xorAt = bih.biSize + colors * 4;
    const size_t andAt = xorAt + xorRow * h;
    if (andAt > n)
        return false;
    // A missing or cut-off mask is not an error; the picture is then treated as having no
    // transparent pixels from a mask.
    const bool bHasMask = andAt + andRow * h <= n;

    // The colour part as a packed DIB of its own height, for the drawing layer to decode.
    std::vector<BYTE> dib(p, p + andAt);
    BITMAPINFOHEADER half = bih;
    // The halved height hides the mask rows from the bitmap decoder. The header is cut to its
    // basic 40 bytes, so the surplus of a longer one is erased below to let the palette follow it
    // directly.
    half.biSize = sizeof half;
    half.biHeight = h;
    half.biSizeImage = 0;
    std::memcpy(dib.data(), &half, sizeof half);
    if (bih.biSize > sizeof bih)
        dib.erase(dib.begin() + sizeof bih, dib.begin() + bih.biSize);
    HBITMAP hbm = CreateBitmapFromPackedDib(dib.data(), dib.size(), true);
    cPixelSurface s;
    if (!hbm || !GetBitmapSurface(hbm, s))
    {
        if (hbm)
            DeleteObject(hbm);
        return false;
    }
    out.m_nWidth = w;
    out.m_nHeight = h;
    out.m_vArgb.assign(size_t(w) * h, 0);
    bool bAnyAlpha = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const DWORD v = ReadPixel(s, x, y);
            const COLORREF c = PixelToColor(s, v);
            // Only 32-bit pictures can carry alpha. If every alpha byte is zero the picture counts
            // as having none, and the mask decides instead.
            uint32_t a = bpp == 32 ? (v >> 24) & 0xFF : 0;
            bAnyAlpha |= a != 0;
            out.m_vArgb[size_t(y) * w + x] =
                (a << 24) | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        }
    DeleteObject(hbm);
    if (!bAnyAlpha)
        for (int y = 0; y < h; ++y)
        {
            // The mask is stored bottom-up like the colours; a set bit lets the background through.
            const BYTE* row = p + andAt + andRow * size_t(h - 1 - y);
            for (int x = 0; x < w; ++x)
            {
                // The leftmost pixel is the highest bit: x = 10 tests 0x20 in byte 1.
                const bool bClear = bHasMask && (row[x / 8] & (0x80 >> (x % 8)));
                if (!bClear)
                    out.m_vArgb[size_t(y) * w + x] |= 0xFF000000u;
            }
        }
    return true;
}

// Returns the cached handle for a shared request already met; otherwise picks one directory entry,
// decodes its picture and adds it to the table. The picture keeps its stored size, which may
// differ from cx and cy, as nothing is scaled here.
HICON LoadIconResource(HINSTANCE hInst, LPCSTR lpName, int cx, int cy, bool bShared)
{
    cResId groupType, name;
    groupType.m_nId = 14; // RT_GROUP_ICON
    if (!lpName || !ResIdFromArg(lpName, name))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const cResEntry* group = FindResEntry(hInst, groupType, name);
    if (!group)
        return nullptr;
    cIconTable& t = Icons();
    const auto key = std::make_tuple(static_cast<const void*>(group), cx, cy);
    if (bShared)
    {
        std::lock_guard<std::mutex> guard(t.m_Lock);
        auto it = t.m_Shared.find(key);
        if (it != t.m_Shared.end())
            return it->second;
    }
    WORD count = 0;
    if (group->m_cbData < 6)
    {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    std::memcpy(&count, group->m_pData + 4, 2);
    // Two entries need 6 + 2 * 14 = 34 bytes. Refusing an empty directory also guarantees that the
    // loop below sets best.
    if (count == 0 || 6 + size_t(count) * sizeof(cGroupIconEntry) > group->m_cbData)
    {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // The closest size first, then the deepest colours.
    int best = -1;
    long bestScore = 0;
    for (int i = 0; i < count; ++i)
    {
        cGroupIconEntry e;
        std::memcpy(&e, group->m_pData + 6 + size_t(i) * sizeof e, sizeof e);
        const int w = e.m_bWidth ? e.m_bWidth : 256, h = e.m_bHeight ? e.m_bHeight : 256;
        // For a 32x32 request, a 32x32 picture scores -4 at 4 bits and -8 at 8 bits, so the deeper
        // wins; a 48x48 one at 32 bits scores 31968. On a tie the earlier entry stays.
        const long score = (std::labs(long(w) - cx) + std::labs(long(h) - cy)) * 1000 - e.m_wBitCount;
        if (best < 0 || score < bestScore)
        {
            best = i;
            bestScore = score;
        }
    }
    cGroupIconEntry chosen;
    std::memcpy(&chosen, group->m_pData + 6 + size_t(best) * sizeof chosen, sizeof chosen);
    cResId iconType, iconName;
    iconType.m_nId = 3; // RT_ICON
    iconName.m_nId = chosen.m_nId;
    const cResEntry* picture = FindResEntry(hInst, iconType, iconName);
    auto icon = std::make_unique<cIconObject>();
    if (!picture || !DecodeIconPicture(picture->m_pData, picture->m_cbData, *icon))
    {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    icon->m_bShared = bShared;
    std::lock_guard<std::mutex> guard(t.m_Lock);
    const HICON hIcon = t.m_Icons.Add(std::move(icon));
    if (bShared)
        t.m_Shared[key] = hIcon;
    return hIcon;
}

// Zero for both cx and cy keeps the bitmap's own size. A single zero keeps just that dimension,
// without preserving proportions: a 32x16 bitmap asked for with cx 64 and cy 0 becomes 64x16.
HBITMAP LoadBitmapResource(HINSTANCE hInst, LPCSTR lpName, int cx, int cy, bool bDibSection)
{
    cResId type, name;
    type.m_nId = 2; // RT_BITMAP
    if (!lpName || !ResIdFromArg(lpName, name))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const cResEntry* e = FindResEntry(hInst, type, name);
    if (!e)
        return nullptr;
    HBITMAP hbm = CreateBitmapFromPackedDib(e->m_pData, e->m_cbData, bDibSection || cx || cy);
    if (!hbm)
    {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    BITMAP bm;
    if ((!cx && !cy) || !GetObjectA(hbm, sizeof bm, &bm) || (bm.bmWidth == cx && bm.bmHeight == cy))
        return hbm;
    // Scaled as LoadImageA scales files: into a bitmap of the asked size.
    const int w = cx ? cx : bm.bmWidth, h = cy ? cy : bm.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the rows top-down.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP scaled = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, hbm), oldDst = SelectObject(dst, scaled);
    StretchBlt(dst, 0, 0, w, h, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // Both bitmaps must leave their contexts first: a selected bitmap cannot be deleted, and the
    // caller could not select the scaled one into a context of its own.
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(hbm);
    return scaled;
}

// The entry point handed to SetImageLoader. Icons fall back to 32 for a zero dimension or
// LR_DEFAULTSIZE, whereas bitmaps take zero as their own size.
HANDLE ResourceImageLoader(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    switch (type)
    {
        case IMAGE_BITMAP:
            return LoadBitmapResource(hInst, name, cx, cy, (fuLoad & LR_CREATEDIBSECTION) != 0);
        case IMAGE_ICON:
            if ((fuLoad & LR_DEFAULTSIZE) || cx == 0)
                cx = 32;
            if ((fuLoad & LR_DEFAULTSIZE) || cy == 0)
                cy = 32;
            return LoadIconResource(hInst, name, cx, cy, (fuLoad & LR_SHARED) != 0);
        default:
            SetLastError(ERROR_NOT_SUPPORTED); // no cursor resources in this system
            return nullptr;
    }
}

} // namespace

void RegisterResourceImageLoader()
{
    SetImageLoader(&ResourceImageLoader);
}

// Copies the pixels while holding the lock, since a DestroyIcon on another thread could free the
// icon right after. The outputs are untouched when it returns false.
bool GetIconPixels(HICON hIcon, int& nWidth, int& nHeight, std::vector<uint32_t>& argb)
{
    cIconTable& t = Icons();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    const std::unique_ptr<cIconObject>* pp = t.m_Icons.Find(hIcon);
    if (!pp)
        return false;
    const cIconObject* icon = pp->get();
    nWidth = icon->m_nWidth;
    nHeight = icon->m_nHeight;
    argb = icon->m_vArgb;
    return true;
}

} // namespace plat

// Loads as shared, so repeated calls for the same icon return the same handle.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    // A null instance asks for the system's own icons, which this system never uses.
    if (!hInstance)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    plat::RegisterResourceImageLoader();
    return plat::LoadIconResource(hInstance, lpIconName, 32, 32, true);
}

HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    if (!hInstance)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    plat::RegisterResourceImageLoader();
    return plat::LoadBitmapResource(hInstance, lpBitmapName, 0, 0, false);
}

BOOL DestroyIcon(HICON hIcon)
{
    plat::cIconTable& t = plat::Icons();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    const std::unique_ptr<plat::cIconObject>* pp = t.m_Icons.Find(hIcon);
    if (!pp)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Reported as success although nothing is freed, because m_Shared will hand this handle out
    // again.
    if ((*pp)->m_bShared)
        return TRUE;
    t.m_Icons.Remove(hIcon);
    return TRUE;
}
