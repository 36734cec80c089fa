/*
 * Keeps the editor's settings as a versioned record. RegisterMembers lists the fields that a given
 * file version holds, and the cRecord base works from that list. The window placements are not in
 * it, so comparing, reading and writing each handle them in a separate loop after the base's part.
 */
#include "project/edit_config.h"

#include "project/project_paths.h"
#include "project/record_lists.h"

// Built before main runs, so g_nCurrentVersion and g_lpszPath must already hold their values
// during static initialization.
EditConfig g_EditConfig;

EditConfig::EditConfig()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

EditConfig::EditConfig(const EditConfig& src) : cRecord(src)
{
    // The member list is made of field addresses, so the copy registers its own fields.
    Register(g_nCurrentVersion);
    *this = src;
}

bool EditConfig::operator==(const EditConfig& other) const
{
    if (!RecordsEqual(*this, other))
        return false;
    for (int i = 0; i < WNDPOS_COUNT; ++i)
        if (!(m_WndPos[i] == other.m_WndPos[i]))
            return false;
    return true;
}

void EditConfig::RegisterMembers(int nVersion)
{
    ClearMembers();
    if (nVersion >= 288)
    {
        AddInt(&m_nStatusBarHeight);
        AddInt(&m_nToolBarHeight);
    }
    if (nVersion >= 130)
        AddInt(&m_nNewStagePalette);
    if (nVersion > 94)
    {
        AddInt(&m_nBlockSheetPage);
        AddInt(&m_nCharaSheetPage);
        AddInt(&m_nItemSheetPage);
    }
    if (nVersion > 197)
    {
        AddInt(&m_nSizeChangeX);
        AddInt(&m_nSizeChangeY);
    }
    AddInt(&m_nEditIfPlaced);
    AddInt(&m_nEditBeforePlace);
    AddInt(&m_nAutoWorldNo);
    AddInt(&m_nConvTrans);
    AddInt(&m_nConvTransColor);
    if (nVersion > 86)
    {
        AddInt(&m_nConvReplaceLine);
        AddInt(&m_nConvLineIn);
        AddInt(&m_nConvLineOut);
    }
    AddInt(&m_nConvOverwrite);

    // A string that some versions hold but no field keeps still needs its place in the list, or
    // the strings after it would shift. Version 128 has it before the last stage, version 130
    // before the output path, version 129 not at all.
    if (nVersion <= 128)
        AddString(&g_strDiscard);
    if (nVersion > 72)
        AddString(&m_strLastStage);
    if (nVersion >= 130)
    {
        AddString(&m_strNewStageTemplate);
        AddString(&m_strNewStagePaletteFile);
    }
    if (nVersion == 130)
        AddString(&g_strDiscard);
    AddString(&m_strConvOutput);
}

void EditConfig::SetDefault()
{
    Clear();
    m_nStatusBarHeight = 20;
    m_nToolBarHeight = 28;
    m_nNewStagePalette = 1;
    m_nEditBeforePlace = 1;
    m_nAutoWorldNo = 1;
    m_nConvTrans = 1;
    m_nConvLineIn = 1;
    m_nConvLineOut = 15;
    m_strNewStageTemplate = g_lpszPath[PATH_DEFAULT_STAGE];
    m_strConvOutput = "bmp\\convert";
    for (cWndPos& pos : m_WndPos)
        pos.SetDefault();
}

// The block palette's flag wins: a change made only to the character or item flag is lost at the
// next read or write.
void EditConfig::ShareShownFlags()
{
    m_WndPos[WNDPOS_STAGE_CHARA].m_nShown = m_WndPos[WNDPOS_STAGE_BLOCK].m_nShown;
    m_WndPos[WNDPOS_STAGE_ITEM].m_nShown = m_WndPos[WNDPOS_STAGE_BLOCK].m_nShown;
    m_WndPos[WNDPOS_COMMON_CHARA].m_nShown = m_WndPos[WNDPOS_COMMON_BLOCK].m_nShown;
    m_WndPos[WNDPOS_COMMON_ITEM].m_nShown = m_WndPos[WNDPOS_COMMON_BLOCK].m_nShown;
}

void EditConfig::Read(FILE* fp)
{
    const int nVersion = g_nReadVersion;
    cRecord::Read(fp);
    if (nVersion >= 130)
        for (cWndPos& pos : m_WndPos)
            pos.Read(fp);
    if (nVersion < g_nCurrentVersion)
    {
        // The limits mirror RegisterMembers: a version 250 file holds the size-change fields but
        // no bar heights, so only the heights are set here.
        if (nVersion < 198)
        {
            m_nSizeChangeX = 0;
            m_nSizeChangeY = 0;
        }
        if (nVersion < 288)
        {
            m_nStatusBarHeight = 20;
            m_nToolBarHeight = 28;
        }
    }
    ShareShownFlags();
}

void EditConfig::Write(FILE* fp)
{
    ShareShownFlags();
    cRecord::Write(fp);
    for (cWndPos& pos : m_WndPos)
        pos.Write(fp);
}
