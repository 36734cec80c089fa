// One stage of a project: its settings, its own palettes, the three layers of placed entries on a
// grid of 32-dot cells, its background layers, its variable names, ranking items and removal areas.
//
// Cell model: each layer holds pitch x height entries, pitch the smallest power of two not below the
// width; the cell at column x and row y is entry (y << pitch shift) + x, and the columns from the
// width to the pitch stay empty.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "project/cell_layer.h"
#include "project/chara_entry.h"
#include "project/item_entry.h"
#include "project/stage_parts.h"

#include <string>

class cStage : public cRecord
{
public:
    enum
    {
        SUBREC_ENEMY,       // "敵(非ブロック)"
        SUBREC_ENEMY_BLOCK, // "敵(ブロック)"
        SUBREC_ITEM,        // "アイテム"
        SUBREC_HERO_SHOT,   // "主人公のショット"
        SUBREC_ENEMY_SHOT,  // "敵のショット"
        SUBREC_COUNT
    };
    enum
    {
        LIMIT_LEFT,
        LIMIT_RIGHT,
        LIMIT_TOP,
        LIMIT_BOTTOM,
        LIMIT_COUNT
    };
    // Which box of the hero each of the "show" and "colour" members describes.
    enum
    {
        BOX_BLOCK,
        BOX_CHARA,
        BOX_SHOT,
        BOX_ITEM,
        BOX_COUNT
    };

    std::string m_strName; // "ステージ名"
    cCellLayer<cEdBlock> m_vBlock;
    cCellLayer<cEdChara> m_vChara;
    cCellLayer<cEdItem> m_vItem;
    cVector<cEdBlock> m_vBlockPalette;
    cVector<cEdChara> m_vCharaPalette;
    cVector<cEdItem> m_vItemPalette;
    cVector<cScrollLayer> m_vScrollLayer;
    cVector<cVarName> m_vVarName;

    int m_nWidth; // cells
    int m_nPitch;
    int m_nPitchShift;
    int m_nHeight;
    int m_nScrollLimitOn[LIMIT_COUNT];
    int m_nScrollLimit[LIMIT_COUNT]; // in cells
    int m_nFrameRate;
    int m_nTimeLimitOn;
    int m_nTimeLimit;
    int m_nWarningTime;
    int m_nScrollModeX; // 0 follows the hero, 1 auto-scroll
    int m_nScrollModeY;
    int m_nAutoScrollSpeedX;
    int m_nAutoScrollSpeedY;
    double m_dGravity;
    int m_nHitLevel; // 1..19
    int m_nShotHitPrecision;
    int m_nBgm;
    int m_nBgmLoop; // from 166
    int m_nKeepBgm; // from 199
    int m_nZOrderOn;
    int m_nStatusFromStock;
    int m_nStatusToStock;
    int m_nStatusWindow;        // from 183
    int m_nNoKeyWaitAfterClear; // from 184
    int m_nCaptionStage;
    int m_nCaptionReady; // from 225
    int m_nCaptionClear;
    int m_nCaptionGameOver;
    // Hit boxes in dots: width then height; the block boxes walking then flying.
    int m_nHeroBlockBox[4]; // from 200
    int m_nHeroCharaBox[2];
    int m_nHeroFlyCharaBox[2]; // from 155
    int m_nHeroShotBox[2];
    int m_nHeroItemBox[2];
    int m_nHeroBlockBoxPos[2];      // walking, flying: 0 "中央", 1 "下" (from 200)
    int m_nHeroCharaBoxPos[2];      // from 155
    int m_nHeroShowBox[BOX_COUNT];  // the block box from 200
    int m_nHeroBoxColor[BOX_COUNT]; // the block box from 200
    int m_nEnemyBlockBox[4];        // from 200
    int m_nEnemyCharaBox[2];
    int m_nEnemyFlyCharaBox[2]; // from 155
    int m_nEnemyShotBox[2];
    int m_nEnemyBlockBoxPos[2]; // from 200
    int m_nEnemyCharaBoxPos[2]; // from 155
    int m_nItemCharaBox[2];
    int m_nHeroShotCharaBox[2];
    int m_nHeroShotShotBox[2];
    int m_nEnemyShotCharaBox[2];
    int m_nEnemyShotShotBox[2];
    int m_nUndoSteps;  // "元に戻せる回数"
    int m_nWidthDots;  // width x 32
    int m_nHeightDots; // height x 32
    // Derived from the hit level by SetHitLevel.
    int m_nSubSteps;
    double m_dSubSteps;
    double m_dSubSteps2;
    double m_dSpeedLimit;
    double m_dGravityPerSub2;
    double m_dSpeedLimitPerSub;
    int m_nSubSteps8;
    int m_nNoDamageOffScreen;
    int m_nHeroSameCharaImmunity;
    int m_nHeroDamageImmunity;
    int m_nEnemySameCharaImmunity;
    int m_nEnemyDamageImmunity;
    int m_nSubSteps6; // derived, not saved

