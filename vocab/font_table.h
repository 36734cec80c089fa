// The font faces the system settings offer for the game's text. The system data stores a position
// in this list, so its order is part of the file format.
#pragma once

#include "vocab/text_table.h"

inline constexpr int FONT_FACE_COUNT = 122;
// The face a new project uses (and files older than version 205 are given): "ＭＳ Ｐゴシック".
inline constexpr int FONT_FACE_DEFAULT = 60;

extern const cTextTable g_FontFaceTable;
inline constexpr const cTextTable& g_strFontName = g_FontFaceTable;
inline constexpr const cTextTable& FontNameTable = g_FontFaceTable;
