// The undo history on a 512 x 512 stage (pitch 512) with every block cell occupied and a tenth of
// the cells holding characters and items, three steps deep: sizing the history, a push of all three
// layers onto an empty and onto a full stack, an undo and a redo, each against copying the three
// live layers in the same run.
//
// Run: ninja -C build/rel editor_shell_undo_bench && build/rel/editor/editor_shell_undo_bench
#include "editor/shell/stage_doc.h"
#include "project/stage.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

constexpr int kSize = 512;
constexpr int kSteps = 3;
constexpr int kRuns = 5;
// The most a 32-bit memory figure can say; room for three steps of this stage.
constexpr uint64_t kFree = 0xFFFFFFFFu;

double Milliseconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Ms(const std::function<void()>& fn)
{
    const double dStart = Milliseconds();
    fn();
    return Milliseconds() - dStart;
}

// The fastest of kRuns, each after its own preparation.
double Best(const std::function<void()>& prepare, const std::function<void()>& fn)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
    {
        prepare();
        times.push_back(Ms(fn));
    }
    return *std::min_element(times.begin(), times.end());
}

void FillStage()
{
    g_Stage.SetSize(kSize, kSize, 0, 0);
    g_Stage.m_nUndoSteps = kSteps;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const int i = g_Stage.CellIndex(x, y);
            cEdBlock& block = g_Stage.m_vBlock[i];
            block.m_sGraphic = static_cast<short>(1 + (x + y) % 100);
            block.m_cBlockType = 1;
            if ((x + y * kSize) % 10 == 0)
            {
                g_Stage.m_vChara[i].m_sGraphic = 2;
                g_Stage.m_vChara[i].m_nHp = 10;
                g_Stage.m_vItem[i].m_sGraphic = 3;
            }
        }
}

void Push()
{
    cStageDoc& d = g_StageDoc;
    d.PushSnapshot(LAYER_ALL, d.m_vUndoBlocks, d.m_vUndoCharas, d.m_vUndoItems, g_Stage.m_vBlock,
                   g_Stage.m_vChara, g_Stage.m_vItem, d.m_nUndoCount, d.m_vUndoFlags);
    d.m_nRedoCount = 0;
}

} // namespace

int main()
{
    std::printf("cells %d x %d, history %d steps; sizeof block %zu, character %zu, item %zu bytes\n", kSize,
                kSize, kSteps, sizeof(cEdBlock), sizeof(cEdChara), sizeof(cEdItem));
    FillStage();

    const double dInit =
        Best([] { g_StageDoc.ClearHistory(); }, [] { g_StageDoc.InitUndo(kSteps, kSize, kSize, kFree); });
    if (g_StageDoc.HistoryDepth() != kSteps)
    {
        std::printf("the history kept %d steps\n", g_StageDoc.HistoryDepth());
        return 1;
    }

    const double dPushEmpty = Best([] { g_StageDoc.InitUndo(kSteps, kSize, kSize, kFree); }, [] { Push(); });
    const double dPushFull = Best(
        []
        {
            while (g_StageDoc.m_nUndoCount < kSteps)
                Push();
        },
        [] { Push(); });
    const double dUndo = Best(
        []
        {
            while (g_StageDoc.m_nUndoCount < kSteps)
                Push();
        },
        [] { g_StageDoc.Undo(g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem); });
    const double dRedo = Best(
        []
        {
            if (g_StageDoc.m_nRedoCount == 0)
                g_StageDoc.Undo(g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem);
        },
        [] { g_StageDoc.Redo(g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem); });

    // The reference: the three live layers copy-assigned onto copies of the same size, and copied
    // into new storage.
    cCellLayer<cEdBlock> block(g_Stage.m_vBlock.size());
    cCellLayer<cEdChara> chara(g_Stage.m_vChara.size());
    cCellLayer<cEdItem> item(g_Stage.m_vItem.size());
    const double dAssign = Best([] {},
                                [&]
                                {
                                    block = g_Stage.m_vBlock;
                                    chara = g_Stage.m_vChara;
                                    item = g_Stage.m_vItem;
                                });
    const double dCopyNew = Best([] {},
                                 []
                                 {
                                     cCellLayer<cEdBlock> b(g_Stage.m_vBlock);
                                     cCellLayer<cEdChara> c(g_Stage.m_vChara);
                                     cCellLayer<cEdItem> i(g_Stage.m_vItem);
                                 });

    std::printf("%-34s %9s %9s %9s\n", "operation", "ms", "/assign", "/new copy");
    auto row = [&](const char* pszName, double d)
    { std::printf("%-34s %9.2f %9.2f %9.2f\n", pszName, d, d / dAssign, d / dCopyNew); };
    row("InitUndo (3 steps)", dInit);
    row("PushSnapshot 7, empty stack", dPushEmpty);
    row("PushSnapshot 7, full stack", dPushFull);
    row("Undo", dUndo);
    row("Redo", dRedo);
    row("copy-assign 3 layers", dAssign);
    row("copy 3 layers into new storage", dCopyNew);
    // Released here rather than by the globals' destructors at exit, which run after the system's
    // record of the large blocks is gone.
    g_StageDoc.ClearHistory();
    cCellLayer<cEdBlock>().swap(g_Stage.m_vBlock);
    cCellLayer<cEdChara>().swap(g_Stage.m_vChara);
    cCellLayer<cEdItem>().swap(g_Stage.m_vItem);
    return 0;
}
