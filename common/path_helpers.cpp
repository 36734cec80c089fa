#include "common/path_helpers.h"

#include "common/file_save.h"

#include <shlwapi.h>
#include <wincrt.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{

const size_t npos = static_cast<size_t>(-1);

// Length of a path held in a MAX_PATH buffer, or npos when the buffer holds no terminating zero within
// its MAX_PATH bytes (a path of 260 bytes or more, which every helper refuses).
size_t PathLength(const char* lpPath)
{
    size_t nLen = strnlen(lpPath, MAX_PATH);
    return nLen < MAX_PATH ? nLen : npos;
}

// A backslash is a separator unless it is the second half of a double-byte character of code page
// 932 such as "表" (95 5C). Which bytes are second halves is known only by walking from the start:
// the byte before a separator can itself be the second half of a character and look like a first
// byte ("亜" is 88 9F), so looking back one byte would keep "亜\a.txt" whole.
size_t FindLastSeparator(const char* lpText, size_t nLen)
{
    size_t nLast = npos;
    for (size_t i = 0; i < nLen; ++i)
    {
        if (IsDBCSLeadByte(static_cast<BYTE>(lpText[i])) && i + 1 < nLen)
            ++i;
        else if (lpText[i] == '\\')
            nLast = i;
    }
    return nLast;
}

// No byte of a double-byte character is a ".", so the last "." can be found bytewise.
size_t FindLastDot(const char* lpText, size_t nLen)
{
    for (size_t i = nLen; i-- > 0;)
    {
        if (lpText[i] == '.')
            return i;
    }
    return npos;
}

// The current folder, or false when it cannot be read or does not fit into MAX_PATH bytes.
bool ReadCurrentFolder(char* lpOut)
{
    DWORD dwLen = GetCurrentDirectoryA(MAX_PATH, lpOut);
    return dwLen != 0 && dwLen < MAX_PATH;
}

// Runs a buffer helper on a string through a MAX_PATH buffer; false when the string is too long.
template <class Fn> int OnStringBuffer(std::string& strPath, Fn fn)
{
    char szBuf[MAX_PATH];
    if (strPath.size() >= MAX_PATH || strPath.find('\0') != std::string::npos)
        return 0;
    std::memcpy(szBuf, strPath.c_str(), strPath.size() + 1);
    int nResult = fn(szBuf);
    if (nResult)
        strPath = szBuf;
    return nResult;
}

} // namespace

int MakeRelativePath(char* lpPath)
{
    if (PathLength(lpPath) == npos)
        return 0;
    if (PathIsRelativeA(lpPath))
        return 1;
    char szCurrent[MAX_PATH];
    if (!ReadCurrentFolder(szCurrent))
        return 0;
    char szRelative[MAX_PATH];
    if (!PathRelativePathToA(szRelative, szCurrent, FILE_ATTRIBUTE_DIRECTORY, lpPath, FILE_ATTRIBUTE_NORMAL))
        return 0;
    size_t nLen = PathLength(szRelative);
    if (nLen == npos)
        return 0;
    std::memcpy(lpPath, szRelative, nLen + 1);
    return 1;
}

int MakeRelativePathStr(std::string& strPath)
{
    return OnStringBuffer(strPath, [](char* lpBuf) { return MakeRelativePath(lpBuf); });
}

int MakeAbsolutePath(char* lpPath)
{
    if (PathLength(lpPath) == npos)
        return 0;
    if (!PathIsRelativeA(lpPath))
        return 1;
    char szCurrent[MAX_PATH];
    if (!ReadCurrentFolder(szCurrent))
        return 0;
    char szFull[MAX_PATH];
    DWORD dwLen = GetFullPathNameA(lpPath, MAX_PATH, szFull, nullptr);
    if (dwLen == 0 || dwLen >= MAX_PATH)
        return 0;
    std::memcpy(lpPath, szFull, dwLen + 1);
    return 1;
}

