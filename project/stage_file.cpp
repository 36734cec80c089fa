#include "project/stage_file.h"

#include "common/list_block_allocator.h"
#include "common/path_helpers.h"
#include "common/record.h"
#include "common/strings.h"
#include "project/build_settings.h"
#include "project/project_notice.h"
#include "project/record_lists.h"

#include <windows.h>

#include <wincrt.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int kVarNameCount = 1000;

// The smallest placed entry on disk: its cell index, its record's two counts and the two positions.
constexpr int kMinCellBytes = 4 + kMinRecordBytes + 4;

// Gives every occupied cell its inheritance (which may empty it) and counts the cells that are
// occupied afterwards: the count the layer's list starts with.
template <class TLayer> int ApplyInheritAndCount(cStage& stage, TLayer& cells, const cEntryContext& context)
{
    int nCount = 0;
    for (int y = 0; y < stage.m_nHeight; ++y)
        for (int x = 0; x < stage.m_nWidth; ++x)
        {
            const int nCell = stage.CellIndex(x, y);
            // A cell never built is empty.
            if (!IsListIndex(nCell, cells.size()) || !cells.IsBuilt(static_cast<size_t>(nCell)))
                continue;
            auto& entry = cells[static_cast<size_t>(nCell)];
            if (entry.IsEmpty())
                continue;
            entry.ApplyInherit(context);
            if (!entry.IsEmpty())
                ++nCount;
        }
    return nCount;
}

// The stage's variable names are a thousand records of no members and one string each, and the
// record's own read and write are most of a small stage's cost. A name stored in that form whole in
// the stream's buffer is taken from there; any other (another count, a long or cut-off string, a
// stripped file) goes through the record's own read, so every name reads as ReadRecordVector reads it.
bool TakeBufferedName(FILE* fp, std::string& strName)
{
    const unsigned char* p = win_stream_peek(fp, 12);
    if (p == nullptr)
        return false;
    int32_t anHead[3];
    std::memcpy(anHead, p, 12);
    const int32_t nLength = anHead[2];
    if (anHead[0] != 0 || anHead[1] != 1 || nLength < 1 || nLength > 4096)
        return false;
    if (nLength == 1)
    {
        strName.clear();
        win_stream_skip(fp, 12);
        return true;
    }
    const unsigned char* q = win_stream_peek(fp, 12 + static_cast<size_t>(nLength));
    if (q == nullptr)
        return false;
    const char* pszText = reinterpret_cast<const char*>(q + 12);
    const void* pZero = std::memchr(pszText, '\0', static_cast<size_t>(nLength));
    strName.assign(pszText, pZero ? static_cast<const char*>(pZero) - pszText : nLength);
    win_stream_skip(fp, 12 + static_cast<size_t>(nLength));
    return true;
}

void ReadVarNames(cVector<cVarName>& list, FILE* fp)
{
    if (g_bStripCR)
    {
        ReadRecordVector(list, fp);
        return;
    }
    list.clear();
    int nCount = 0;
    if (!ReadRecordCount(fp, nCount, kMinRecordBytes))
        return;
    list.reserve(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        cVarName& name = list.emplace_back();
        if (TakeBufferedName(fp, name.m_strName))
            continue;
        name.Read(fp);
        if (IsRecordFileDamaged(fp))
        {
            list.pop_back();
            return;
        }
    }
}

// The bytes cVarName::Write gives each name (its counts, the length up to the first zero byte and
// the text with its zero), gathered for the whole list.
void WriteVarNames(const cVector<cVarName>& list, FILE* fp)
{
    WriteRecordCount(fp, list.Count());
    if (fp == nullptr)
        return;
    std::vector<unsigned char> bytes;
    bytes.reserve(list.size() * 12);
    auto put = [&](const void* p, size_t n)
    {
        const unsigned char* pFrom = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), pFrom, pFrom + n);
    };
    for (const cVarName& name : list)
    {
        const size_t nText = std::strlen(name.m_strName.c_str());
        const int32_t anHead[3] = {0, 1, static_cast<int32_t>(nText + 1)};
        put(anHead, 12);
        if (nText > 0)
            put(name.m_strName.c_str(), nText + 1);
    }
    WriteRawBytes(fp, bytes.data(), bytes.size());
}

template <class TLayer> bool IsOccupied(const TLayer& cells, int nCell)
{
    return IsListIndex(nCell, cells.size()) && !cells[static_cast<size_t>(nCell)].IsEmpty();
}

