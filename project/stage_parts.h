// The smaller records of a stage: an automatic-removal area, a background layer and a variable name.
#pragma once

#include "common/record.h"

#include <string>

// Objects of one class that leave the screen by more than a margin are removed ("自動消滅").
class cStageSubRec : public cRecord
{
public:
    enum
    {
        SIDE_LEFT,
        SIDE_RIGHT,
        SIDE_TOP,
        SIDE_BOTTOM,
        SIDE_COUNT
    };
    int m_nOn[SIDE_COUNT];     // "(bl)より左なら消滅" and so on; right, top and bottom from 125
    int m_nMargin[SIDE_COUNT]; // in blocks, "画面左端＋" and so on

    cStageSubRec();
    cStageSubRec(const cStageSubRec& src);
    cStageSubRec& operator=(const cStageSubRec& src);

    void RegisterMembers(int nVersion) override;
    // Every side on with the margin, or everything off.
    void SetAll(int nOn, int nMargin);
};

// A background layer ("背景").
class cScrollLayer : public cRecord
{
public:
    int m_nShowAtStart; // "最初から表示" (from 62)
    int m_nColorOnly;   // "色で指定"
    int m_nColor;       // "色番号" 0..207
    int m_nFront;       // "キャラより手前に表示"
    double m_dSpeedX;   // "横スクロールの速度" (from 61)
    double m_dSpeedY;   // "縦スクロールの速度" (from 61)
    int m_nAutoScrollX; // "オートスクロール" (from 61)
    int m_nAutoScrollY;
    std::string m_strPicture; // "画像"
    // Kept and saved; no dialog sets them (from 62).
    double m_dExtra[2];

    cScrollLayer();
    cScrollLayer(const cScrollLayer& src);
    cScrollLayer& operator=(const cScrollLayer& src);
    // Every stored field alike.
    bool operator==(const cScrollLayer& other) const;

    void RegisterMembers(int nVersion) override;
    void SetDefault();
};

// The name of one variable; the editor's dialogs label variable choices with it.
class cVarName : public cRecord
{
public:
    std::string m_strName;

    cVarName();
    cVarName(const cVarName& src);
    cVarName& operator=(const cVarName& src);
    bool operator==(const cVarName& other) const { return m_strName == other.m_strName; }

    void RegisterMembers(int nVersion) override;
};
