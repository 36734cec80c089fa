// The points in which the game's build of the project records behaves differently from the editor's.
//
// Both programs link the same record classes; what differs is set once at start-up, before any
// record file is opened, and never changed afterwards (as the carriage-return switch of
// SetRecordVersion is). The initial values are the editor's, so the editor sets nothing.
//
// Records that must behave differently consult g_RecordBuild at the point where they differ:
// - a flow drops its memo after reading (the game never shows it, and a character entry must not
//   keep a flow for its memo alone);
// - a character entry and the item command "フローの変更" drop their test-play-only flows after
//   reading, unless the game was started by the editor for test play;
// - a new stage has no size and no variable names (the game's stage gets both from the file it
//   reads, so building 20 x 15 cells and 1000 names would be wasted work);
// - the common palette's second entries are the kinds' defaults, not the project's default entries
//   (the game does not read the project options);
// - a project file that cannot be loaded is told with the game's message, and a database list file
//   that is damaged counts as not loaded (the game cannot play with part of a list; the editor keeps
//   what was read so that the user can repair it);
// - a stage file is read into and written from plain lists of placed entries, in the game's own
//   layout (no cell arrays), by the layout the game installs.
#pragma once

class cStageLayout;

struct cRecordBuild
{
    bool m_bDropFlowMemos = false;
    bool m_bRemoveTestOnlyFlows = false;
    bool m_bStageDefaultSized = true;
    bool m_bProjectDefaultEntries = true;
    bool m_bGameLoadFailure = false;
    // Null: the editor's cell layout of cStage (Read, Write, Validate).
    const cStageLayout* m_pStageLayout = nullptr;
};

extern cRecordBuild g_RecordBuild;

// The game's settings: memos dropped, test-play-only flows dropped unless bStartedByEditor, stages
// built without size and names, no project default entries, the game's load failures.
void SetGameRecordBuild(bool bStartedByEditor);
// Back to the editor's settings (the initial ones).
void SetEditorRecordBuild();
