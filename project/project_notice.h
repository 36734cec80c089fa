// The messages that the stage and palette files show the user. The window layer fills in the
// function that turns them into message boxes; until it does (and in tests) they go to the logs.
#pragma once

enum ProjectNoticeKind
{
    NOTICE_ERROR, // an error box ("エラー")
    NOTICE_INFO,  // a box with an OK button and its own caption
    NOTICE_DEBUG, // the debug box: shown only while the error log is on
};

typedef void (*ProjectNoticeProc)(int nKind, const char* pszCaption, const char* pszText);

// Null restores the default, which writes errors and information to the report file and debug
// texts to the error log.
void SetProjectNoticeProc(ProjectNoticeProc lpProc);
void ProjectNotice(int nKind, const char* pszCaption, const char* pszText);
