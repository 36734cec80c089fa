#include "project/stage.h"

#include "project/build_settings.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/default_inherit.h"
#include "project/prj_option.h"
#include "project/project_notice.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

cStage g_Stage;

namespace
{
constexpr int kStageVarNames = 1000;

void SetPair(int* pnPair, int nFirst, int nSecond)
{
    pnPair[0] = nFirst;
    pnPair[1] = nSecond;
}

// A cell that was never built is empty, as the new layer's cell is already.
template <class TLayer> void CopyLayerCells(TLayer& target, const TLayer& source, int nTarget, int nSource)
{
    if (IsListIndex(nTarget, target.size()) && IsListIndex(nSource, source.size()) &&
        source.IsBuilt(static_cast<size_t>(nSource)))
        target[static_cast<size_t>(nTarget)] = source[static_cast<size_t>(nSource)];
}

// Whether an empty layer's storage serves nCells cells: it holds them, and not more than twice over.
template <class TLayer> bool KeepsStorage(const TLayer& layer, size_t nCells)
{
    return layer.capacity() >= nCells && layer.capacity() / 2 <= nCells;
}

// The entries of a palette, or the built cells of a layer (a cell never built is an empty entry,
// which no validation or inheritance changes in a way anything reads).
template <class T, class F> void ForEachEntry(cVector<T>& list, F f)
{
    for (T& entry : list)
        f(entry);
}
template <class T, class F> void ForEachEntry(cCellLayer<T>& layer, F f)
{
    layer.ForEachBuilt(f);
}

// The default inheritance that a new entry of the stage palette gets, from the project options.
void DefaultStageInherit(const cEntryContext& context, int nKind, int& nSource,
                         cVector<unsigned char>& bbFlags)
{
    nSource = INHERIT_NONE;
    bbFlags.assign(static_cast<size_t>(cPrjOption::s_nGroupCount[nKind]), 0);
    if (context.m_pOption == nullptr)
        return;
    nSource = context.m_pOption->m_nDefInheritSource[cPrjOption::CASE_STAGE][nKind];
    bbFlags = context.m_pOption->m_bbDefInheritCheck[cPrjOption::CASE_STAGE][nKind];
}
} // namespace

cStage::cStage() : m_nWheelDir(0), m_bLoadDone(0)
{
    Register(g_nCurrentVersion);
    Reset();
}

cStage::cStage(cForRead) : m_nWheelDir(0), m_bLoadDone(0)
{
    Register(g_nCurrentVersion);
    Reset(false);
}

cStage::~cStage() = default;

