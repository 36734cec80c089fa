// The world a palette entry or a stage is tested in: a common palette, a stage, database lists of
// known lengths and project options of the test's own, made this thread's context, in a fresh
// current folder. Message boxes are collected instead of shown.
#pragma once

#include "project/common_palette.h"
#include "project/prj_option.h"
#include "project/project_notice.h"
#include "project/stage.h"

#include "cmd_test_files.h"

#include <memory>
#include <string>
#include <vector>

struct cNotice
{
    int m_nKind;
    std::string m_strCaption;
    std::string m_strText;
};

class cStageTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        s_vNotices.clear();
        SetProjectNoticeProc(&CollectNotice);
        m_spCommon = std::make_unique<cCommonPalette>();
        m_spStage = std::make_unique<cStage>();
        m_Context.m_pCommon = m_spCommon.get();
        m_Context.m_pStage = m_spStage.get();
        m_Context.m_pDatabase = &g_Database;
        m_Context.m_pOption = &m_Option;
        m_spScope = std::make_unique<cEntryContextScope>(m_Context);
    }

    void TearDown() override
    {
        m_spScope.reset();
        SetProjectNoticeProc(nullptr);
        cTempFolderTest::TearDown();
    }

    static void CollectNotice(int nKind, const char* pszCaption, const char* pszText)
    {
        s_vNotices.push_back({nKind, pszCaption, pszText});
    }

    // An occupied entry of any kind.
    template <class T> static T Occupied(short sGraphic, const char* pszName = "")
    {
        T entry;
        entry.m_sGraphic = sGraphic;
        entry.m_strName = pszName;
        return entry;
    }

    cCommonPalette& Common() { return *m_spCommon; }
    cStage& Stage() { return *m_spStage; }

    inline static std::vector<cNotice> s_vNotices;
    cDatabaseSizes m_Sizes;
    cPrjOption m_Option;
    cEntryContext m_Context;

private:
    std::unique_ptr<cCommonPalette> m_spCommon;
    std::unique_ptr<cStage> m_spStage;
    std::unique_ptr<cEntryContextScope> m_spScope;
};
