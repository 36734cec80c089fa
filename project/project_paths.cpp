/*
 * Makes the folders in table order, parents first, because CreateDirectoryA does not create
 * missing parent folders.
 */
#include "project/project_paths.h"

#include <windows.h>

void CreateProjectFolders()
{
    for (const char* pszFolder : g_lpszProjectFolder)
        CreateDirectoryA(pszFolder, nullptr);
}

void CreateEditorFolders()
{
    for (const char* pszFolder : g_lpszEditorFolder)
        CreateDirectoryA(pszFolder, nullptr);
    CreateProjectFolders();
}