template <class T> void WriteCell(cStage& stage, T& entry, int nCell, FILE* fp)
{
    entry.m_sX = static_cast<short>(nCell & (stage.m_nPitch - 1));
    entry.m_sY = static_cast<short>(nCell >> stage.m_nPitchShift);
    WriteRawBytes(fp, &nCell, 4);
    entry.Write(fp);
}

// The occupied cells of a layer in row order, after their count.
template <class TLayer> void WriteLayer(cStage& stage, TLayer& cells, int nCount, FILE* fp)
{
    WriteRecordCount(fp, nCount);
    for (int y = 0; y < stage.m_nHeight; ++y)
        for (int x = 0; x < stage.m_nWidth; ++x)
        {
            const int nCell = stage.CellIndex(x, y);
            if (IsOccupied(cells, nCell))
                WriteCell(stage, cells[static_cast<size_t>(nCell)], nCell, fp);
        }
}

// The layout the file's cells were written with; a cell index of the file is turned into the
// stage's own through it.
struct cStoredLayout
{
    int m_nPitch;
    int m_nPitchShift;
};

// The storage of a layer's flow lists (placed characters have a flow or two each) for nCount cells:
// a block sized for one flow each with the lists' own bookkeeping, on large pages from the size on
// which the layer's own storage takes them.
size_t ExpectedListBytes(const cCellLayer<cEdChara>&, int nCount)
{
    const size_t nBytes = list_block::StorageBytes(static_cast<size_t>(nCount), sizeof(cEdFlow));
    return nBytes >= cell_layer::kFillBytes ? nBytes : 0;
}
// Blocks and items have no lists of their own in blocks.
template <class TLayer> size_t ExpectedListBytes(const TLayer&, int)
{
    return 0;
}

// With bRefs each cell's references are checked as soon as it is read, while its bytes are at hand.
template <class TLayer>
void ReadLayer(cStage& stage, TLayer& cells, const cStoredLayout& layout, bool bRefs, FILE* fp)
{
    const bool bSameLayout = layout.m_nPitchShift == stage.m_nPitchShift;
    int nCount = 0;
    if (!ReadRecordCount(fp, nCount, kMinCellBytes))
        return;
    cells.PrepareFill(static_cast<size_t>(nCount));
    std::optional<cListBlockScope> lists;
    if (const size_t nListBytes = ExpectedListBytes(cells, nCount))
        lists.emplace(nListBytes);
    for (int i = 0; i < nCount && !IsRecordFileDamaged(fp); ++i)
    {
        int nCell = 0;
        ReadRawBytes(fp, &nCell, 4);
        if (IsRecordFileDamaged(fp))
            return;
        if (!bSameLayout && nCell >= 0)
        {
            const int nX = nCell & (layout.m_nPitch - 1);
            const int nY = nCell >> layout.m_nPitchShift;
            // A column beyond the width is no cell of the stage: reported below like any other.
            nCell = nX < stage.m_nWidth && nY < stage.m_nHeight ? stage.CellIndex(nX, nY) : -1;
        }
        // A cell outside the layer is reported by the checked access and lands in cell 0.
        auto& entry = cells.At(nCell);
        entry.Read(fp);
        if (bRefs)
            ValidatePaletteRefs(entry, CurrentEntryContext());
    }
}

// The stored size and layout make sense only together: a width and height the editor allows, a
// pitch that is a power of two not below the width, and its shift. Anything else comes from a
// damaged file, and no cell index may be computed from it.
bool IsStoredLayoutSound(const cStage& stage)
{
    constexpr int kMaxSize = 512;
    constexpr int kMaxShift = 16;
    return stage.m_nWidth >= 1 && stage.m_nWidth <= kMaxSize && stage.m_nHeight >= 1 &&
           stage.m_nHeight <= kMaxSize && stage.m_nPitchShift >= 0 && stage.m_nPitchShift <= kMaxShift &&
           stage.m_nPitch == 1 << stage.m_nPitchShift && stage.m_nPitch >= stage.m_nWidth;
}

template <class T> void ResetStageFirstEntry(cVector<T>& list)
{
    if (!list.empty())
        list[0].SetDefault();
}
} // namespace

std::string StageFileExtension()
{
    std::string strVersion, strExt;
    FormatString(strVersion, "%03d", g_nCurrentVersion);
    FormatString(strExt, "%s_%s", "vexa", strVersion.c_str());
    return strExt;
}

