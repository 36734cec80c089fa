// The control tables of the editor's dialogs (a dialog keeps the entries of one kind in a vector that
// it sizes in its constructor; cDlg::AddCtrls, FindCtrlById and EnableCtrlById work on any of them),
// and the numbered name lines that the variable combo boxes show.
#pragma once

#include "common/checked_vector.h"
#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "editor/controls/combo.h"
#include "editor/controls/edit_val.h"
#include "editor/controls/slider.h"
#include "project/stage_parts.h"

#include <string>

typedef cVector<cCtrlEntry<cCtrlStatic>> cStaticTable;
typedef cVector<cCtrlEntry<cCtrlButton>> cButtonTable;
typedef cVector<cCtrlEntry<cCtrlCheck<int>>> cCheckTable;
typedef cVector<cCtrlEntry<cCtrlCheck<signed char>>> cCheckByteTable;
// The palette pages' inherit boxes and other on/off bytes.
typedef cVector<cCtrlEntry<cCtrlCheck<unsigned char>>> cCheckUByteTable;
typedef cVector<cCtrlEntry<cCtrlText>> cTextEditTable;
typedef cVector<cCtrlEntry<cCtrlBitmap>> cBitmapTable;
typedef cVector<cCtrlEntry<cCtrlCombo<char>>> cComboByteTable;
typedef cVector<cCtrlEntry<cCtrlCombo<short>>> cComboShortTable;
typedef cVector<cCtrlEntry<cCtrlCombo<int>>> cComboTable;
// The codes of the condition and key-condition records.
typedef cVector<cCtrlEntry<cCtrlCombo<unsigned char>>> cComboUByteTable;
typedef cVector<cCtrlEntry<cCtrlCombo<signed char>>> cComboSByteTable;
typedef cVector<cCtrlEntry<cCtrlEditVal<char>>> cEditValByteTable;
typedef cVector<cCtrlEntry<cCtrlEditVal<short>>> cEditValShortTable;
typedef cVector<cCtrlEntry<cCtrlEditVal<int>>> cEditValTable;
typedef cVector<cCtrlEntry<cCtrlEditVal<double>>> cEditValDoubleTable;
typedef cVector<cCtrlEntry<cCtrlSlider<int>>> cSliderTable;

// One line per variable from number 1 on ("001 name", the number at least three digits); variable 0
// has no line, so line k is variable k + 1.
void MakeNameList(cVector<std::string>& lines, const cVector<cVarName>& names);
