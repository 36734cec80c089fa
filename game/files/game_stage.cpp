#include "game/files/game_stage.h"

#include "game/files/globals.h"
#include "project/palette_context.h"
#include "project/record_lists.h"

namespace game
{
namespace
{
constexpr int kGameStageEndMark = 123456789;
constexpr int kMaxStageSize = 512;
constexpr int kVarNameCount = 1000;
// The smallest placed entry on disk: its cell word and its record's two counts and two positions.
constexpr int kMinPlacedBytes = 4 + kMinRecordBytes + 4;

template <class T> void ResetFirstEntry(cVector<T>& list)
{
    if (!list.empty())
        list[0].SetDefault();
}

// A count, then per entry its cell word (the editor's place for it, which the game does not keep)
// and the entry. The count is bounded by what the rest of the file can hold; an entry cut short by
// the end of the file is not kept.
template <class T> void ReadPlaced(cCellLayer<T>& list, FILE* fp)
{
    cCellLayer<T>().swap(list);
    int nCount = 0;
    if (!ReadRecordCount(fp, nCount, kMinPlacedBytes))
        return;
    list.reserve(static_cast<size_t>(nCount));
    // Each entry starts as a copy of one empty entry, which costs a third of building a new record.
    const T empty;
    for (int i = 0; i < nCount; ++i)
    {
        int nCell = 0;
        ReadRawBytes(fp, &nCell, 4);
        if (IsRecordFileDamaged(fp))
            return;
        list.push_back(empty);
        list.back().Read(fp);
        if (IsRecordFileDamaged(fp))
        {
            list.pop_back();
            return;
        }
    }
}

template <class T> void WritePlaced(cCellLayer<T>& list, FILE* fp)
{
    WriteRecordCount(fp, list.Count());
    const int nCell = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        WriteRawBytes(fp, &nCell, 4);
        list[i].Write(fp);
    }
}

// Plain default entries: the game has no project default entries to copy.
template <class T> void GrowPalette(cVector<T>& palette)
{
    const bool bWasEmpty = palette.empty();
    while (palette.size() < 2)
    {
        T entry;
        entry.Clear();
        palette.push_back(entry);
    }
    // Entry 0 is the kind's default entry after every read. A palette grown from nothing here gets
    // it too, or a stage saved with that palette (a replay's stage part) would read back as another
    // stage and save to other bytes.
    if (bWasEmpty)
        ResetFirstEntry(palette);
}

void ClampScrollLimits(cStage& stage)
{
    // In 64 bits: a damaged file may hold any size, and its validation must not overflow.
    const long long nWidth = stage.m_nWidth, nHeight = stage.m_nHeight;
    const long long anBound[cStage::LIMIT_COUNT] = {nWidth - 20, nWidth - 1, nHeight - 15, nHeight - 1};
    for (int i = 0; i < cStage::LIMIT_COUNT; ++i)
        if (stage.m_nScrollLimit[i] > anBound[i])
            stage.m_nScrollLimit[i] = static_cast<int>(anBound[i]);
}

bool IsStageSize(const cStage& stage)
{
    return stage.m_nWidth >= 1 && stage.m_nWidth <= kMaxStageSize && stage.m_nHeight >= 1 &&
           stage.m_nHeight <= kMaxStageSize;
}

void FixOldVersion(cStage& stage, int nVersion)
{
    if (nVersion < 155)
    {
        stage.m_nHeroFlyCharaBox[0] = stage.m_nHeroCharaBox[0];
        stage.m_nHeroFlyCharaBox[1] = stage.m_nHeroCharaBox[1];
        stage.m_nEnemyFlyCharaBox[0] = stage.m_nEnemyCharaBox[0];
        stage.m_nEnemyFlyCharaBox[1] = stage.m_nEnemyCharaBox[1];
        stage.m_nHeroCharaBoxPos[0] = stage.m_nHeroCharaBoxPos[1] = 0;
        stage.m_nEnemyCharaBoxPos[0] = stage.m_nEnemyCharaBoxPos[1] = 0;
    }
    if (nVersion < 166)
        stage.m_nBgmLoop = 1;
    if (nVersion < 181)
    {
        ResizeList(stage.m_vnRanking, 5, 0);
        stage.m_vnRanking[3] = 0;
        stage.m_vnRanking[4] = 0;
    }
    if (nVersion < 183)
        stage.m_nStatusWindow = 1;
    if (nVersion < 184)
        stage.m_nNoKeyWaitAfterClear = 0;
    if (nVersion < 199)
        stage.m_nKeepBgm = 0;
    if (nVersion < 200)
    {
        const int anHero[4] = {16, 24, 16, 16};
        const int anEnemy[4] = {16, 30, 16, 30};
        for (int i = 0; i < 4; ++i)
        {
            stage.m_nHeroBlockBox[i] = anHero[i];
            stage.m_nEnemyBlockBox[i] = anEnemy[i];
        }
        stage.m_nHeroBlockBoxPos[0] = 1;
        stage.m_nHeroBlockBoxPos[1] = 0;
        stage.m_nHeroShowBox[cStage::BOX_BLOCK] = 0;
        stage.m_nHeroBoxColor[cStage::BOX_BLOCK] = 5;
        stage.m_nEnemyBlockBoxPos[0] = 1;
        stage.m_nEnemyBlockBoxPos[1] = 1;
    }
    if (nVersion < 208)
        stage.m_nWheelDir = 0;
    if (nVersion < 225)
        stage.m_nCaptionReady = 0;
    if (nVersion < 754)
        ResizeList(stage.m_vVarName, kVarNameCount);
}

const cStageContext& GlobalContext()
{
    static const cStageContext context{&g_LoadedStage, &g_Database.m_vBgm};
    return context;
}
} // namespace

