// The report of a bad index in a checked container access (cVector, cList and the record descriptor
// lists): one line to the error log and the report file, then the closing request of the main window.
// Kept out of the templates so that each instantiation stays a few lines.
#pragma once

// cKind is 'V' for a vector and 'L' for a list; the line reads "err V[index] ( count , size )".
void ReportBadIndex(char cKind, int nIndex, int nCount, int nElementSize);