void StripFolder(char* lpPath)
{
    size_t nLen = PathLength(lpPath);
    if (nLen == npos)
        return;
    size_t nSep = FindLastSeparator(lpPath, nLen);
    if (nSep == npos)
        return;
    std::memmove(lpPath, lpPath + nSep + 1, nLen - nSep);
}

void StripFolderStr(std::string& strPath)
{
    size_t nSep = FindLastSeparator(strPath.c_str(), strPath.size());
    if (nSep != npos)
        strPath.erase(0, nSep + 1);
}

void StripFileName(char* lpPath)
{
    size_t nLen = PathLength(lpPath);
    if (nLen == npos)
        return;
    size_t nSep = FindLastSeparator(lpPath, nLen);
    lpPath[nSep == npos ? 0 : nSep + 1] = '\0';
}

int ChangeExtension(char* lpOut, const char* lpPath, const char* lpExt)
{
    size_t nLen = PathLength(lpPath);
    if (nLen == npos)
    {
        lpOut[0] = '\0';
        return 0;
    }
    std::memmove(lpOut, lpPath, nLen + 1);
    size_t nDot = FindLastDot(lpOut, nLen);
    if (nDot == npos)
        return 0;
    if (lpExt == nullptr)
    {
        lpOut[nDot] = '\0';
        return 1;
    }
    size_t nExtLen = std::strlen(lpExt);
    if (nDot + 1 + nExtLen >= MAX_PATH)
        return 0; // lpOut keeps the unchanged copy, as without a "."
    std::memcpy(lpOut + nDot + 1, lpExt, nExtLen + 1);
    return 1;
}

int StripExtension(char* lpPath)
{
    size_t nLen = PathLength(lpPath);
    if (nLen == npos)
        return 0;
    size_t nDot = FindLastDot(lpPath, nLen);
    if (nDot == npos)
        return 0;
    lpPath[nDot] = '\0';
    return 1;
}

int StripExtensionStr(std::string& strPath)
{
    size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos)
        return 0;
    strPath.erase(nDot);
    return 1;
}

int GetExtension(char* lpOut, const char* lpPath, size_t nOutSize)
{
    size_t nLen = PathLength(lpPath);
    if (nLen == npos)
        return 0;
    size_t nDot = FindLastDot(lpPath, nLen);
    if (nDot == npos)
        return 0;
    size_t nExtLen = nLen - nDot - 1;
    if (nExtLen >= nOutSize)
        return 0;
    std::memcpy(lpOut, lpPath + nDot + 1, nExtLen + 1);
    return 1;
}

bool HasExtension(const char* lpPath, const char* lpExt)
{
    char szExt[MAX_PATH];
    return GetExtension(szExt, lpPath) && std::strcmp(szExt, lpExt) == 0;
}

