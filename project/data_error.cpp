/*
 * Writes load and save errors to the report file and hands them to the installed route, if there
 * is one; in the game's load-failure mode ReportLoadFailure opens the error box itself and
 * bypasses the route.
 */
#include "project/data_error.h"

#include "common/logs.h"
#include "common/message_box.h"
#include "common/strings.h"
#include "project/build_settings.h"

#include <string>

namespace
{
DataErrorRoute g_pfnDataErrorRoute = nullptr;
} // namespace

DataErrorRoute SetDataErrorRoute(DataErrorRoute pfnRoute)
{
    const DataErrorRoute pfnOld = g_pfnDataErrorRoute;
    g_pfnDataErrorRoute = pfnRoute;
    // Handing back the old route lets a caller restore it later.
    return pfnOld;
}

void ReportDataError(const char* pszText)
{
    // Passed as an argument, so a percent sign in the text is not read as a format.
    WriteReport("%s", pszText != nullptr ? pszText : "");
    if (g_pfnDataErrorRoute)
        g_pfnDataErrorRoute(pszText != nullptr ? pszText : "");
}

void ReportLoadFailure(const char* pszPath)
{
    // The game has no "default" copies to point at; its start-up ends after the box.
    if (g_RecordBuild.m_bGameLoadFailure)
    {
        WriteReport("%s のロードに失敗！", pszPath != nullptr ? pszPath : "");
        ErrorBox("%s のロードに失敗！", pszPath != nullptr ? pszPath : "");
        return;
    }
    std::string strText;
    FormatString(
        strText,
        "%s の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」"
        "フォルダへ同名のファイルをコピーして下さい。",
        pszPath != nullptr ? pszPath : "");
    ReportDataError(strText.c_str());
}