    cVector<int> m_vnRanking; // "スコア", "残り時間", "クリア時間", "残りHP", "残りSP"
    cStageSubRec m_SubRec[SUBREC_COUNT];
    int m_nWheelDir;           // not saved: 0 "水平方向", 1 "垂直方向"
    std::string m_strLoadPath; // not saved: what the threaded loader reads
    int m_bLoadDone;           // not saved: the threaded loader read the file

    cStage();
    // A stage about to be read from a file: without the default size and variable names that a new
    // stage gets, which the read would only replace (its load then costs what the file holds).
    struct cForRead
    {
    };
    explicit cStage(cForRead);
    cStage(const cStage&) = delete;
    cStage& operator=(const cStage&) = delete;
    ~cStage() override;

    void RegisterMembers(int nVersion) override;
    // The stage file; both work inside a context whose stage is this one.
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;

    void Reset();
    void Validate(const cEntryContext& context);
    void Validate() { Validate(CurrentEntryContext()); }
    // 0, and nothing changes, when a size is 0 or out of range or memory cannot hold the new layers.
    int SetSize(int nWidth, int nHeight, int bExtendLeft, int bExtendUp);
    static void CalcPitch(int nWidth, int& nPitch, int& nShift);
    void SetHitLevel(int nLevel);

    int CellIndex(int nX, int nY) const { return (nY << m_nPitchShift) + nX; }
    void PlaceChara(int nCell, const cEdChara& chara);
    void PlaceCharaAt(int nX, int nY, const cEdChara& chara) { PlaceChara(CellIndex(nX, nY), chara); }
    // The first placed hero in row order; (-1, -1) when there is none.
    void FindFirstChara(int& nX, int& nY) const;
    int GetPlayerPos(int& nX, int& nY) const;
    static void ClearCharaCell(cEdChara& chara);
    void KeepOnePlayer();

    void ValidateEntries(const cEntryContext& context, bool bRefs);
    void RefreshBlockInherit(const cEntryContext& context);
    void RefreshCharaInherit(const cEntryContext& context);
    void RefreshItemInherit(const cEntryContext& context);
    void RefreshBlockListInherit(const cEntryContext& context);
    void RefreshCharaListInherit(const cEntryContext& context);
    void RefreshItemListInherit(const cEntryContext& context);
    // Every occupied stage-palette entry of the three kinds takes its inheritance again, then every
    // occupied placed entry, so a placed entry sees its stage-palette source already refreshed;
    // with bValidate every entry is then validated with its references.
    void RefreshAllInherit(const cEntryContext& context, int bValidate);
    void RefreshAllInherit(int bValidate) { RefreshAllInherit(CurrentEntryContext(), bValidate); }
    void CopySettingsFrom(const cStage& src, int bDropContents);

    // The stage palette file ("*.jorp"): the three palettes after the version word.
    int LoadPaletteFile(const char* pszPath, int bStrip);
    int SavePaletteFile(const char* pszPath);

    // Reads a stage file on a worker thread while this thread drains its message queue (a WM_QUIT
    // ends the wait); with bFindNewest the newest numbered file of the name. 1 when loaded.
    int LoadThreaded(const char* pszName, int bFindNewest, cStage* pTarget);

private:
    // Which layers' cells a validation takes as valid already, and whether their references too.
    struct cValidCells
    {
        bool m_bBlocks = false;
        bool m_bCharas = false;
        bool m_bItems = false;
        bool m_bRefs = false;
    };
    // What the stage's read did to its cells: nothing, each cell validated by its own read against the
    // stage's palettes as the file gave them (the cells of a kind whose palette the validation does
    // not extend are not validated again), or that and their references checked as well.
    enum class cCellsRead
    {
        kNot,
        kValidated,
        kWithRefs,
    };
    void Validate(const cEntryContext& context, cCellsRead cells);
    void ValidateEntries(const cEntryContext& context, bool bRefs, cValidCells valid);
    void Reset(bool bDefaultSized);
    void ClampScrollLimits();
    void ResetHitBoxes();
    void FixOldVersion(int nVersion);
    void WriteCells(FILE* fp, const cEntryContext& context);
    // The cells as the file stored them, on the pitch it stored; true when each cell's references
    // were checked as it was read.
    bool ReadCells(FILE* fp, int nStoredPitch, int nStoredShift);
};

// A placed entry's references to palette entries (a block's item, a character's flows, an item's
// commands), put right as the stage's validation puts them right.
void ValidatePaletteRefs(cEdBlock& block, const cEntryContext& context);
void ValidatePaletteRefs(cEdChara& chara, const cEntryContext& context);
void ValidatePaletteRefs(cEdItem& item, const cEntryContext& context);

// Another program's reading, validation and writing of the one stage file format, installed through
// g_RecordBuild.m_pStageLayout: cStage's Read, Write and Validate hand over to it whole. The file
// format stays the same; what differs is how the placed entries are held in memory.
class cStageLayout
{
public:
    virtual ~cStageLayout() = default;
    virtual void Read(cStage& stage, FILE* fp) const = 0;
    virtual void Write(cStage& stage, FILE* fp) const = 0;
    virtual void Validate(cStage& stage) const = 0;
};

// The stage being edited.
extern cStage g_Stage;
