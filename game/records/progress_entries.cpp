/*
 * Stores three kinds of progress entry as records whose registered member lists tell the base
 * class what to read and write. Default construction registers before clearing; copying takes the
 * base part, then the values, then registers again so that the list points at the new object's own
 * members. The character entry nested in a saved character stays outside that list and is read and
 * written separately, while a stage score adapts its list to the file version.
 */
#include "game/records/progress_entries.h"

namespace
{
// The version that added the stage name and the entry action to a stage score.
constexpr int kStageScoreNamedVersion = 759;
} // namespace

cSaveChara::cSaveChara()
{
    Register(g_nCurrentVersion);
    // The inherited Clear can reach these values only through the registered list, so Register has
    // to come first. m_Chara is not in that list; its own constructor sets it up.
    Clear();
}

cSaveChara::cSaveChara(const cSaveChara& src) : cRecord(src), m_Chara(src.m_Chara)
{
    CopyValues(src);
    Register(g_nCurrentVersion);
}

cSaveChara& cSaveChara::operator=(const cSaveChara& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        m_Chara = src.m_Chara;
        CopyValues(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

void cSaveChara::CopyValues(const cSaveChara& src)
{
    for (int i = 0; i < kValueCount; ++i)
        m_nValue[i] = src.m_nValue[i];
}

bool cSaveChara::operator==(const cSaveChara& other) const
{
    for (int i = 0; i < kValueCount; ++i)
        if (m_nValue[i] != other.m_nValue[i])
            return false;
    return m_Chara == other.m_Chara;
}

void cSaveChara::RegisterMembers(int)
{
    ClearMembers();
    for (int& nValue : m_nValue)
        AddInt(&nValue);
}

// Must take the parts in the order Write puts them out, or the character entry would be read from
// the wrong place in the file.
void cSaveChara::Read(FILE* fp)
{
    cRecord::Read(fp);
    m_Chara.Read(fp);
}

void cSaveChara::Write(FILE* fp)
{
    cRecord::Write(fp);
    m_Chara.Write(fp);
}

cStageScore::cStageScore()
{
    Register(g_nCurrentVersion);
    Clear();
}

cStageScore::cStageScore(const cStageScore& src) : cRecord(src)
{
    CopyFrom(src);
    Register(g_nCurrentVersion);
}

cStageScore& cStageScore::operator=(const cStageScore& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        CopyFrom(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

// Both copying paths use this one list of fields, so a new field belongs here as well as in
// operator== and RegisterMembers.
void cStageScore::CopyFrom(const cStageScore& src)
{
    m_strStagePath = src.m_strStagePath;
    m_strStageName = src.m_strStageName;
    m_nEntryFlag = src.m_nEntryFlag;
    m_nEntryVar = src.m_nEntryVar;
    m_nEntryValue = src.m_nEntryValue;
    m_nBestScore = src.m_nBestScore;
}

bool cStageScore::operator==(const cStageScore& other) const
{
    return m_strStagePath == other.m_strStagePath && m_strStageName == other.m_strStageName &&
           m_nEntryFlag == other.m_nEntryFlag && m_nEntryVar == other.m_nEntryVar &&
           m_nEntryValue == other.m_nEntryValue && m_nBestScore == other.m_nBestScore;
}

// For version 758 the list holds just the score and the path; from 759 it is flag, variable,
// value, score, path, name.
void cStageScore::RegisterMembers(int nVersion)
{
    ClearMembers();
    if (nVersion >= kStageScoreNamedVersion)
    {
        AddInt(&m_nEntryFlag);
        AddInt(&m_nEntryVar);
        AddInt(&m_nEntryValue);
    }
    AddInt(&m_nBestScore);
    AddString(&m_strStagePath);
    if (nVersion >= kStageScoreNamedVersion)
        AddString(&m_strStageName);
}

void cStageScore::Read(FILE* fp)
{
    cRecord::Read(fp);
    // The name is filled in after the base read because it is copied from the path just read.
    if (g_nReadVersion < kStageScoreNamedVersion)
    {
        m_strStageName = m_strStagePath;
        m_nEntryFlag = 0;
    }
}

cStageResult::cStageResult()
{
    Register(g_nCurrentVersion);
    Clear();
}

cStageResult::cStageResult(const cStageResult& src)
    : cRecord(src), m_nCleared(src.m_nCleared), m_nBestScore(src.m_nBestScore)
{
    Register(g_nCurrentVersion);
}

cStageResult& cStageResult::operator=(const cStageResult& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        m_nCleared = src.m_nCleared;
        m_nBestScore = src.m_nBestScore;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cStageResult::operator==(const cStageResult& other) const
{
    return m_nCleared == other.m_nCleared && m_nBestScore == other.m_nBestScore;
}

// The stage number is not among the members, so an entry's place in its list is all that tells
// which stage it belongs to.
void cStageResult::RegisterMembers(int)
{
    ClearMembers();
    AddInt(&m_nCleared);
    AddInt(&m_nBestScore);
}
