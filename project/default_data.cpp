#include "project/default_data.h"

#include "common/logs.h"
#include "project/project_paths.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace
{
DefaultDataQuestion g_pfnDefaultDataQuestion = nullptr;

// A table folder without its final backslash, as the folder calls want it.
std::string FolderName(const char* pszTableFolder)
{
    std::string str = pszTableFolder;
    if (!str.empty() && str.back() == '\\')
        str.pop_back();
    return str;
}

bool IsFolder(const std::string& strPath)
{
    const DWORD dwAttributes = GetFileAttributesA(strPath.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsDotEntry(const char* pszName)
{
    return std::strcmp(pszName, ".") == 0 || std::strcmp(pszName, "..") == 0;
}

// Calls the visitor with every entry of the folder but "." and ".."; false when the folder cannot be
// listed or the visitor says stop.
template <class Visitor> bool ForEachEntry(const std::string& strFolder, Visitor visit)
{
    const std::string strPattern = strFolder + "\\*";
    if (strPattern.size() >= MAX_PATH)
        return false;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(strPattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND; // an empty folder
    bool bGood = true;
    do
    {
        if (!IsDotEntry(data.cFileName) && !visit(data))
        {
            bGood = false;
            break;
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return bGood;
}

// Copies the folder's tree into an existing, empty folder. Stops at the first entry that cannot be
// copied: a copy with a hole in it is no default project.
bool CopyTree(const std::string& strFrom, const std::string& strTo)
{
    return ForEachEntry(strFrom,
                        [&](const WIN32_FIND_DATAA& data)
                        {
                            const std::string strSource = strFrom + "\\" + data.cFileName;
                            const std::string strTarget = strTo + "\\" + data.cFileName;
                            if (strSource.size() >= MAX_PATH || strTarget.size() >= MAX_PATH)
                            {
                                WriteReport("CreateDefaultData : %s の名前が長すぎます", strSource.c_str());
                                return false;
                            }
                            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                            {
                                if (!CreateDirectoryA(strTarget.c_str(), nullptr))
                                {
                                    WriteReport("CreateDefaultData : %s を作成できません", strTarget.c_str());
                                    return false;
                                }
                                return CopyTree(strSource, strTarget);
                            }
                            if (!CopyFileA(strSource.c_str(), strTarget.c_str(), TRUE))
                            {
                                WriteReport("CreateDefaultData : %s をコピーできません", strSource.c_str());
                                return false;
                            }
                            return true;
                        });
}

// Removes the folder and everything in it, as far as it can.
void DeleteTree(const std::string& strFolder)
{
    ForEachEntry(strFolder,
                 [&](const WIN32_FIND_DATAA& data)
                 {
                     const std::string strPath = strFolder + "\\" + data.cFileName;
                     if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                         DeleteTree(strPath);
                     else
                         DeleteFileA(strPath.c_str());
                     return true;
                 });
    RemoveDirectoryA(strFolder.c_str());
}

// A new, empty folder beside "data" for the copy. Its name is no longer than "default", so every path
// that fits under "default\" fits under it too. A folder left by a start that was cut off is not
// reused or removed: it could be anything.
bool CreateCopyFolder(std::string& strFolder)
{
    for (char c = '1'; c <= '9'; ++c)
    {
        strFolder = std::string("~data") + c;
        if (CreateDirectoryA(strFolder.c_str(), nullptr))
            return true;
    }
    WriteReport("CreateDefaultData : 作業フォルダを作成できません");
    return false;
}
} // namespace

DefaultDataQuestion SetDefaultDataQuestion(DefaultDataQuestion pfnQuestion)
{
    const DefaultDataQuestion pfnOld = g_pfnDefaultDataQuestion;
    g_pfnDefaultDataQuestion = pfnQuestion;
    return pfnOld;
}

int CreateDefaultData(HWND hOwner)
{
    const std::string strData = FolderName(g_lpszPath[PATH_DATA]);
    const std::string strDefault = FolderName(g_lpszPath[PATH_DEFAULT]);
    if (IsFolder(strData))
        return 1;
    if (!IsFolder(strDefault))
        return 0;
    if (g_pfnDefaultDataQuestion == nullptr ||
        !g_pfnDefaultDataQuestion(hOwner, "データが存在しません！デフォルトデータを作成しますか？\n",
                                  "デフォルトデータ作成の確認"))
        return 0;

    std::string strCopy;
    if (!CreateCopyFolder(strCopy))
        return 0;
    if (CopyTree(strDefault, strCopy))
    {
        if (MoveFileExA(strCopy.c_str(), strData.c_str(), 0))
            return 1;
        WriteReport("CreateDefaultData : %s を %s にできません", strCopy.c_str(), strData.c_str());
    }
    DeleteTree(strCopy);
    return 0;
}
