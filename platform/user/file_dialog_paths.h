// Windows path work shared by the file dialogs, the folder browser and the shell's file operation.
// Paths are code page 932; every look at the disk goes through the layer's file calls. Internal to
// the platform layer.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace plat
{

struct cFolderEntry
{
    std::string m_strName; // CP932
    bool m_bFolder = false;
};

// The absolute form of a path (GetFullPathNameA: ".." and "." applied, relative paths taken from
// the current folder), without a trailing separator except for a drive's root "C:\"; empty when it
// cannot be made.
std::string FullWinPath(const std::string& path);
// "folder\name", with no second separator after a root such as "C:\".
std::string JoinWinPath(const std::string& folder, const std::string& name);
// The folder part of a full path ("C:\a" for "C:\a\b", "C:\" for "C:\a"); empty for a root.
std::string ParentWinPath(const std::string& fullPath);
// The last component of a path; empty for a root.
std::string LastWinComponent(const std::string& path);
// The components of a full path below its root ("C:\a\b" gives "a", "b") and its root ("C:\").
std::vector<std::string> WinComponents(const std::string& fullPath, std::string* pRoot = nullptr);

bool IsExistingFolder(const std::string& path);
bool IsExistingFile(const std::string& path);
// Whether the last component holds "*" or "?" (neither is ever the second byte of a character).
bool HasWildcards(const std::string& path);

// The entries of a search pattern ("C:\a\*", "C:\a\*.txt"), in the order the search gives them,
// without "." and "..". False when the folder cannot be searched (the search's error is then the
// thread's last error); a pattern that matches nothing gives true and no entries.
bool SearchEntries(const std::string& pattern, std::vector<cFolderEntry>& out);

} // namespace plat
