// Times BitBlt SRCCOPY and the masked transparent copy (SRCAND of the mask, then SRCPAINT of the
// picture) of a 640x480 32-bit picture against memcpy of the same bytes. The baseline is measured in
// the same run, interleaved with the blits, so that each ratio compares like with like; each figure is
// the median of several repetitions. Times are the thread's processor time, so that a busy machine
// taking the core away for a while does not count against either side.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

struct cDib
{
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    BYTE* m_pBits = nullptr;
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
    d.m_hBitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    d.m_pBits = static_cast<BYTE*>(bits);
    d.m_hDC = CreateCompatibleDC(nullptr);
    d.m_hOld = SelectObject(d.m_hDC, d.m_hBitmap);
    return d;
}

// <chrono> cannot be built with the code page 932 execution character set (its micro sign), so the
// C clock it is.
double NowMs()
{
    std::timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <class F> double MsPerRun(F f, int runs)
{
    double start = NowMs();
    for (int i = 0; i < runs; ++i)
        f();
    return (NowMs() - start) / runs;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    const int w = 640, h = 480, runs = 100, repetitions = 9;
    cDib src = MakeDib(w, h), mask = MakeDib(w, h), dst = MakeDib(w, h);
    for (int i = 0; i < w * h * 4; ++i)
    {
        src.m_pBits[i] = static_cast<BYTE>(i * 7);
        mask.m_pBits[i] = (i / 4) % 3 ? 0 : 0xFF;
    }
    std::vector<BYTE> a(src.m_pBits, src.m_pBits + w * h * 4), b(w * h * 4);

    auto copy = [&] { std::memcpy(b.data(), a.data(), a.size()); };
    auto blt = [&] { BitBlt(dst.m_hDC, 0, 0, w, h, src.m_hDC, 0, 0, SRCCOPY); };
    auto masked = [&]
    {
        BitBlt(dst.m_hDC, 0, 0, w, h, mask.m_hDC, 0, 0, SRCAND);
        BitBlt(dst.m_hDC, 0, 0, w, h, src.m_hDC, 0, 0, SRCPAINT);
    };
    copy();
    blt();
    masked();
    std::vector<double> copies, blts, maskeds;
    for (int r = 0; r < repetitions; ++r)
    {
        copies.push_back(MsPerRun(copy, runs));
        blts.push_back(MsPerRun(blt, runs));
        maskeds.push_back(MsPerRun(masked, runs));
    }
    double c = Median(copies), s = Median(blts), m = Median(maskeds);
    std::printf("gdi SRCCOPY 640x480x32: %.3f ms, memcpy %.3f ms, ratio %.2fx, goal <=1.3x\n", s, c, s / c);
    std::printf("gdi mask pair 640x480x32: %.3f ms, memcpy %.3f ms, ratio %.2fx, goal <=4x\n", m, c, m / c);

    for (cDib* d : {&src, &mask, &dst})
    {
        SelectObject(d->m_hDC, d->m_hOld);
        DeleteDC(d->m_hDC);
        DeleteObject(d->m_hBitmap);
    }
    return 0;
}