void cStage::RegisterMembers(int nVersion)
{
    ClearMembers();
    AddInt(&m_nWidth);
    AddInt(&m_nPitch);
    AddInt(&m_nPitchShift);
    AddInt(&m_nHeight);
    for (int& nOn : m_nScrollLimitOn)
        AddInt(&nOn);
    for (int& nLimit : m_nScrollLimit)
        AddInt(&nLimit);
    AddInt(&m_nFrameRate);
    AddInt(&m_nTimeLimitOn);
    AddInt(&m_nTimeLimit);
    AddInt(&m_nWarningTime);
    AddInt(&m_nScrollModeX);
    AddInt(&m_nScrollModeY);
    AddInt(&m_nAutoScrollSpeedX);
    AddInt(&m_nAutoScrollSpeedY);
    AddDouble(&m_dGravity);
    AddInt(&m_nHitLevel);
    AddInt(&m_nShotHitPrecision);
    AddInt(&m_nBgm);
    if (nVersion >= 166)
        AddInt(&m_nBgmLoop);
    if (nVersion >= 199)
        AddInt(&m_nKeepBgm);
    AddInt(&m_nZOrderOn);
    AddInt(&m_nStatusFromStock);
    AddInt(&m_nStatusToStock);
    if (nVersion >= 183)
        AddInt(&m_nStatusWindow);
    if (nVersion >= 184)
        AddInt(&m_nNoKeyWaitAfterClear);
    AddInt(&m_nCaptionStage);
    if (nVersion >= 225)
        AddInt(&m_nCaptionReady);
    AddInt(&m_nCaptionClear);
    AddInt(&m_nCaptionGameOver);
    if (nVersion >= 200)
        for (int& n : m_nHeroBlockBox)
            AddInt(&n);
    for (int& n : m_nHeroCharaBox)
        AddInt(&n);
    if (nVersion >= 155)
        for (int& n : m_nHeroFlyCharaBox)
            AddInt(&n);
    for (int& n : m_nHeroShotBox)
        AddInt(&n);
    for (int& n : m_nHeroItemBox)
        AddInt(&n);
    if (nVersion >= 200)
        for (int& n : m_nHeroBlockBoxPos)
            AddInt(&n);
    if (nVersion >= 155)
        for (int& n : m_nHeroCharaBoxPos)
            AddInt(&n);
    for (int i = 0; i < BOX_COUNT; ++i)
        if (i != BOX_BLOCK || nVersion >= 200)
            AddInt(&m_nHeroShowBox[i]);
    for (int i = 0; i < BOX_COUNT; ++i)
        if (i != BOX_BLOCK || nVersion >= 200)
            AddInt(&m_nHeroBoxColor[i]);
    if (nVersion >= 200)
        for (int& n : m_nEnemyBlockBox)
            AddInt(&n);
    for (int& n : m_nEnemyCharaBox)
        AddInt(&n);
    if (nVersion >= 155)
        for (int& n : m_nEnemyFlyCharaBox)
            AddInt(&n);
    for (int& n : m_nEnemyShotBox)
        AddInt(&n);
    if (nVersion >= 200)
        for (int& n : m_nEnemyBlockBoxPos)
            AddInt(&n);
    if (nVersion >= 155)
        for (int& n : m_nEnemyCharaBoxPos)
            AddInt(&n);
    for (int* pnBox : {m_nItemCharaBox, m_nHeroShotCharaBox, m_nHeroShotShotBox, m_nEnemyShotCharaBox,
                       m_nEnemyShotShotBox})
    {
        AddInt(&pnBox[0]);
        AddInt(&pnBox[1]);
    }
    AddInt(&m_nUndoSteps);
    AddInt(&m_nWidthDots);
    AddInt(&m_nHeightDots);
    AddInt(&m_nSubSteps);
    AddDouble(&m_dSubSteps);
    AddDouble(&m_dSubSteps2);
    AddDouble(&m_dSpeedLimit);
    AddDouble(&m_dGravityPerSub2);
    AddDouble(&m_dSpeedLimitPerSub);
    AddInt(&m_nSubSteps8);
    AddInt(&m_nNoDamageOffScreen);
    AddInt(&m_nHeroSameCharaImmunity);
    AddInt(&m_nHeroDamageImmunity);
    AddInt(&m_nEnemySameCharaImmunity);
    AddInt(&m_nEnemyDamageImmunity);
    AddString(&m_strName);
}

void cStage::ResetHitBoxes()
{
    const int anBlockBox[4] = {16, 24, 16, 16};
    std::memcpy(m_nHeroBlockBox, anBlockBox, sizeof(anBlockBox));
    std::memcpy(m_nEnemyBlockBox, anBlockBox, sizeof(anBlockBox));
    SetPair(m_nHeroCharaBox, 16, 24);
    SetPair(m_nHeroFlyCharaBox, 16, 16);
    SetPair(m_nHeroShotBox, 12, 8);
    SetPair(m_nHeroItemBox, 16, 16);
    SetPair(m_nHeroBlockBoxPos, 1, 0);
    SetPair(m_nHeroCharaBoxPos, 1, 0);
    SetPair(m_nEnemyCharaBox, 12, 24);
    SetPair(m_nEnemyFlyCharaBox, 12, 16);
    SetPair(m_nEnemyShotBox, 30, 30);
    SetPair(m_nEnemyBlockBoxPos, 1, 0);
    SetPair(m_nEnemyCharaBoxPos, 1, 0);
    SetPair(m_nItemCharaBox, 28, 28);
    SetPair(m_nHeroShotCharaBox, 16, 16);
    SetPair(m_nHeroShotShotBox, 16, 16);
    SetPair(m_nEnemyShotCharaBox, 16, 16);
    SetPair(m_nEnemyShotShotBox, 16, 16);
    for (int i = 0; i < BOX_COUNT; ++i)
    {
        m_nHeroShowBox[i] = 0;
        m_nHeroBoxColor[i] = 0;
    }
}

void cStage::Reset()
{
    Reset(g_RecordBuild.m_bStageDefaultSized);
}

