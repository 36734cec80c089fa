// Starting a program through the shell.
#pragma once

#include "windef.h"

// Only the verb "open" (or null) of a program: "X.exe" names the executable "X" (the layer's path
// rules apply), lpParameters is one argument passed as it is (no shell, no splitting), lpDirectory
// the working folder (null: the current one). The child sees nShowCmd as its show command
// (PlatformShowCommand of platform_startup.h), as a program started by the Windows shell does. Like
// Windows, the result is a fake instance: above 32 on success; SE_ERR_FNF / SE_ERR_PNF when the
// program is not found, SE_ERR_ACCESSDENIED when it cannot run, SE_ERR_NOASSOC for other verbs
// and for files that are not programs.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);

// ---- Files dropped on a window ---------------------------------------------------------------------
// A window that accepts files (WS_EX_ACCEPTFILES, set by DragAcceptFiles) gets WM_DROPFILES with
// wParam the drop when files are dropped on it or on a child of it that does not accept files
// itself. The window's procedure reads the drop and frees it with DragFinish.
MG_DECLARE_HANDLE(HDROP);

void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFFFFFF: the number of files. lpszFile null: the length of name iFile without its zero
// byte. Else copies at most cch - 1 bytes of it (never half of a double-byte character) and a zero
// byte, and returns the bytes copied. 0 for a name that does not exist or a drop already finished.
// The names are full Windows paths in code page 932.
UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
// The drop point in the client coordinates of the window that got the drop; FALSE when it lies
// outside the client area.
BOOL DragQueryPoint(HDROP hDrop, POINT* ppt);
void DragFinish(HDROP hDrop);

// ---- File operations -------------------------------------------------------------------------------
// Path lists are paths one after the other, each with its zero byte, ending with a second zero byte.
// The last component of a source may hold "*" and "?" ("default\*": what the folder holds).

#define FO_COPY 0x0002
#define FO_DELETE 0x0003

// pTo names one destination per source (else it is one folder for all of them, or for a single
// source without wildcards that is no existing folder, the copy's own name).
#define FOF_MULTIDESTFILES 0x0001
// No progress is ever shown, so this changes nothing.
#define FOF_SILENT 0x0004
// Without it a file to be replaced is asked about (Yes replaces, No skips it, Cancel stops) and a
// delete is asked about first.
#define FOF_NOCONFIRMATION 0x0010
// Without it, copying several sources into a folder that does not exist asks whether to create it.
#define FOF_NOCONFIRMMKDIR 0x0200
// Without it a failure is shown in a message box.
#define FOF_NOERRORUI 0x0400

typedef WORD FILEOP_FLAGS;

typedef struct _SHFILEOPSTRUCTA
{
    HWND hwnd; // the owner of the questions and messages
    UINT wFunc;
    LPCSTR pFrom;
    LPCSTR pTo; // FO_COPY only
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted; // out: TRUE when the user stopped it (Cancel, or No to a delete
                                // or to a new folder)
    LPVOID hNameMappings;       // out: always null
    LPCSTR lpszProgressTitle;   // not used: no progress is shown
} SHFILEOPSTRUCTA, *LPSHFILEOPSTRUCTA;

// Copies folders with everything in them. Returns 0 when everything asked was done (or skipped by
// the user's No), else the Windows error code of the first failure (1223, ERROR_CANCELLED, when
// the user stopped it); the work done before a failure stays done.
int SHFileOperationA(LPSHFILEOPSTRUCTA lpFileOp);
