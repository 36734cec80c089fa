// The editor's file and folder dialogs: choosing files to open, a file to save and a folder.
//
// Paths are code page 932. The filter is the common dialog's list of pairs, "description\0pattern\0"
// and a closing zero byte; the default extension is appended to a typed name without one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Empties the buffer (dwSize bytes) and shows the open dialog over the owner: the file must exist,
// the current folder is left as it is. With bMultiple several files may be chosen. 0 when the user
// cancels (or the choice does not fit the buffer); else 1, and when pList is given the chosen files
// are appended to it as full paths: the buffer's text for a single choice, "folder\name" for each
// name of a multiple one (whose buffer holds the folder, each name with its zero byte, and a second
// zero byte at the end).
int ChooseOpenFiles(HWND hOwner, char* lpPath, DWORD dwSize, const char* lpInitialFolder, const char* lpTitle,
                    const char* lpFilter, const char* lpDefExt, bool bMultiple,
                    std::vector<std::string>* pList);

// Shows the save dialog with the buffer (MAX_PATH bytes); its text is the proposed name when bKeep
// is set, else it is emptied first. Replacing an existing file is asked first. 1 with the chosen
// path in the buffer, 0 when cancelled.
int ChooseSaveFile(HWND hOwner, char* lpPath, const char* lpInitialFolder, const char* lpTitle,
                   const char* lpFilter, const char* lpDefExt, bool bKeep);

// Empties lpOut (MAX_PATH bytes) and shows the folder browser with the title. The initial folder,
// made absolute against the current folder, is selected when the browser opens; the selected
// folder's path is shown as its status text. 1 with the chosen folder's path in lpOut, 0 when
// cancelled.
int ChooseFolder(HWND hOwner, char* lpOut, const char* lpInitialFolder, const char* lpTitle);
