// Errors that the project's loaders and savers show the user.
#pragma once

// Tells the user about a project file that could not be read or written. The text is written to the
// report file; it is the text of the error box ("エラー") that the editor shows.
void ReportDataError(const char* pszText);
// How a program shows the text besides the report (the game's error box); null: the report only.
typedef void (*DataErrorRoute)(const char* pszText);
DataErrorRoute SetDataErrorRoute(DataErrorRoute pfnRoute);

// "<path> の読み込みに失敗しました！…": the message for a project file that cannot be read. The game
// (g_RecordBuild.m_bGameLoadFailure) writes "<path> のロードに失敗！" to the report and shows it in an
// error box.
void ReportLoadFailure(const char* pszPath);
