// The editor's spine: the application object, the flags the loop, the application window and test
// play share, the start-up, the idle step and the shutdown.
#pragma once

#include "common/record.h"
#include "common/thread.h"

#include <windows.h>

#include <string>

class cStageEditWnd;

// The application object: a record that registers nothing (it is never stored); it holds the
// instance handle that every window creation reads.
class cEditorApp : public cRecord
{
public:
    cEditorApp();
    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;

    HINSTANCE m_hInstance = nullptr;
};

// The start-up's own state: the worker that loads a stage while the caller pumps messages.
struct cEditorState
{
    cThread m_StageLoadThread;
};

extern cEditorApp g_EditorApp;
extern cEditorState g_EditorState;
// The current folder as the start-up found it.
extern std::string g_strCurrentFolder;

// The application is active (WM_ACTIVATEAPP); the loop runs idle steps only then.
extern int g_bActive;
// The start-up ran to its end; only then does the shutdown store the last stage.
extern int g_bStartupDone;
// Set by the application window's restore; the next idle step gives the focus back.
extern int g_bReactivated;
// The stage editor window now; null until the start-up has made it.
extern cStageEditWnd* g_pMainWnd;

// The window class of the application window.
inline constexpr const char* kEditorClassName = "Mossgrove_Editor";
inline constexpr const char* kEditorTitle = "モスグローブ";

// The ways the project and library code reach the user, which the library leaves to the program:
// the closer of the main window (destroy it at once), the default-data question, the project
// notices and the error boxes of data and picture loads.
void InstallEditorRoutes();
// Registers "Mossgrove_Editor" for the instance; false when that fails.
bool RegisterEditorClass(HINSTANCE hInstance);

// True when the loop may run; false after the failure has been shown or logged.
bool InitApp();
// One idle step: waits (paced or for a message), then drives the editor's windows.
void AppIdle();
// Undoes the start-up and saves what must survive: run only from the loop.
void ExitApp();
// Deletes a plain buffer and nulls the pointer.
void FreeBuffer(char** ppBuffer);