void cStage::WriteCells(FILE* fp, const cEntryContext& context)
{
    WriteLayer(*this, m_vBlock, ApplyInheritAndCount(*this, m_vBlock, context), fp);

    const int nCharas = ApplyInheritAndCount(*this, m_vChara, context);
    const int nItems = ApplyInheritAndCount(*this, m_vItem, context);
    // The held item is the placed item's position among the written items, which the game hands to
    // the character that stands on it. Characters and items are written in the same cell order, so
    // the items passed so far give it.
    WriteRecordCount(fp, nCharas);
    int nItemsBefore = 0;
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
        {
            const int nCell = CellIndex(x, y);
            const bool bItem = IsOccupied(m_vItem, nCell);
            if (IsOccupied(m_vChara, nCell))
            {
                cEdChara& chara = m_vChara[static_cast<size_t>(nCell)];
                chara.m_nHeldItem = chara.m_cControl == 1 && chara.m_bHoldItem && bItem ? nItemsBefore : -1;
                WriteCell(*this, chara, nCell, fp);
            }
            if (bItem)
                ++nItemsBefore;
        }
    WriteLayer(*this, m_vItem, nItems, fp);
}

void cStage::Write(FILE* fp)
{
    if (g_RecordBuild.m_pStageLayout != nullptr)
    {
        g_RecordBuild.m_pStageLayout->Write(*this, fp);
        return;
    }
    const cEntryContext context = CurrentEntryContext().WithStage(this);
    cEntryContextScope scope(context);
    Validate(context);
    cRecord::Write(fp);
    WriteIntList(m_vnRanking, fp);
    for (cStageSubRec& subRec : m_SubRec)
        subRec.Write(fp);
    WriteRecordVector(m_vBlockPalette, fp);
    WriteRecordVector(m_vCharaPalette, fp);
    WriteRecordVector(m_vItemPalette, fp);
    WriteCells(fp, context);
    WriteRecordVector(m_vScrollLayer, fp);
    WriteVarNames(m_vVarName, fp);
    // Writers before 173 had no end mark; writing as such a version (old files for the tests) keeps
    // their layout.
    if (g_nCurrentVersion >= 173)
    {
        const int nMark = kStageEndMark;
        WriteRawBytes(fp, &nMark, 4);
    }
}

bool cStage::ReadCells(FILE* fp, int nStoredPitch, int nStoredShift)
{
    // The references name entries of the three stage palettes, read before the cells. Only a palette
    // of fewer than two entries changes before the stage's validation, and only an older file's cells
    // change after their read: otherwise the validation would find what is found here.
    const bool bRefs = g_nReadVersion >= 779 && m_vBlockPalette.size() >= 2 && m_vCharaPalette.size() >= 2 &&
                       m_vItemPalette.size() >= 2;
    const cStoredLayout layout{nStoredPitch, nStoredShift};
    ReadLayer(*this, m_vBlock, layout, bRefs, fp);
    ReadLayer(*this, m_vChara, layout, bRefs, fp);
    ReadLayer(*this, m_vItem, layout, bRefs, fp);
    return bRefs;
}

void cStage::Read(FILE* fp)
{
    if (g_RecordBuild.m_pStageLayout != nullptr)
    {
        g_RecordBuild.m_pStageLayout->Read(*this, fp);
        return;
    }
    const int nVersion = g_nReadVersion;
    const cEntryContext context = CurrentEntryContext().WithStage(this);
    cEntryContextScope scope(context);
    // Every character of the stage and of its palette has a list of flows: they share a few blocks.
    cListBlockScope lists;

    cRecord::Read(fp);
    ReadIntList(m_vnRanking, fp);
    for (cStageSubRec& subRec : m_SubRec)
        subRec.Read(fp);
    ReadRecordVector(m_vBlockPalette, fp);
    ReadRecordVector(m_vCharaPalette, fp);
    ReadRecordVector(m_vItemPalette, fp);
    ResetStageFirstEntry(m_vBlockPalette);
    ResetStageFirstEntry(m_vCharaPalette);
    ResetStageFirstEntry(m_vItemPalette);

    m_vBlock.clear();
    m_vChara.clear();
    m_vItem.clear();
    // The stored pitch and shift are checked before anything indexes a cell with them; the stage
    // then takes the layout of its width, and the cells are read through the stored one.
    const bool bSound = IsStoredLayoutSound(*this);
    const int nStoredPitch = m_nPitch, nStoredShift = m_nPitchShift;
    if (bSound)
        CalcPitch(m_nWidth, m_nPitch, m_nPitchShift);
    else
    {
        m_nPitch = 1;
        m_nPitchShift = 0;
    }
    bool bRefsChecked = false;
    if (!bSound || !SetSize(m_nWidth, m_nHeight, 0, 0))
    {
        // A size no editor wrote: the file is damaged and the rest of it means nothing.
        MarkRecordFileDamaged(fp);
        SetSize(20, 15, 0, 0);
        bRefsChecked = ReadCells(fp, m_nPitch, m_nPitchShift);
    }
    else
        bRefsChecked = ReadCells(fp, nStoredPitch, nStoredShift);
    ReadRecordVector(m_vScrollLayer, fp);
    ReadVarNames(m_vVarName, fp);
    if (nVersion >= 173)
    {
        int nMark = 0;
        ReadRawBytes(fp, &nMark, 4);
    }
    if (nVersion < 779)
        FixOldVersion(nVersion);
    // The settings sheet binds the five ranking items; a file that gave fewer shows the rest.
    if (m_vnRanking.Count() < 5)
        m_vnRanking.resize(5, 1);
    Validate(context, bRefsChecked ? cCellsRead::kWithRefs : cCellsRead::kValidated);
}

