/*
 * Holds the one global set of switches, changed for the game field by field or reset whole to the
 * struct's initial values.
 */
#include "project/build_settings.h"

cRecordBuild g_RecordBuild;

void SetGameRecordBuild(bool bStartedByEditor)
{
    g_RecordBuild.m_bDropFlowMemos = true;
    g_RecordBuild.m_bRemoveTestOnlyFlows = !bStartedByEditor;
    g_RecordBuild.m_bStageDefaultSized = false;
    g_RecordBuild.m_bProjectDefaultEntries = false;
    g_RecordBuild.m_bGameLoadFailure = true;
}

void SetEditorRecordBuild()
{
    g_RecordBuild = cRecordBuild();
}
