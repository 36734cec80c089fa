// Effect records of the database: bitmap effects shown in the stage, and the distortions applied to a
// character's picture or to the whole screen.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

#include <string>

// One frame of an effect: a cell of the effect bitmap and how long it shows.
class cEdEffectFrame : public cRecord
{
public:
    int m_nFrame; // cell number in the effect bitmap, 0 to 640
    int m_nTime;  // display time in tenths of a second, 0 to 999

    cEdEffectFrame();
    cEdEffectFrame(const cEdEffectFrame& src);
    cEdEffectFrame& operator=(const cEdEffectFrame& src);
    bool operator==(const cEdEffectFrame& other) const;
    bool operator!=(const cEdEffectFrame& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void SetDefault();
};

// A bitmap cut into cells of one size, played as a list of frames.
class cEdEffect : public cRecord
{
public:
    int m_nNameFromFile; // 1: the editor keeps the name equal to the path's file name
    int m_nWidth;        // cell width, 1 to 640 dots
    int m_nHeight;       // cell height, 1 to 480 dots
    int m_nAllowEnlarge; // "巨大化を許可"
    std::string m_strName;
    std::string m_strPath;
    cVector<cEdEffectFrame> m_vFrame; // empty for a new effect

    cEdEffect();
    cEdEffect(const cEdEffect& src);
    cEdEffect& operator=(const cEdEffect& src);
    bool operator==(const cEdEffect& other) const;
    bool operator!=(const cEdEffect& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
};

static const int EFFECT_PARAMS = 5;

// The layout that character effects and screen effects share: a kind and five parameters whose meaning
// the kind's row of the parameter table gives. Kind 0 is no effect.
class cEdParamEffect : public cRecord
{
public:
    int m_nKind;
    int m_nParam[EFFECT_PARAMS]; // one member of five elements in the file
    std::string m_strName;

    cEdParamEffect();
    cEdParamEffect(const cEdParamEffect& src);
    cEdParamEffect& operator=(const cEdParamEffect& src);
    // Every parameter counts: the base comparison looks at the first element of an array only.
    bool operator==(const cEdParamEffect& other) const;
    bool operator!=(const cEdParamEffect& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void SetDefault();

private:
    void CopyData(const cEdParamEffect& src);
};

class cEdCharaEffect : public cEdParamEffect
{
public:
    void Read(FILE* fp) override;
    // Another kind starts from the defaults of its parameter row.
    void SetKind(int nKind);
};

class cEdScrEffect : public cEdParamEffect
{
public:
    void Read(FILE* fp) override;
    void SetKind(int nKind);
};
