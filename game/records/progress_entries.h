// The three small records that the progress record keeps in lists: a saved character, the score of a
// stage played outside the challenge mode, and the result of a numbered challenge stage.
#pragma once

#include "common/record.h"
#include "project/chara_entry.h"

#include <string>

// A saved character: five values, then the character entry, which reads and writes itself after
// this record's own part.
class cSaveChara : public cRecord
{
public:
    static constexpr int kValueCount = 5;

    cEdChara m_Chara;
    int m_nValue[kValueCount];

    cSaveChara();
    cSaveChara(const cSaveChara& src);
    cSaveChara& operator=(const cSaveChara& src);
    bool operator==(const cSaveChara& other) const;

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;

private:
    void CopyValues(const cSaveChara& src);
};

// The best score of a stage, keyed by the stage's base name. Files before 759 kept only the path and
// the score: the name then stands in from the path and the entry action is off.
class cStageScore : public cRecord
{
public:
    std::string m_strStagePath;
    std::string m_strStageName; // 759
    int m_nEntryFlag;           // 759
    int m_nEntryVar;            // 759
    int m_nEntryValue;          // 759
    int m_nBestScore;

    cStageScore();
    cStageScore(const cStageScore& src);
    cStageScore& operator=(const cStageScore& src);
    bool operator==(const cStageScore& other) const;

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;

private:
    void CopyFrom(const cStageScore& src);
};

// The result of challenge stage n, kept as entry n - 1.
class cStageResult : public cRecord
{
public:
    int m_nCleared;
    int m_nBestScore;

    cStageResult();
    cStageResult(const cStageResult& src);
    cStageResult& operator=(const cStageResult& src);
    bool operator==(const cStageResult& other) const;

    void RegisterMembers(int nVersion) override;
};
