// The stage view's picture over a 512 x 512 stage with every layer occupied and every graphic type
// in use, scrolled to the middle, against the same view over a 20 x 15 stage and against one copy
// of the 640 x 480 view bitmap; the rectangle pen over the whole 512 x 512 stage (the undo step
// of its layer and 262,144 cells); and one idle step's repaint of the six palette windows, each
// over 1000 entries. Figures are the fastest of a few runs, in milliseconds, with their share of
// the 16.7 ms of a 60-step idle step.
//
// Run: ninja -C build/rel editor_shell_view_bench && build/rel/editor/editor_shell_view_bench
#include "common/window_list.h"
#include "common/wnd_base.h"
#include "editor/shell/map_pens.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/stage_view_paint.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/edit_config.h"
#include "project/stage.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kRuns = 20;
constexpr double kIdleStepMs = 1000.0 / 60.0;

double Milliseconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Best(const std::function<void()>& prepare, const std::function<void()>& fn, int nRuns = kRuns)
{
    std::vector<double> times;
    for (int i = 0; i < nRuns; ++i)
    {
        prepare();
        const double dStart = Milliseconds();
        fn();
        times.push_back(Milliseconds() - dStart);
    }
    return *std::min_element(times.begin(), times.end());
}

void MakeSheets()
{
    for (int i = PIC_BLOCK; i <= PIC_MARK; ++i)
        g_Bitmap[i].Create(512, 480, 32, false);
    g_CharaSpBitmap.Resize(4);
    for (int i = 0; i < 4; ++i)
        g_CharaSpBitmap[i].Create(512, 512, 32, false);
    g_Database.m_vAnimeSet.resize(2);
    g_Database.m_vBmpCharaExc.resize(2);
}

// Every cell of the three layers occupied, the graphic types 0 to 4 in turn, every fifth with its
// overlay.
void FillStage(int nWidth, int nHeight)
{
    g_Stage.SetSize(nWidth, nHeight, 0, 0);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            const size_t i = static_cast<size_t>(g_Stage.CellIndex(x, y));
            const int nType = (x + y) % 5;
            const short sGraphic = static_cast<short>(nType == 4 ? 1 : 1 + (x * 7 + y) % 100);
            cEdBlock& b = g_Stage.m_vBlock[i];
            b.m_sGraphic = sGraphic;
            b.m_cGraphicKind = static_cast<signed char>(nType);
            b.m_cMarkMode = (x % 5 == 0) ? 1 : 0;
            b.m_sMark = 3;
            cEdChara& c = g_Stage.m_vChara[i];
            c.m_sGraphic = sGraphic;
            c.m_cGraphicKind = static_cast<signed char>(nType);
            c.m_sAnimeSet = 1;
            cEdItem& it = g_Stage.m_vItem[i];
            it.m_sGraphic = sGraphic;
            it.m_cGraphicKind = static_cast<signed char>(nType);
        }
}