void cStage::Reset(bool bDefaultSized)
{
    Clear();
    m_vBlock.clear();
    m_vChara.clear();
    m_vItem.clear();
    m_vBlockPalette.assign(1, cEdBlock());
    m_vCharaPalette.assign(1, cEdChara());
    m_vItemPalette.assign(1, cEdItem());

    m_nPitch = 32;
    m_nPitchShift = 5;
    m_nFrameRate = 60;
    m_nTimeLimit = 200;
    m_nWarningTime = 20;
    m_dGravity = 0.4;
    m_nHitLevel = 10;
    m_nZOrderOn = 1;
    m_nStatusWindow = 1;
    m_nCaptionStage = 0;
    m_nCaptionReady = 1;
    m_nCaptionClear = 1;
    m_nCaptionGameOver = 1;
    m_nNoDamageOffScreen = 1;
    m_nHeroSameCharaImmunity = 30;
    m_nEnemySameCharaImmunity = 30;
    m_nSubSteps6 = 0;

    m_vScrollLayer.assign(1, cScrollLayer());
    m_vScrollLayer[0].m_nColorOnly = 1;
    m_vnRanking.assign(5, 1);
    for (int i = 0; i < SUBREC_COUNT; ++i)
        m_SubRec[i].SetAll(0, 0);
    m_SubRec[SUBREC_HERO_SHOT].SetAll(1, 0);
    m_SubRec[SUBREC_ENEMY_SHOT].SetAll(1, 10);
    ResetHitBoxes();

    m_nUndoSteps = 1;
    // The game's stages, and a stage about to be read, get their size and names from the file;
    // building 20 x 15 cells and 1000 names first would be wasted work, so they have neither.
    if (bDefaultSized)
    {
        SetSize(20, 15, 0, 0);
        m_vVarName.assign(kStageVarNames, cVarName());
    }
}

void cStage::ClampScrollLimits()
{
    const int anBound[LIMIT_COUNT] = {m_nWidth - 20, m_nWidth - 1, m_nHeight - 15, m_nHeight - 1};
    for (int i = 0; i < LIMIT_COUNT; ++i)
        m_nScrollLimit[i] = std::min(m_nScrollLimit[i], anBound[i]);
}

void cStage::Validate(const cEntryContext& context)
{
    Validate(context, cCellsRead::kNot);
}

void cStage::Validate(const cEntryContext& context, cCellsRead cells)
{
    if (g_RecordBuild.m_pStageLayout != nullptr)
    {
        g_RecordBuild.m_pStageLayout->Validate(*this);
        return;
    }
    const cEntryContext own = context.WithStage(this);
    ClampScrollLimits();
    SetHitLevel(m_nHitLevel);
    if (!IsListIndex(m_nBgm, own.Database().m_vBgm.size()))
        m_nBgm = 0;

    // Validating an entry again changes nothing unless the count of the palette its inheritance names
    // has changed in between, as it does for a palette extended here.
    const bool bCellsRead = cells != cCellsRead::kNot;
    cValidCells valid;
    valid.m_bBlocks = bCellsRead && m_vBlockPalette.size() >= 2;
    valid.m_bCharas = bCellsRead && m_vCharaPalette.size() >= 2;
    valid.m_bItems = bCellsRead && m_vItemPalette.size() >= 2;
    // The read checks the references only where no palette is extended here.
    valid.m_bRefs = cells == cCellsRead::kWithRefs && valid.m_bBlocks && valid.m_bCharas && valid.m_bItems;
    int nSource = 0;
    cVector<unsigned char> bbFlags;
    if (m_vBlockPalette.size() < 2)
    {
        ExtendPaletteList(m_vBlockPalette, own.m_pDefBlock);
        DefaultStageInherit(own, PALETTE_BLOCK, nSource, bbFlags);
        SetDefaultInheritBlock(m_vBlockPalette[1], PALETTE_BLOCK, nSource, 1, bbFlags, own);
    }
    if (m_vCharaPalette.size() < 2)
    {
        ExtendPaletteList(m_vCharaPalette, own.m_pDefChara);
        DefaultStageInherit(own, PALETTE_CHARA, nSource, bbFlags);
        SetDefaultInheritChara(m_vCharaPalette[1], PALETTE_CHARA, nSource, 1, bbFlags, own);
    }
    if (m_vItemPalette.size() < 2)
    {
        ExtendPaletteList(m_vItemPalette, own.m_pDefItem);
        DefaultStageInherit(own, PALETTE_ITEM, nSource, bbFlags);
        SetDefaultInheritItem(m_vItemPalette[1], PALETTE_ITEM, nSource, 1, bbFlags, own);
    }
    ValidateEntries(own, true, valid);
}