void cGameStageLayout::Read(cStage& stage, FILE* fp) const
{
    ReadStage(stage, fp, m_Context);
}

void cGameStageLayout::Write(cStage& stage, FILE* fp) const
{
    WriteStage(stage, fp, stage, m_Context);
}

void cGameStageLayout::Validate(cStage& stage) const
{
    ValidateStage(stage, m_Context);
}

const cGameStageLayout& GameStageLayout()
{
    static const cGameStageLayout layout(GlobalContext());
    return layout;
}

void ReadStage(cStage& stage, FILE* fp, const cStageContext& context)
{
    const int nVersion = g_nReadVersion;
    // The entries' readers resolve their stage references through the thread's context.
    cEntryContextScope scope(CurrentEntryContext().WithStage(&stage));

    stage.cRecord::Read(fp);
    // No editor wrote a stage of another size; the counts and positions after it mean nothing.
    if (!IsStageSize(stage))
        MarkRecordFileDamaged(fp);
    ReadIntList(stage.m_vnRanking, fp);
    for (cStageSubRec& subRec : stage.m_SubRec)
        subRec.Read(fp);
    ReadRecordVector(stage.m_vBlockPalette, fp);
    ReadRecordVector(stage.m_vCharaPalette, fp);
    ReadRecordVector(stage.m_vItemPalette, fp);
    ResetFirstEntry(stage.m_vBlockPalette);
    ResetFirstEntry(stage.m_vCharaPalette);
    ResetFirstEntry(stage.m_vItemPalette);
    ReadPlaced(stage.m_vBlock, fp);
    ReadPlaced(stage.m_vChara, fp);
    ReadPlaced(stage.m_vItem, fp);
    ReadRecordVector(stage.m_vScrollLayer, fp);
    ReadRecordVector(stage.m_vVarName, fp);
    if (nVersion > 172)
    {
        // Tested before the load (CheckStageFileIntact), not here.
        int nMark = 0;
        ReadRawBytes(fp, &nMark, 4);
    }
    if (nVersion < 779)
        FixOldVersion(stage, nVersion);
    ValidateStage(stage, context);
}

void ValidateStage(cStage& stage, const cStageContext& context)
{
    ClampScrollLimits(stage);
    // The loaded stage's, whichever stage is validated: the play scene runs on those values.
    if (context.m_pLoaded != nullptr)
        context.m_pLoaded->SetHitLevel(context.m_pLoaded->m_nHitLevel);
    const size_t nMusic = context.m_pMusic != nullptr ? context.m_pMusic->size() : 0;
    if (!IsListIndex(stage.m_nBgm, nMusic))
        stage.m_nBgm = 0;
    GrowPalette(stage.m_vBlockPalette);
    GrowPalette(stage.m_vCharaPalette);
    GrowPalette(stage.m_vItemPalette);

    const cEntryContext own = CurrentEntryContext().WithStage(&stage);
    // The palette first, then the placed entries, which may inherit from it.
    const auto each = [](auto& palette, auto& placed, auto check)
    {
        for (auto& entry : palette)
            check(entry);
        for (size_t i = 0; i < placed.size(); ++i)
            check(placed[i]);
    };
    each(stage.m_vBlockPalette, stage.m_vBlock,
         [&own](cEdBlock& block)
         {
             block.ApplyInherit(own);
             block.Validate(own);
             block.ValidateItemRef(own);
         });
    each(stage.m_vCharaPalette, stage.m_vChara,
         [&own](cEdChara& chara)
         {
             chara.ApplyInherit(own);
             chara.Validate(own);
             chara.ValidateFlows(own);
         });
    each(stage.m_vItemPalette, stage.m_vItem,
         [&own](cEdItem& item)
         {
             item.ApplyInherit(own);
             item.Validate(own);
             item.ValidateCommands(own);
         });
}

void WriteStage(cStage& stage, FILE* fp, cStage& settings, const cStageContext& context)
{
    cEntryContextScope scope(CurrentEntryContext().WithStage(&stage));
    ValidateStage(stage, context);
    settings.cRecord::Write(fp);
    WriteIntList(settings.m_vnRanking, fp);
    for (cStageSubRec& subRec : settings.m_SubRec)
        subRec.Write(fp);
    WriteRecordVector(stage.m_vBlockPalette, fp);
    WriteRecordVector(stage.m_vCharaPalette, fp);
    WriteRecordVector(stage.m_vItemPalette, fp);
    WritePlaced(stage.m_vBlock, fp);
    WritePlaced(stage.m_vChara, fp);
    WritePlaced(stage.m_vItem, fp);
    WriteRecordVector(settings.m_vScrollLayer, fp);
    WriteRecordVector(settings.m_vVarName, fp);
    const int nMark = kGameStageEndMark;
    WriteRawBytes(fp, &nMark, 4);
}

void WriteWithSettings(cStage& stage, FILE* fp, cStage& settings)
{
    WriteStage(stage, fp, settings, GlobalContext());
}

int FindPlayer(const cStage& stage)
{
    for (size_t i = 0; i < stage.m_vChara.size(); ++i)
    {
        const cEdChara& chara = stage.m_vChara[i];
        if (!chara.IsEmpty() && chara.IsHero())
            return static_cast<int>(i);
    }
    return -1;
}

bool HasPlayer(const cStage& stage)
{
    return FindPlayer(stage) != -1;
}

} // namespace game
