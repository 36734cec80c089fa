/*
 * Routes message boxes into a shared list while a test runs, and copies the global settings and
 * palettes aside before it and back after it. The list is static and outlives the test object, so
 * set-up empties it. Tear-down removes the route before the base class cleans up.
 */
#include "editor/tools/tests/support/tools_fixture.h"

#include "common/message_box.h"
#include "editor/shell/project_load.h"
#include "project/system_data.h"

#include <cstring>

namespace toolstest
{

namespace
{
bool ToolsBoxesAlwaysRouted()
{
    return true;
}
} // namespace

void cToolsTest::SetUp()
{
    cTempFolderTest::SetUp();
    s_Boxes.clear();
    static const cFullScreenBoxRoute route = {&ToolsBoxesAlwaysRouted, &RecordToolsBox};
    SetFullScreenBoxRoute(&route);
    m_SavedConfig = g_EditConfig;
    std::memcpy(m_aSavedRef, g_RefPalette, sizeof(m_aSavedRef));
    std::memcpy(m_aSavedPal, m_Pal, sizeof(m_aSavedPal));
    m_nSavedCompat = g_SystemData.m_nCompat751;
    g_SystemData.m_nCompat751 = 0;
}

void cToolsTest::TearDown()
{
    g_SystemData.m_nCompat751 = m_nSavedCompat;
    std::memcpy(m_Pal, m_aSavedPal, sizeof(m_aSavedPal));
    std::memcpy(g_RefPalette, m_aSavedRef, sizeof(m_aSavedRef));
    g_EditConfig = m_SavedConfig;
    SetFullScreenBoxRoute(nullptr);
    cTempFolderTest::TearDown();
}

std::vector<std::string> cToolsTest::BoxTexts()
{
    std::vector<std::string> v;
    for (const cToolsBox& box : s_Boxes)
        v.push_back(box.m_strText);
    return v;
}

int cToolsTest::RecordToolsBox(const char* pszText, const char* pszCaption, UINT)
{
    s_Boxes.push_back({pszText, pszCaption});
    // 1 is IDOK, so the code that raised the box goes on as if OK had been pressed.
    return 1;
}

} // namespace toolstest
