#include "common/checked_access.h"

#include "common/logs.h"
#include "common/main_window.h"

#include <cstdio>

void ReportBadIndex(char cKind, int nIndex, int nCount, int nElementSize)
{
    char szLine[96];
    if (cKind == 'L')
        std::snprintf(szLine, sizeof(szLine), "err L[%d] ( %d , %d )", nIndex, nCount, nElementSize);
    else
        std::snprintf(szLine, sizeof(szLine), "err V[%d] ( %d , %d )", nIndex, nCount, nElementSize);
    WriteErrorLog(szLine);
    WriteReport("%s", szLine);
    RequestMainWindowClose();
}
