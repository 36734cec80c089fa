#include "project/data_error.h"

#include "common/logs.h"
#include "common/strings.h"

#include <string>

void ReportDataError(const char* pszText)
{
    WriteReport("%s", pszText != nullptr ? pszText : "");
}

void ReportLoadFailure(const char* pszPath)
{
    std::string strText;
    FormatString(
        strText,
        "%s の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」"
        "フォルダへ同名のファイルをコピーして下さい。",
        pszPath != nullptr ? pszPath : "");
    ReportDataError(strText.c_str());
}