int EnumFiles(std::vector<std::string>& vstrList, const char* lpFolder, const char* lpExt)
{
    char szPattern[MAX_PATH];
    int nLen = std::snprintf(szPattern, sizeof(szPattern), "%s\\*.%s", lpFolder, lpExt);
    if (nLen < 0 || nLen >= MAX_PATH)
        return 0;

    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(szPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    int nResult = 0;
    size_t nFolderLen = std::strlen(lpFolder);
    do
    {
        size_t nNameLen = strnlen(fd.cFileName, MAX_PATH);
        if (nFolderLen + 1 + nNameLen >= MAX_PATH)
            continue;
        std::string strEntry(lpFolder, nFolderLen);
        strEntry += '\\';
        strEntry.append(fd.cFileName, nNameLen);
        vstrList.push_back(std::move(strEntry));
        nResult = 1;
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
    return nResult;
}

int FindLatestNumbered(char* lpOut, const char* lpPath, const char* lpExt)
{
    if (PathLength(lpPath) == npos)
        return 0;
    char szBase[MAX_PATH];
    ChangeExtension(szBase, lpPath, lpExt);
    char szName[MAX_PATH];
    for (int i = 999; i >= 0; --i)
    {
        int nLen = std::snprintf(szName, sizeof(szName), "%s_%d%d%d", szBase, i / 100, i / 10 % 10, i % 10);
        if (nLen < 0 || nLen >= MAX_PATH)
            return 0; // every name of the series is this long
        if (GetFileAttributesA(szName) != INVALID_FILE_ATTRIBUTES)
        {
            std::memcpy(lpOut, szName, nLen + 1);
            return 1;
        }
    }
    return 0;
}

int MakeNumberedName(char* lpOut, size_t nOutSize, const char* lpPath, int nFirst, int nSecond)
{
    if (lpOut == nullptr || lpPath == nullptr || nFirst < 0 || nFirst > 9 || nSecond < 0 || nSecond > 9)
        return 0;
    const size_t nLen = PathLength(lpPath);
    if (nLen == npos)
        return 0;
    char szExt[31];
    if (!GetExtension(szExt, lpPath, sizeof szExt))
        return 0;
    const size_t nDot = FindLastDot(lpPath, nLen);
    const int nWritten = std::snprintf(nullptr, 0, "%.*s_%c%c.%s", static_cast<int>(nDot), lpPath,
                                       '0' + nFirst, '0' + nSecond, szExt);
    if (nWritten < 0 || static_cast<size_t>(nWritten) >= nOutSize)
        return 0;
    std::snprintf(lpOut, nOutSize, "%.*s_%c%c.%s", static_cast<int>(nDot), lpPath, '0' + nFirst,
                  '0' + nSecond, szExt);
    return 1;
}

int FindLatestNumberedStr(std::string& strOut, const std::string& strPath, const char* lpExt)
{
    if (strPath.size() >= MAX_PATH || strPath.find('\0') != std::string::npos)
        return 0;
    char szOut[MAX_PATH];
    if (!FindLatestNumbered(szOut, strPath.c_str(), lpExt))
        return 0;
    strOut = szOut;
    return 1;
}

int Random(int a, int b)
{
    // In 64 bits, so that a range as wide as the whole int neither overflows nor divides by zero.
    int64_t nLow = a < b ? a : b;
    int64_t nHigh = a < b ? b : a;
    return static_cast<int>(nLow + win_rand() % (nHigh - nLow + 1));
}

bool ApproachTarget(double& dX, double& dY, int nTargetX, int nTargetY, double dSpeed)
{
    int nDx = static_cast<int>(nTargetX - dX);
    int nDy = static_cast<int>(nTargetY - dY);
    double dStepX = nDx >= 0 ? 0.1 * dSpeed : -0.1 * dSpeed;
    double dStepY = nDy >= 0 ? 0.1 * dSpeed : -0.1 * dSpeed;
    nDx = nDx < 0 ? -nDx : nDx;
    nDy = nDy < 0 ? -nDy : nDy;

    auto Arrived = [&] { return static_cast<int>(dX) == nTargetX && static_cast<int>(dY) == nTargetY; };
    if (nDx > nDy)
    {
        int nError = nDx >> 1;
        for (int i = 0; i < 10; ++i)
        {
            nError += nDy;
            if (nError >= nDx)
            {
                dY += dStepY;
                nError -= nDx;
            }
            dX += dStepX;
            if (Arrived())
                return true;
        }
    }
    else
    {
        int nError = nDy >> 1;
        for (int i = 0; i < 10; ++i)
        {
            nError += nDx;
            if (nError >= nDy)
            {
                nError -= nDy;
                dX += dStepX;
            }
            dY += dStepY;
            if (Arrived())
                return true;
        }
    }
    return false;
}

bool WriteFileWhole(const char* lpPath, const std::string& strBytes)
{
    FILE* fp = BeginSaveFile(lpPath);
    if (fp == nullptr)
        return false;
    const bool bWritten = std::fwrite(strBytes.data(), 1, strBytes.size(), fp) == strBytes.size();
    if (!bWritten)
    {
        CancelSaveFile(fp, lpPath);
        return false;
    }
    return EndSaveFile(fp, lpPath) != 0;
}