void cStage::CalcPitch(int nWidth, int& nPitch, int& nShift)
{
    nShift = 0;
    for (int n = nWidth - 1; n > 0; n /= 2)
        ++nShift;
    nPitch = 1 << nShift;
}

int cStage::SetSize(int nWidth, int nHeight, int bExtendLeft, int bExtendUp)
{
    if (nWidth == 0 || nHeight == 0)
    {
        ProjectNotice(NOTICE_DEBUG, "", "SetSize()で 0 を指定しました！");
        return 0;
    }
    // No stage was ever larger than the editor allows; a size outside it comes from a damaged file
    // and would ask for more cells than memory holds.
    if (nWidth < 0 || nHeight < 0 || nWidth > 512 || nHeight > 512)
        return 0;

    // The new layers are built and filled beside the old ones and swapped in only once complete: a
    // size that memory cannot hold leaves the stage whole, and the caller may go on with it.
    int nPitch = 0, nShift = 0;
    CalcPitch(nWidth, nPitch, nShift);
    const size_t nCells = static_cast<size_t>(nPitch) * static_cast<size_t>(nHeight);
    cCellLayer<cEdBlock> vNewBlock;
    cCellLayer<cEdChara> vNewChara;
    cCellLayer<cEdItem> vNewItem;
    const bool bKeep = !m_vBlock.empty() || !m_vChara.empty() || !m_vItem.empty();
    int nHeroX = -1, nHeroY = -1;
    FindFirstChara(nHeroX, nHeroY);
    const bool bMoveHero = nHeroX >= 0 && (nHeroX >= nWidth || nHeroY >= nHeight) && !m_vChara.empty();
    cEdChara firstCell;
    bool bHeroMoved = false;
    // Layers that hold no cells (a read clears them first) keep storage that fits the new size: a
    // stage read again at its size takes no fresh pages. Far larger storage is given up, so that a
    // small stage does not keep a large one's memory.
    if (!bKeep && KeepsStorage(m_vBlock, nCells) && KeepsStorage(m_vChara, nCells) &&
        KeepsStorage(m_vItem, nCells))
    {
        vNewBlock.swap(m_vBlock);
        vNewChara.swap(m_vChara);
        vNewItem.swap(m_vItem);
    }
    try
    {
        // Empty cells: built as the stage's cells are written.
        vNewBlock.resize(nCells);
        vNewChara.resize(nCells);
        vNewItem.resize(nCells);
        // A hero that the new size leaves outside goes to the top-left cell first.
        if (bMoveHero)
        {
            firstCell = m_vChara[0];
            m_vChara[0] = m_vChara.At(CellIndex(nHeroX, nHeroY));
            bHeroMoved = true;
        }
        if (bKeep)
        {
            int nRowSrc = 0, nRowDst = 0, nColSrc = 0, nColDst = 0;
            if (bExtendUp == 1)
            {
                if (nHeight > m_nHeight)
                    nRowDst = nHeight - m_nHeight;
                else
                    nRowSrc = m_nHeight - nHeight;
            }
            if (bExtendLeft == 1)
            {
                if (nWidth > m_nWidth)
                    nColDst = nWidth - m_nWidth;
                else
                    nColSrc = m_nWidth - nWidth;
            }
            const int nRows = std::min(nHeight, m_nHeight);
            const int nCols = std::min(nWidth, m_nWidth);
            for (int i = 0; i < nRows; ++i)
            {
                for (int j = 0; j < nCols; ++j)
                {
                    const int nSrc = ((i + nRowSrc) << m_nPitchShift) + nColSrc + j;
                    const int nDst = ((i + nRowDst) << nShift) + nColDst + j;
                    CopyLayerCells(vNewBlock, m_vBlock, nDst, nSrc);
                    CopyLayerCells(vNewChara, m_vChara, nDst, nSrc);
                    CopyLayerCells(vNewItem, m_vItem, nDst, nSrc);
                }
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        if (bHeroMoved)
            m_vChara[0] = firstCell;
        return 0;
    }

    m_vBlock.swap(vNewBlock);
    m_vChara.swap(vNewChara);
    m_vItem.swap(vNewItem);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nWidthDots = nWidth * 32;
    m_nHeightDots = nHeight * 32;
    m_nPitch = nPitch;
    m_nPitchShift = nShift;
    ClampScrollLimits();
    return 1;
}

void cStage::SetHitLevel(int nLevel)
{
    // A level outside the editor's choices (a damaged file) would divide by zero or make the game
    // run millions of sub-steps per frame.
    if (nLevel < 1 || nLevel > 19)
        nLevel = nLevel < 1 ? 1 : 19;
    m_nHitLevel = nLevel;
    const bool bFast = nLevel >= 11 && nLevel <= 19;
    const int nSub = bFast ? nLevel - 10 : nLevel;
    m_nSubSteps = nSub;
    m_dSubSteps = nSub;
    m_dSubSteps2 = static_cast<double>(nSub) * nSub;
    m_dSpeedLimit = bFast ? 60.0 : 6.0 * nSub;
    m_dSpeedLimitPerSub = m_dSpeedLimit / nSub;
    m_dGravityPerSub2 = m_dGravity / m_dSubSteps2;
    m_nSubSteps8 = nSub * 8;
    m_nSubSteps6 = nSub * 6;
}

void cStage::FindFirstChara(int& nX, int& nY) const
{
    nX = -1;
    nY = -1;
    // A damaged file's size reaches here before it is checked: a row without cells or a layer
    // without cells holds no hero, and must not cost a walk over two thousand million empty rows.
    if (m_nWidth <= 0 || m_nHeight <= 0 || m_vChara.empty())
        return;
    for (int y = 0; y < m_nHeight; ++y)
    {
        for (int x = 0; x < m_nWidth; ++x)
        {
            const int nCell = CellIndex(x, y);
            if (!IsListIndex(nCell, m_vChara.size()))
                return;
            const cEdChara& chara = m_vChara[static_cast<size_t>(nCell)];
            if (!chara.IsEmpty() && chara.IsHero())
            {
                nX = x;
                nY = y;
                return;
            }
        }
    }
}

int cStage::GetPlayerPos(int& nX, int& nY) const
{
    FindFirstChara(nX, nY);
    return nX >= 0 ? 1 : 0;
}

void cStage::ClearCharaCell(cEdChara& chara)
{
    chara.SetDefault();
    chara.m_sGraphic = 0;
}

void cStage::PlaceChara(int nCell, const cEdChara& chara)
{
    cEdChara placed(chara);
    // A placed character keeps its own control, so a hero never turns into an enemy by inheriting.
    if (placed.m_bbInherit.size() > 1)
        placed.m_bbInherit[1] = 0;

    const cEdChara& target = m_vChara.At(nCell);
    const bool bTargetHero = !target.IsEmpty() && target.IsHero();
    const bool bNewHero = placed.IsHero();
    if (bTargetHero && !bNewHero)
    {
        const cCellLayer<cEdChara>& charas = m_vChara;
        int nFree = 0;
        for (int y = 0; y < m_nHeight && nFree == 0; ++y)
            for (int x = 0; x < m_nWidth; ++x)
            {
                const int nIndex = CellIndex(x, y);
                if (nIndex != nCell && IsListIndex(nIndex, m_vChara.size()) && charas[nIndex].IsEmpty())
                {
                    nFree = nIndex;
                    break;
                }
            }
        m_vChara.At(nFree) = target;
    }
    else if (bNewHero && !bTargetHero)
    {
        int nX = -1, nY = -1;
        FindFirstChara(nX, nY);
        if (nX >= 0)
            m_vChara.At(CellIndex(nX, nY)) = m_vCharaPalette.empty() ? cEdChara() : m_vCharaPalette[0];
    }
    m_vChara.At(nCell) = placed;
}

void cStage::KeepOnePlayer()
{
    int nLast = -1;
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
        {
            const int nCell = CellIndex(x, y);
            if (!IsListIndex(nCell, m_vChara.size()))
                continue;
            const cEdChara& chara = std::as_const(m_vChara)[static_cast<size_t>(nCell)];
            if (chara.IsEmpty() || !chara.IsHero())
                continue;
            if (nLast >= 0)
                ClearCharaCell(m_vChara[static_cast<size_t>(nLast)]);
            nLast = nCell;
        }
}

void cStage::ValidateEntries(const cEntryContext& context, bool bRefs)
{
    ValidateEntries(context, bRefs, cValidCells());
}

void cStage::ValidateEntries(const cEntryContext& context, bool bRefs, cValidCells valid)
{
    const cEntryContext own = context.WithStage(this);
    // A list whose entries are valid and whose references need no check is not visited at all.
    auto validate = [&](auto& list, bool bValid, bool bListRefs)
    {
        if (bValid && !bListRefs)
            return;
        ForEachEntry(list,
                     [&](auto& entry)
                     {
                         if (!bValid)
                             entry.Validate(own);
                         if (bListRefs)
                             ValidatePaletteRefs(entry, own);
                     });
    };
    const bool bCellRefs = bRefs && !valid.m_bRefs;
    validate(m_vBlockPalette, false, bRefs);
    validate(m_vBlock, valid.m_bBlocks, bCellRefs);
    validate(m_vCharaPalette, false, bRefs);
    validate(m_vChara, valid.m_bCharas, bCellRefs);
    validate(m_vItemPalette, false, bRefs);
    validate(m_vItem, valid.m_bItems, bCellRefs);
}

void ValidatePaletteRefs(cEdBlock& block, const cEntryContext& context)
{
    block.ValidateItemRef(context);
}

void ValidatePaletteRefs(cEdChara& chara, const cEntryContext& context)
{
    chara.ValidateFlows(context);
}

void ValidatePaletteRefs(cEdItem& item, const cEntryContext& context)
{
    item.ValidateCommands(context);
}

namespace
{
// The three steps in this order, so that a placed entry sees its stage palette source refreshed from
// the common palette first.
// Every occupied entry of the list (a palette or a layer) that inherits from that source.
template <class TList> void ApplyFrom(TList& list, const cEntryContext& context, int nSource)
{
    ForEachEntry(list,
                 [&](auto& entry)
                 {
                     if (!entry.IsEmpty() && entry.m_cInheritSrc == nSource)
                         entry.ApplyInherit(context);
                 });
}

template <class T>
void RefreshInherit(cVector<T>& palette, cCellLayer<T>& cells, const cEntryContext& context)
{
    ApplyFrom(palette, context, INHERIT_COMMON);
    ApplyFrom(cells, context, INHERIT_COMMON);
    ApplyFrom(cells, context, INHERIT_STAGE);
}

template <class TList> void ApplyOccupied(TList& list, const cEntryContext& context)
{
    ForEachEntry(list,
                 [&](auto& entry)
                 {
                     if (!entry.IsEmpty())
                         entry.ApplyInherit(context);
                 });
}
} // namespace

void cStage::RefreshBlockInherit(const cEntryContext& context)
{
    RefreshInherit(m_vBlockPalette, m_vBlock, context.WithStage(this));
}

void cStage::RefreshCharaInherit(const cEntryContext& context)
{
    RefreshInherit(m_vCharaPalette, m_vChara, context.WithStage(this));
}

void cStage::RefreshItemInherit(const cEntryContext& context)
{
    RefreshInherit(m_vItemPalette, m_vItem, context.WithStage(this));
}

void cStage::RefreshBlockListInherit(const cEntryContext& context)
{
    ApplyFrom(m_vBlock, context.WithStage(this), INHERIT_STAGE);
}

void cStage::RefreshCharaListInherit(const cEntryContext& context)
{
    ApplyFrom(m_vChara, context.WithStage(this), INHERIT_STAGE);
}

void cStage::RefreshItemListInherit(const cEntryContext& context)
{
    ApplyFrom(m_vItem, context.WithStage(this), INHERIT_STAGE);
}

void cStage::RefreshAllInherit(const cEntryContext& context, int bValidate)
{
    const cEntryContext own = context.WithStage(this);
    ApplyOccupied(m_vBlockPalette, own);
    ApplyOccupied(m_vCharaPalette, own);
    ApplyOccupied(m_vItemPalette, own);
    ApplyOccupied(m_vBlock, own);
    ApplyOccupied(m_vChara, own);
    ApplyOccupied(m_vItem, own);
    if (bValidate)
        ValidateEntries(own, true);
}

void cStage::CopySettingsFrom(const cStage& src, int bDropContents)
{
    if (&src == this)
        return;
    Copy(src);
    m_vScrollLayer = src.m_vScrollLayer;
    m_vVarName = src.m_vVarName;
    for (int i = 0; i < SUBREC_COUNT; ++i)
        m_SubRec[i] = src.m_SubRec[i];
    m_vnRanking = src.m_vnRanking;
    if (bDropContents)
    {
        m_vBlock.clear();
        m_vChara.clear();
        m_vItem.clear();
        m_vBlockPalette.clear();
        m_vCharaPalette.clear();
        m_vItemPalette.clear();
    }
}
