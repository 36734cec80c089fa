// The headless run of a whole program on the null host, chosen by the environment:
//   MOSSGROVE_FRAMES=n        after the n-th presented frame the window that showed it gets WM_CLOSE,
//                             so the program ends by its own orderly path
//   MOSSGROVE_WATCHDOG=s      a run still going s seconds after start-up is ended (default 60 + n / 30;
//                             four times as long in a ThreadSanitizer build)
//   MOSSGROVE_KEYS=f:KEY,...  KEY (a virtual-key name such as RETURN, ESCAPE, LEFT, Z, or a number) is
//                             pressed at frame f and released two frames later
//   MOSSGROVE_ANSWERS=w=B;... a dialog or message box whose caption is w, or whose template is #w, is
//                             answered with button B (OK, CANCEL, YES, NO or a control number); any
//                             other gets its default button after its caption and texts went to stderr;
//                             w=SCRIPT leaves it to the script's steps
//   MOSSGROVE_FAST_CLOCK=1    the layer's clock jumps to the next deadline whenever every thread of
//                             the program waits in the layer (kernel/wait.h); the watchdog counts
//                             real time
//   MOSSGROVE_SHOT=file.bmp   the last frame written there at the end
//   MOSSGROVE_SHOT_EVERY=k    also every k-th frame, as file_NNNNNN.bmp
//   MOSSGROVE_ANSWERS=w=FILE:path  a file dialog titled w takes the path as its file name and OK
//   MOSSGROVE_SCRIPT=program=NAME;step;...   a script that the program NAME (its file name) runs
//                             beside its own threads, step by step; another program started with the
//                             same environment ignores it. The steps (TARGET: #104 a dialog template,
//                             class:NAME or title:TEXT, optionally @id for one of its controls):
//                               wait=TARGET[,ms]   until such a window is shown (another program's by
//                                                  class or title too); gone=TARGET[,ms] until none is
//                               ended=TARGET[,ms]  until the other program whose window an earlier
//                                                  wait=TARGET found has ended (what it sent while
//                                                  closing, handled)
//                               post=TARGET,MSG[,wParam[,lParam]]   MSG a name (WM_CLOSE...) or number
//                               command=TARGET,ID  WM_COMMAND posted
//                               call=TARGET,ID     WM_COMMAND sent: done when its handler returned
//                                                  (a sent message overtakes posted ones: put an
//                                                  idle step after a post or command it must follow)
//                               idle=TARGET[,ms]   until the thread of that window (this program's)
//                                                  has handled what was queued for it: a look at
//                                                  its queue found nothing left
//                               key=KEY            pressed and released for the focused window
//                               text=TEXT          typed into the focused window
//                               move|down|up|click|dblclick=TARGET,x,y[,L|R|M]  the pointer at client
//                                                  coordinates (TARGET "screen": screen coordinates)
//                             Each input step (key, text and the pointer's) goes on only when the
//                             thread that got its input has handled it (a click's press before its
//                             release, with that thread's timers held until the release, as a quick
//                             hand's click; a dblclick's four button changes together). A pointer step
//                             takes only this program's windows, waits until the window's thread is
//                             idle and, for a point inside it, until the window shows there.
//                               shot=TARGET,file.bmp   the window's or control's pixels
//                               sleep=ms
//                             A step that times out ends the program with status 4; a run whose script
//                             did not finish reports it and ends with a non-zero status. A program that
//                             ran its script to the end and presented no frame is judged by its script
//                             alone: MOSSGROVE_FRAMES then counts the frames of the program it started.
// Internal to the platform layer.
#pragma once

#include <windows.h>

namespace plat
{

// Reads the environment; true when a headless run was asked for (the null host is then forced).
bool StartHeadlessRun();
bool HeadlessRunActive();

// Each frame the drawing interfaces present.
void HeadlessFrame(HWND hWnd, const DWORD* pPixels, LONG nWidth, LONG nHeight);
// The resource name of the dialog the calling thread opens next (null: one made in memory).
void NoteModalTemplate(LPCSTR lpTemplate);
// The template a dialog window was made from, for the script's "#id" targets.
void NoteWindowTemplate(HWND hWnd, LPCSTR lpTemplate);
// A modal dialog (a message box too) about to run its loop: a headless run answers it.
void HeadlessModalStarted(HWND hDlg);

// The program's exit code as the run reports it: non-zero when the run ended before its frames.
int HeadlessExitCode(int nProgramCode);

} // namespace plat
