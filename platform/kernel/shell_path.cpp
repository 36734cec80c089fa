// shlwapi's path helpers.
#include "kernel/cp932.h"
#include "kernel/path_map.h"

#include <shlwapi.h>
#include <windows.h>

#include <cstring>

namespace plat
{
namespace
{

// Components compare as shlwapi compares them: single-byte letters without regard to case,
// double-byte characters byte for byte.
bool ComponentsEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // The second byte of a pair can lie in the range of ASCII letters: 0x83 0x41 and 0x83 0x61
        // are different characters, which folding byte by byte would make equal.
        if (IsCp932LeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size())
        {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool SameRoot(const cWinPath& a, const cWinPath& b)
{
    if (a.m_Root != b.m_Root)
        return false;
    // Setting bit 0x20 folds the drive letter: 'C' (0x43) and 'c' (0x63) both give 0x63.
    if (a.m_Root == cWinPath::kAbsolute || a.m_Root == cWinPath::kDriveRelative)
        return (a.m_cDrive | 0x20) == (b.m_cDrive | 0x20);
    return true;
}

} // namespace
} // namespace plat

BOOL PathRelativePathToA(LPSTR pszPath, LPCSTR pszFrom, DWORD dwAttrFrom, LPCSTR pszTo, DWORD /*dwAttrTo*/)
{
    if (!pszPath)
        return FALSE;
    // Cleared before any other check, so that every later failure leaves an empty string.
    pszPath[0] = '\0';
    if (!pszFrom || !pszTo)
        return FALSE;
    plat::cWinPath from = plat::SplitWinPath(pszFrom);
    const plat::cWinPath to = plat::SplitWinPath(pszTo);
    // Without the directory attribute the last component of pszFrom counts as a file name, and the
    // path starts from the folder that holds it.
    if (!(dwAttrFrom & FILE_ATTRIBUTE_DIRECTORY) && !from.m_Parts.empty())
        from.m_Parts.pop_back();
    if (!plat::SameRoot(from, to))
        return FALSE;
    size_t common = 0;
    while (common < from.m_Parts.size() && common < to.m_Parts.size() &&
           plat::ComponentsEqual(from.m_Parts[common], to.m_Parts[common]))
        ++common;
    // Two paths that share neither a root nor a first folder have no relative path.
    const bool bHasRoot = from.m_Root != plat::cWinPath::kRelative;
    if (common == 0 && (!bHasRoot || from.m_Root == plat::cWinPath::kUnc))
        return FALSE;

    // From folder "C:\a\b" to "C:\a\c\d" one component is common, which gives ".." and then
    // "\c\d": "..\c\d". When the target lies below the starting folder nothing is climbed, and "."
    // stands in front: ".\c".
    std::string result;
    if (common == from.m_Parts.size())
        result.push_back('.');
    for (size_t k = common; k < from.m_Parts.size(); ++k)
        result += k == common ? ".." : "\\..";
    for (size_t k = common; k < to.m_Parts.size(); ++k)
        result += "\\" + to.m_Parts[k];
    // At most 259 characters pass, so the terminator still fits a buffer of MAX_PATH bytes, which
    // the caller must provide.
    if (result.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(pszPath, result.c_str(), result.size() + 1);
    return TRUE;
}

BOOL PathIsRelativeA(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return TRUE;
    if (pszPath[0] == '\\')
        return FALSE;
    // The empty string has returned above, so index 1 is at worst the terminator.
    if (!plat::IsCp932LeadByte(static_cast<unsigned char>(pszPath[0])) && pszPath[1] == ':')
        return FALSE;
    return TRUE;
}
