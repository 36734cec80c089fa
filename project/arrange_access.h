// Reading and writing the setting that an arrange item stands for, on a real command: an element of
// its integer parameters or a member of its movement or shot part (the item table is in vocab/).
#pragma once

class cEdCmd;

// Stores the value of item nItem of the command's type into *pnValue, widened to 32 bits (8-bit and
// 16-bit fields sign-extended). 1 when read; 0, with *pnValue untouched, when the type has no such
// item or the command lacks the part or parameter slot the item lives in.
int ArrangeGet(int* pnValue, int nItem, const cEdCmd& cmd);

// Writes nValue into the field of item nItem, cut to the field's width. 1 when written, 0 when there
// is nothing to write to (as for ArrangeGet).
int ArrangeSet(int nValue, int nItem, cEdCmd& cmd);
