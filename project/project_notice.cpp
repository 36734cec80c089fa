/*
 * Passes each notice to one replaceable handler. The pointer starts at DefaultNotice and never
 * becomes null, so ProjectNotice calls it untested; a null caption or text reaches the handler as
 * "".
 */
#include "project/project_notice.h"

#include "common/logs.h"

namespace
{
void DefaultNotice(int nKind, const char* pszCaption, const char* pszText)
{
    if (nKind == NOTICE_DEBUG)
        WriteErrorLog(pszText);
    else
        WriteReport("%s : %s", pszCaption, pszText);
}

ProjectNoticeProc g_lpNoticeProc = DefaultNotice;
} // namespace

void SetProjectNoticeProc(ProjectNoticeProc lpProc)
{
    g_lpNoticeProc = lpProc != nullptr ? lpProc : DefaultNotice;
}

void ProjectNotice(int nKind, const char* pszCaption, const char* pszText)
{
    g_lpNoticeProc(nKind, pszCaption != nullptr ? pszCaption : "", pszText != nullptr ? pszText : "");
}
