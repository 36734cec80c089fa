// Windows paths in code page 932, as the system's code handles them, and their Linux forms.
// Internal to the platform layer: every call that takes a path goes through MapPath.
#pragma once

#include <windef.h>

#include <string>
#include <string_view>
#include <vector>

namespace plat
{

// A Windows path cut into its root and its components, at "\" and "/" that are not the second
// byte of a double-byte character.
struct cWinPath
{
    enum eRoot
    {
        kRelative,      // "a\b"
        kDriveRelative, // "C:a\b", relative to the current folder of that drive
        kRooted,        // "\a\b", from the root of the current drive
        kAbsolute,      // "C:\a\b"
        kUnc,           // "\\server\share\a"
    };
    eRoot m_Root = kRelative;
    char m_cDrive = 0;                // for kDriveRelative and kAbsolute, as given
    std::vector<std::string> m_Parts; // CP932 components without separators, empty ones dropped
    bool m_bTrailingSeparator = false;
};

cWinPath SplitWinPath(std::string_view path);

// Where the last component of a Windows path starts: after its last "\", "/" or drive colon that is
// not the second byte of a double-byte character; 0 when there is none, path.size() when the path
// ends in a separator.
size_t WinFileNameOffset(std::string_view path);

// Removes "." components and applies ".." to the component before it, as Windows does before it
// looks at the disk; ".." cannot climb above the root of an absolute path and stays in front of a
// relative one. Trailing dots and spaces of a component are dropped, as Windows drops them.
void NormalizeWinPath(cWinPath& path);

// The Linux path that a Windows path names: CP932 decoded to UTF-8, each component matched as
// given first and else without regard to case against the folder's entries; a component that does
// not exist is kept as given (a file about to be created). A drive "X:" or a leading "\" means the
// Linux root. "X.exe" that does not exist names the executable "X" beside it, "X.dll" the module
// "X.so". Paths of MAX_PATH bytes or more, names with characters Windows refuses and network
// paths fail: then the result is empty and the error is stored in *pdwError when given and as the
// thread's last error.
std::string MapPath(const char* winPath, DWORD* pdwError = nullptr);

// The Windows form "C:\dir\file" in CP932 of an absolute Linux path; characters that CP932 lacks
// become '?'.
std::string WinPathFromLinux(std::string_view linuxPath);

// The Windows form of a program's or a module's Linux path: "X.so" is shown as "X.dll", a program
// without extension as "X.exe", so that the names round-trip through the path mapping (module.cpp).
std::string ModulePathWin(const std::string& linuxPath, bool bProgram);

// The current folder in Windows form, or empty when it cannot be read.
std::string CurrentDirectoryWin();

// Whether a regular file carries an execute bit and no extension: the form an "X.exe" takes here.
bool IsProgramFile(const std::string& linuxPath);

// Error codes for a failed system call on a path: ENOENT becomes ERROR_PATH_NOT_FOUND when the
// folder that should hold the path is missing too, else ERROR_FILE_NOT_FOUND.
DWORD ErrorFromErrno(int err);
DWORD ErrorFromErrno(int err, const std::string& linuxPath);

} // namespace plat
