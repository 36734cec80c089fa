#include "game/play/stage_graphics.h"

#include "common/logs.h"
#include "game/files/globals.h"
#include "game/files/graphic_table.h"
#include "game/play/chara_graph.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int kShotSheetColumns = 8;
constexpr int kShotSheetRows = 30;
constexpr int kShotGraphicCell = 16;
constexpr int kShotSheetCell = 32;

// One surface of an entry: where its picture comes from and how it is made.
struct cSurfacePlan
{
    const std::string* m_pPath;
    int m_nMemory;      // 1: system memory
    int m_nMirrorWidth; // left-right mirrored in cells of this width; 0 unchanged
    int m_nSameFileAs;  // the earlier surface of the entry made from the same file; -1 none
};

// Step 1 and 2 of every loader: nothing of the last scene's surfaces stays, and room is made for
// all of them at once, so that the records never move while the links into the vector are set. A
// list without the entries it should begin with gives no room, never a negative count.
void StartVector(cVector<DDSURFACEDATA>& records, cVector<DDSURFACEDESC_REC>& descs, long long nSurfaces)
{
    DDReleaseSurfaceArray(records);
    records.clear();
    descs.clear();
    const size_t nRoom = static_cast<size_t>(std::max<long long>(0, nSurfaces));
    records.reserve(nRoom);
    descs.reserve(nRoom);
}

// One entry: its records and creation records in the order k = 0, 1, ...; the repeats of a file
// linked to its first surface, whose texture they share under Direct3D; the surfaces made from the
// last one back to the first.
void LoadEntry(cVector<DDSURFACEDATA>& records, cVector<DDSURFACEDESC_REC>& descs, const cSurfacePlan* plans,
               int nPlans, const char* lpFailFormat)
{
    const bool bShare = lpDTCon != nullptr;
    const int nFirst = records.Count();
    for (int k = 0; k < nPlans; ++k)
    {
        const cSurfacePlan& plan = plans[k];
        records.push_back(DDSURFACEDATA{});
        DDSURFACEDESC_REC desc{};
        // A path too long for the record leaves the name empty: its load then fails and is logged.
        SetGraphicEntry(desc, plan.m_pPath->c_str(), 1, plan.m_nMemory, 0, bShare && plan.m_nSameFileAs >= 0,
                        0, 0, plan.m_nMirrorWidth, 0, 0, 0);
        descs.push_back(desc);
    }
    // The links go in before the surfaces are made: a shared surface takes only its sizes and is
    // drawn from the texture of the surface it links to (flipped at draw time when it has a mirror
    // cell width).
    if (bShare)
        for (int k = 0; k < nPlans; ++k)
            if (plans[k].m_nSameFileAs >= 0)
                records.At(nFirst + k).m_lpMirrorSD = &records.At(nFirst + plans[k].m_nSameFileAs);
    for (int k = nPlans - 1; k >= 0; --k)
    {
        DDSURFACEDATA& sd = records.At(nFirst + k);
        const DDSURFACEDESC_REC& d = descs.At(nFirst + k);
        const int nResult =
            DDCreateSurfaceFromFile(&sd, d.m_szFileName, d.m_bColorKey, g_DDConfig.m_nBpp, d.m_nMemory,
                                    d.m_nMemoryType, d.m_lpShared, d.m_bPalIndex, d.m_nMirrorWidth, 0, 0);
        if (nResult != 0)
        {
            DDReportError(nResult);
            WriteErrorLogF(lpFailFormat, plans[k].m_pPath->c_str());
        }
    }
}
} // namespace

void BuildShotSheets()
{
    DDSURFACEDATA* lpSource[2] = {&g_Surfaces[20], &g_Surfaces[21]};
    DDSURFACEDATA* lpSheet[2] = {&g_Surfaces[63], &g_Surfaces[64]};
    for (int i = 0; i < 2; ++i)
    {
        DDFillRect(lpSheet[i], 0, 0, lpSheet[i]->m_nWidth, lpSheet[i]->m_nHeight, 0);
        for (int r = 0; r < kShotSheetRows; ++r)
            for (int c = 0; c < kShotSheetColumns; ++c)
                DDBlt(lpSheet[i], kShotSheetCell * c + 8, kShotSheetCell * r + 8, kShotGraphicCell,
                      kShotGraphicCell, lpSource[i], kShotGraphicCell * c, kShotGraphicCell * r, 1);
    }
}

void LoadSpecialBitmaps()
{
    cVector<cEdBmpCharaExc>& list = g_Database.m_vBmpCharaExc;
    StartVector(g_CharaBmpSurfaces, g_CharaBmpDescs, 4LL * (list.Count() - 1));
    for (int n = 1; n < list.Count(); ++n)
    {
        const cEdBmpCharaExc& entry = list.At(n);
        const int w = 32 * SpecialCellMultiple(entry);
        const cSurfacePlan plans[4] = {{&entry.m_strPath, 0, 0, -1},
                                       {&entry.m_strPath, 0, w, 0},
                                       {&entry.m_strPath, 1, 0, 0},
                                       {&entry.m_strPath, 1, w, 0}};
        LoadEntry(g_CharaBmpSurfaces, g_CharaBmpDescs, plans, 4, "専用bmp %s 読み込み失敗！");
    }
}

void LoadSwordGraphics()
{
    cVector<cEdSwordType>& list = g_Database.m_vSwordType;
    StartVector(g_SwordSurfaces, g_SwordDescs, 4LL * list.Count());
    for (int t = 0; t < list.Count(); ++t)
    {
        const cEdSwordType& entry = list.At(t);
        const cSurfacePlan plans[4] = {{&entry.m_strLeftBmp, 0, 0, -1},
                                       {&entry.m_strRightBmp, 0, 0, -1},
                                       {&entry.m_strLeftBmp, 1, 0, 0},
                                       {&entry.m_strRightBmp, 1, 0, 1}};
        LoadEntry(g_SwordSurfaces, g_SwordDescs, plans, 4, "ソード %s 読み込み失敗！");
    }
}

void LoadEffectGraphics()
{
    cVector<cEdEffect>& list = g_Database.m_vEffect;
    StartVector(g_EffectSurfaces, g_EffectDescs, 2LL * (list.Count() - 1));
    for (int n = 1; n < list.Count(); ++n)
    {
        const cEdEffect& entry = list.At(n);
        const cSurfacePlan plans[2] = {{&entry.m_strPath, 0, 0, -1}, {&entry.m_strPath, 1, 0, 0}};
        LoadEntry(g_EffectSurfaces, g_EffectDescs, plans, 2, "エフェクト %s 読み込み失敗！");
    }
}