void cStage::FixOldVersion(int nVersion)
{
    if (nVersion < 155)
    {
        m_nHeroFlyCharaBox[0] = m_nHeroCharaBox[0];
        m_nHeroFlyCharaBox[1] = m_nHeroCharaBox[1];
        m_nEnemyFlyCharaBox[0] = m_nEnemyCharaBox[0];
        m_nEnemyFlyCharaBox[1] = m_nEnemyCharaBox[1];
        m_nHeroCharaBoxPos[0] = m_nHeroCharaBoxPos[1] = 0;
        m_nEnemyCharaBoxPos[0] = m_nEnemyCharaBoxPos[1] = 0;
    }
    if (nVersion < 166)
        m_nBgmLoop = 1;
    if (nVersion < 181)
    {
        ResizeList(m_vnRanking, 5, 0);
        m_vnRanking[3] = 0;
        m_vnRanking[4] = 0;
    }
    if (nVersion < 183)
        m_nStatusWindow = 1;
    if (nVersion < 184)
        m_nNoKeyWaitAfterClear = 0;
    if (nVersion < 199)
        m_nKeepBgm = 0;
    if (nVersion < 200)
    {
        const int anHero[4] = {16, 24, 16, 16};
        const int anEnemy[4] = {16, 30, 16, 30};
        for (int i = 0; i < 4; ++i)
        {
            m_nHeroBlockBox[i] = anHero[i];
            m_nEnemyBlockBox[i] = anEnemy[i];
        }
        m_nHeroBlockBoxPos[0] = 1;
        m_nHeroBlockBoxPos[1] = 0;
        m_nHeroShowBox[BOX_BLOCK] = 0;
        m_nHeroBoxColor[BOX_BLOCK] = 5;
        m_nEnemyBlockBoxPos[0] = 1;
        m_nEnemyBlockBoxPos[1] = 1;
    }
    if (nVersion < 208)
        m_nWheelDir = 0;
    if (nVersion < 225)
        m_nCaptionReady = 0;
    if (nVersion < 754)
        ResizeList(m_vVarName, kVarNameCount);
}

int LoadStageThreaded(const char* pszName, int bFindNewest, cStage* pTarget)
{
    return g_Stage.LoadThreaded(pszName, bFindNewest, pTarget);
}

int SaveStageFile(cStage& stage, const char* pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return 0;
    std::string strBackup;
    if (GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES)
    {
        std::string strName = pszPath;
        StripFolderStr(strName);
        strBackup = std::string("data\\work\\") + strName;
        // A copy rather than a move: the old file stays in its place until the new one replaces it
        // whole in one rename, so that neither a failed write nor a stopped program loses it. The
        // copy (a backup of an earlier stopped save gives way to it) stays after a failed write and
        // is for a file damaged some other way; the next load restores it.
        if (!CopyFileA(pszPath, strBackup.c_str(), FALSE))
            strBackup.clear();
    }
    if (!stage.Save(pszPath))
        return 0;
    if (!strBackup.empty() && !DeleteFileA(strBackup.c_str()))
        ProjectNotice(NOTICE_DEBUG, "", "バックアップファイルの削除に失敗しました！");
    return 1;
}
