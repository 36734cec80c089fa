// What the editor remembers between runs, whatever project it edits: "e_data\EditConfig.dat".
#pragma once

#include "common/record.h"
#include "project/prj_option.h"

#include <cstdio>
#include <string>

// The windows whose placements the settings keep, in file order.
enum
{
    WNDPOS_MAIN,
    WNDPOS_STAGE_BLOCK,
    WNDPOS_COMMON_BLOCK,
    WNDPOS_STAGE_CHARA,
    WNDPOS_COMMON_CHARA,
    WNDPOS_STAGE_ITEM,
    WNDPOS_COMMON_ITEM,
    WNDPOS_GROUP_INFO,    // "キャラのグループ情報"
    WNDPOS_WORLD_MAP,     // "ワールドマップ"
    WNDPOS_CHIP_PALETTE,  // "マップチップパレット"
    WNDPOS_EVENT_PALETTE, // "イベントパレット"
    WNDPOS_COUNT
};

class EditConfig : public cRecord
{
public:
    int m_nStatusBarHeight; // pixels
    int m_nToolBarHeight;   // pixels, one row
    // "ステージパレット" of the new-stage dialog: 0 the template stage's palette, 1 none, 2 a copy of
    // the common palette, 3 a copy of a stage palette file.
    int m_nNewStagePalette;
    int m_nBlockSheetPage; // the page active when the data sheet last closed
    int m_nCharaSheetPage;
    int m_nItemSheetPage;
    int m_nSizeChangeX;     // 0 grow or cut on the right, 1 on the left
    int m_nSizeChangeY;     // 0 grow or cut at the bottom, 1 at the top
    int m_nEditIfPlaced;    // event palette "配置済みなら編集"
    int m_nEditBeforePlace; // event palette "配置直前に編集"
    int m_nAutoWorldNo;     // event palette "ワールド番号を自動で振り分け"
    int m_nConvTrans;       // bitmap conversion "透過色を使用している"
    int m_nConvTransColor;  // "透過色の色番号", 0 to 255
    int m_nConvReplaceLine; // "線色を置換する"
    int m_nConvLineIn;      // 0 to 255
    int m_nConvLineOut;     // 0 to 255
    int m_nConvOverwrite;   // "入力と同じ（※上書きする）"

    std::string m_strLastStage;
    std::string m_strNewStageTemplate;
    std::string m_strNewStagePaletteFile;
    std::string m_strConvOutput; // "出力先のパス"

    cWndPos m_WndPos[WNDPOS_COUNT];

    EditConfig();
    EditConfig(const EditConfig& src);
    EditConfig& operator=(const EditConfig& src) = default;
    bool operator==(const EditConfig& other) const;
    bool operator!=(const EditConfig& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();

private:
    // The three stage palettes are shown or hidden together, and so are the three common ones.
    void ShareShownFlags();
};

// The editor's settings.
extern EditConfig g_EditConfig;
