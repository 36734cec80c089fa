// The one-line text of a condition that every condition list shows, and the subject names the
// condition dialogs and that text share.
#pragma once

#include "common/checked_vector.h"

#include <string>

class cCond;

// The text of the condition (the line index is not used): the kind name, a full-width colon and the
// operands in the order of the kind's dialog. A code outside its table writes an empty name.
void MakeCondText(std::string& str, int nLine, const cCond* pCond);

// The subject names of the open data window: "主人公" .. "ターゲット4" for a block or an item
// window, "自分" .. "ターゲット4" for a character window, then "システム" with bWithSystem; empty
// without a data window.
void BuildTargetList(cVector<std::string>& vNames, int bWithSystem);
