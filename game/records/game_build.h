// The game's build of the project records: the start-up call that makes every record file read the
// game's way.
//
// The record classes are the project's; the game differs only in settings made here once, before any
// record file is opened:
// - the data version 779 and carriage-return stripping on, so every string read holds line feeds
//   alone;
// - a bad index of a checked container posts WM_CLOSE to the main window (the common library's
//   default closer), so the game's message loop shuts everything down in order;
// - flows read without their memo, test-play-only flows dropped unless the editor started the game,
//   stages built without size and variable names, no project default entries (g_RecordBuild).
// The game never calls cRecord::Compare or cRecord::LoadLatest: it reads the file it is given.
#pragma once

constexpr int kGameDataVersion = 779;

// bStartedByEditor: the game shell's flag, true when the editor started the game for test play.
void SetGameRecordSettings(bool bStartedByEditor);
