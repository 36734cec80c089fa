#include "project/flow.h"

#include "project/build_settings.h"
#include "project/database.h"
#include "project/record_lists.h"

// The members' initializers are the defaults that SetDefault gives: a flow read from a file is built
// this way, without a pass that clears the members and sets them again.
cEdFlow::cEdFlow()
{
    RegisterLikeLast<cEdFlow>(g_nCurrentVersion);
}

cEdFlow::cEdFlow(const cEdFlow& src) : cRecord(src)
{
    CopyFrom(src);
    Register(g_nCurrentVersion);
}

cEdFlow& cEdFlow::operator=(const cEdFlow& src)
{
    if (this != &src)
    {
        CopyFrom(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

cEdFlow::~cEdFlow() = default;

void cEdFlow::CopyFrom(const cEdFlow& src)
{
    m_strMemo = src.m_strMemo;
    m_cId = src.m_cId;
    m_cGroup = src.m_cGroup;
    m_bTestOnly = src.m_bTestOnly;
    CopyRecordList(m_vCond, src.m_vCond);
    m_cJudge = src.m_cJudge;
    m_bLatch = src.m_bLatch;
    m_cTrigger = src.m_cTrigger;
    m_bTimingTarget = src.m_bTimingTarget;
    m_cTimingTarget = src.m_cTimingTarget;
    m_cKeyEase = src.m_cKeyEase;
    m_bHoldRepeat = src.m_bHoldRepeat;
    CopyRecordList(m_vKeyCond, src.m_vKeyCond);
    CopyRecordList(m_vCmd, src.m_vCmd);
}

bool cEdFlow::operator==(const cEdFlow& other) const
{
    return RecordsEqual(*this, other) && ListsEqual(m_vCond, other.m_vCond) &&
           ListsEqual(m_vKeyCond, other.m_vKeyCond) && ListsEqual(m_vCmd, other.m_vCmd);
}

void cEdFlow::RegisterMembers(int nVersion)
{
    ClearMembers();
    AddByte(&m_cId);
    AddByte(&m_cGroup);
    AddByte(&m_bTestOnly);
    AddByte(&m_cJudge);
    AddByte(&m_bLatch);
    AddByte(&m_cTrigger);
    if (nVersion >= 762)
        AddByte(&m_bTimingTarget);
    if (nVersion >= 767)
        AddByte(&m_cTimingTarget);
    AddByte(&m_cKeyEase);
    AddByte(&m_bHoldRepeat);
    if (nVersion >= 676)
        AddString(&m_strMemo);
}

void cEdFlow::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadRecordVector(m_vCond, fp);
    ReadRecordVector(m_vKeyCond, fp);
    ReadRecordVector(m_vCmd, fp);
    if (g_nReadVersion < 779)
        MigrateOldVersion(g_nReadVersion);
    // The game's build: flows are read without their memo.
    if (g_RecordBuild.m_bDropFlowMemos)
        m_strMemo.clear();
    Validate();
}

void cEdFlow::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
    WriteRecordVector(m_vCond, fp);
    WriteRecordVector(m_vKeyCond, fp);
    WriteRecordVector(m_vCmd, fp);
}

void cEdFlow::SetDefault()
{
    Clear();
    m_cKeyEase = 3;
    m_vCond.clear();
    m_vKeyCond.clear();
    m_vCmd.clear();
}

// Triggers were inserted as the list grew; each step sees the result of the one before.
void cEdFlow::MigrateOldVersion(int nVersion)
{
    if (nVersion <= 131 && m_cTrigger > 10)
        m_cTrigger += 1;
    // Before 163 a group meant something only to a flow of the trigger "常時".
    if (nVersion < 163 && m_cTrigger != FLOWTRIGGER_ALWAYS)
        m_cGroup = 0;
    if (nVersion < 164 && m_cTrigger > 4)
        m_cTrigger += 2;
    if (nVersion < 762 && m_cTrigger > 17)
        m_cTrigger += 3;
}

void cEdFlow::Validate()
{
    Validate(g_Database);
}

void cEdFlow::Validate(const cDatabase& db)
{
    for (cCond& cond : m_vCond)
        cond.Validate();
    for (cKeyCond& keyCond : m_vKeyCond)
        keyCond.Validate();
    for (cEdCmd& cmd : m_vCmd)
        cmd.Validate(db);
}

void cEdFlow::ValidatePaletteRefs(const cPaletteContext& palettes)
{
    for (cEdCmd& cmd : m_vCmd)
        cmd.ValidatePaletteRefs(palettes);
}

void RemoveTestOnlyFlows(cFlowList& vFlow)
{
    for (size_t i = 0; i < vFlow.size();)
    {
        if (vFlow[i].m_bTestOnly)
            vFlow.erase(vFlow.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}