// A palette of 1000 entries, the graphic types 0 to 4 in turn.
template <class T> void FillPalette(cVector<T>& list)
{
    list.resize(1000);
    for (size_t i = 1; i < list.size(); ++i)
    {
        const int nType = static_cast<int>(i % 5);
        list[i].m_sGraphic = static_cast<short>(nType == 4 ? 1 : 1 + i % 100);
        list[i].m_cGraphicKind = static_cast<signed char>(nType);
    }
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The editor's idle step 8 over the six palette windows that its stage editor window lays out,
// made in a scratch folder (the windows store their placement in the editor settings when they
// close).
double PaletteRepaint(int& nRowsShown)
{
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    const fs::path scratch =
        fs::temp_directory_path() / ("mg_view_bench_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(scratch / "e_data");
    fs::current_path(scratch);
    g_EditConfig.SetDefault();
    FillPalette(g_CommonPalette.m_vBlock);
    FillPalette(g_CommonPalette.m_vChara);
    FillPalette(g_CommonPalette.m_vItem);
    FillPalette(g_Stage.m_vBlockPalette);
    FillPalette(g_Stage.m_vCharaPalette);
    FillPalette(g_Stage.m_vItemPalette);
    for (cEdChara& c : g_CommonPalette.m_vChara)
        c.m_sAnimeSet = 1;
    for (cEdChara& c : g_Stage.m_vCharaPalette)
        c.m_sAnimeSet = 1;
    g_StageDoc.m_bOpen = 1;
    g_StageDoc.m_nPaletteMode = 0;

    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgViewBenchParent";
    RegisterClassA(&wc);
    cTopWnd parent;
    parent.m_hWnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr,
                                    nullptr, nullptr, nullptr);
    cWindowList list;
    double dBest = -1;
    {
        cStageEditWnd wnd(104, &parent, 1, &list);
        wnd.CreateModeless(0, true);
        g_pMainWnd = &wnd;
        wnd.Layout();
        PumpMessages();
        int nMade = 0;
        for (cDlg* p : wnd.m_pPaletteWnd)
            nMade += p && p->m_hWnd;
        nRowsShown = 0;
        for (cDlg* p : wnd.m_pPaletteWnd)
            nRowsShown += p ? (p->m_rcView.bottom + 31) / 32 : 0;
        if (nMade == cStageEditWnd::PAL_COUNT)
        {
            static constexpr int kOrder[] = {cStageEditWnd::PAL_STAGE_BLOCK, cStageEditWnd::PAL_COMMON_BLOCK,
                                             cStageEditWnd::PAL_STAGE_CHARA, cStageEditWnd::PAL_COMMON_CHARA,
                                             cStageEditWnd::PAL_STAGE_ITEM,  cStageEditWnd::PAL_COMMON_ITEM};
            dBest = Best([] {},
                         [&]
                         {
                             for (int nSlot : kOrder)
                                 wnd.m_pPaletteWnd[nSlot]->OnPaint();
                         });
        }
        for (cDlg*& p : wnd.m_pPaletteWnd)
        {
            delete p;
            p = nullptr;
        }
        g_pMainWnd = nullptr;
    }
    DestroyWindow(parent.m_hWnd);
    PumpMessages();
    fs::current_path(old);
    std::error_code error;
    fs::remove_all(scratch, error);
    return dBest;
}

} // namespace

int main()
{
    MakeSheets();
    cBitmap view, copy;
    view.Create(640, 480, 32, false);
    copy.Create(640, 480, 32, false);
    g_StageDoc.m_bOpen = 1;

    FillStage(512, 512);
    const double dLarge = Best([] {}, [&] { DrawStageView(view, 246, 248, false); });
    FillStage(20, 15);
    const double dSmall = Best([] {}, [&] { DrawStageView(view, 0, 0, false); });
    const double dBlit = Best([] {}, [&] { copy.Blt(0, 0, 640, 480, view, 0, 0, true); });

    FillStage(512, 512);
    g_Stage.m_nUndoSteps = 3;
    g_StageDoc.InitUndo(3, g_Stage.m_nPitch, g_Stage.m_nHeight, 0xFFFFFFFFu);
    g_StageDoc.m_nPaletteMode = 0;
    g_StageDoc.m_nPenW = 2;
    g_StageDoc.m_nPenH = 2;
    g_StageDoc.m_vPenBlocks.assign(4, cEdBlock());
    for (int i = 0; i < 4; ++i)
        g_StageDoc.m_vPenBlocks[static_cast<size_t>(i)].m_sGraphic = static_cast<short>(10 + i);
    const double dRect =
        Best([] {},
             []
             {
                 g_StageDoc.PushSnapshot(LAYER_BLOCK, g_StageDoc.m_vUndoBlocks, g_StageDoc.m_vUndoCharas,
                                         g_StageDoc.m_vUndoItems, g_Stage.m_vBlock, g_Stage.m_vChara,
                                         g_Stage.m_vItem, g_StageDoc.m_nUndoCount, g_StageDoc.m_vUndoFlags);
                 mappen::Rect(g_Stage, g_StageDoc, false, 0, 0, 511, 511);
             },
             5);

    std::printf("view of 512 x 512, middle:   %8.3f ms  (%5.1f%% of an idle step)\n", dLarge,
                100.0 * dLarge / kIdleStepMs);
    std::printf("view of 20 x 15:             %8.3f ms  (ratio large / small %.2f)\n", dSmall,
                dLarge / dSmall);
    std::printf("one copy of the view bitmap: %8.3f ms  (ratio view / copy %.1f)\n", dBlit, dLarge / dBlit);
    std::printf("rectangle over 512 x 512:    %8.3f ms  (%5.1f idle steps)\n", dRect, dRect / kIdleStepMs);

    FillStage(20, 15);
    int nRows = 0;
    const double dPalettes = PaletteRepaint(nRows);
    if (dPalettes < 0)
    {
        std::printf("six palette windows:         not made\n");
        return 1;
    }
    std::printf("six palettes of 1000 each:   %8.3f ms  (%5.1f%% of an idle step; %d rows of 8 shown)\n",
                dPalettes, 100.0 * dPalettes / kIdleStepMs, nRows);
    return 0;
}
