// The options that belong to a project rather than to the editor ("data\PrjOption.dat"), and the
// placement record of a window that the editor settings keep.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "project/block_entry.h"
#include "project/chara_entry.h"
#include "project/item_entry.h"

#include <cstdio>
#include <string>

// The limits that a read window placement is kept inside: the client area of a full-screen window
// (SM_CXFULLSCREEN, SM_CYFULLSCREEN), which the editor's start-up takes from the system once. Until
// they are set only the lower limit 0 applies.
void SetWndPosScreenLimits(int nWidth, int nHeight);

// Where a window was and whether it was shown.
class cWndPos : public cRecord
{
public:
    int m_nSaved; // 1 once the window stored its placement; 0: the window's own default placement
    int m_nX;     // screen pixels
    int m_nY;
    int m_nWidth;
    int m_nHeight;
    int m_nShown;

    cWndPos();
    cWndPos(const cWndPos& src);
    cWndPos& operator=(const cWndPos& src) = default;
    bool operator==(const cWndPos& other) const;

    void RegisterMembers(int nVersion) override;
    // Keeps the top-left corner on the screen, so that a window never reopens out of reach.
    void Read(FILE* fp) override;
    void SetDefault();
};

class cPrjOption : public cRecord
{
public:
    // Palette kinds, in the order of the inherit flag vectors.
    enum
    {
        KIND_BLOCK,
        KIND_CHARA,
        KIND_ITEM,
        KIND_COUNT
    };
    // The three cases of default inheritance ("ステージ", "コモン→配置", "ステージ→配置").
    enum
    {
        CASE_STAGE,        // a new entry of a stage palette; source 0 or 1
        CASE_COMMON_PLACE, // an object placed from the common palette; source 0 or 1
        CASE_STAGE_PLACE,  // an object placed from a stage palette; source 0 or 2
        CASE_COUNT
    };
    // Inherit flags per kind: one per member group.
    static constexpr int s_nGroupCount[KIND_COUNT] = {11, 37, 13};

    // The contents that a new palette entry of each kind gets ("パレットデータのデフォルト設定"). They
    // never inherit: their inherit flags are cleared whenever the options are read.
    cEdBlock m_DefBlock;
    cEdChara m_DefChara;
    cEdItem m_DefItem;
    // Source of the default inheritance: 0 "継承しない", 1 "コモンパレット", 2 "ステージパレット".
    int m_nDefInheritSource[CASE_COUNT][KIND_COUNT];
    // `DefInheritCheck`: the default inherit flags (0 or 1) of each case and kind.
    cVector<unsigned char> m_bbDefInheritCheck[CASE_COUNT][KIND_COUNT];
    int m_nAutoGamePath;       // "自動で取得": test play looks for the game program by itself
    std::string m_strGamePath; // used while the flag is off
    // Overwriting a stage that an older version wrote: 0 move the old file to "old_ver" (the
    // default), 1 keep it, 2 delete it.
    int m_nOldVerStage;

    cPrjOption();
    cPrjOption(const cPrjOption& src);
    cPrjOption& operator=(const cPrjOption& src) = default;
    bool operator==(const cPrjOption& other) const;
    bool operator!=(const cPrjOption& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    // The record, the extras of the file's version (from version 120 the default entries, before the
    // window positions of older files and the inherit flags), then the fix-ups of older versions.
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();

    // Reads "data\PrjOption.dat" (or the given path). 0 when the file cannot be opened or is damaged;
    // the options then stay as they were.
    int LoadFile(const char* pszPath = nullptr);
    // Writes "data\PrjOption.dat" (or the given path) and tells the user when that failed; the old file
    // then stays as it was. 1 on success.
    int SaveFile(const char* pszPath = nullptr);

private:
    void FixOldVersion(int nVersion);
};

// The project's options.
extern cPrjOption g_PrjOption;
