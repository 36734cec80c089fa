// Times BitBlt SRCCOPY and the masked transparent copy (SRCAND of the mask, then SRCPAINT of the
// picture) of a 640x480 32-bit picture against memcpy of the same bytes, in the same run.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

struct cDib
{
    HDC hdc = nullptr;
    HBITMAP hbm = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
};

cDib MakeDib(int w, int h)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    cDib d;
    void* bits = nullptr;
    d.hbm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    d.bits = static_cast<BYTE*>(bits);
    d.hdc = CreateCompatibleDC(nullptr);
    d.old = SelectObject(d.hdc, d.hbm);
    return d;
}

// <chrono> cannot be built with the code page 932 execution character set (its micro sign), so the
// C clock it is.
double Now()
{
    std::timespec t{};
    std::timespec_get(&t, TIME_UTC);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

template <class F> double MicrosPerRun(F f, int runs)
{
    double start = Now();
    for (int i = 0; i < runs; ++i)
        f();
    return (Now() - start) / runs;
}

} // namespace

int main()
{
    const int w = 640, h = 480, runs = 300;
    cDib src = MakeDib(w, h), mask = MakeDib(w, h), dst = MakeDib(w, h);
    for (int i = 0; i < w * h * 4; ++i)
    {
        src.bits[i] = static_cast<BYTE>(i * 7);
        mask.bits[i] = (i / 4) % 3 ? 0 : 0xFF;
    }
    std::vector<BYTE> a(src.bits, src.bits + w * h * 4), b(w * h * 4);

    double copy = MicrosPerRun([&] { std::memcpy(b.data(), a.data(), a.size()); }, runs);
    double blt = MicrosPerRun([&] { BitBlt(dst.hdc, 0, 0, w, h, src.hdc, 0, 0, SRCCOPY); }, runs);
    double masked = MicrosPerRun(
        [&]
        {
            BitBlt(dst.hdc, 0, 0, w, h, mask.hdc, 0, 0, SRCAND);
            BitBlt(dst.hdc, 0, 0, w, h, src.hdc, 0, 0, SRCPAINT);
        },
        runs);
    std::printf("memcpy of 640x480x4:        %8.1f us\n", copy);
    std::printf("BitBlt SRCCOPY:             %8.1f us  (%.2f x memcpy)\n", blt, blt / copy);
    std::printf("mask SRCAND + SRCPAINT:     %8.1f us  (%.2f x memcpy)\n", masked, masked / copy);

    for (cDib* d : {&src, &mask, &dst})
    {
        SelectObject(d->hdc, d->old);
        DeleteDC(d->hdc);
        DeleteObject(d->hbm);
    }
    return 0;
}
