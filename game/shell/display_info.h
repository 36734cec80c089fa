// The display report: the screen mode and the graphics hardware written to the report file once the
// drawing layer runs, and the video-memory figures that code deciding where large pictures go asks
// for.
#pragma once

#include <string>

// Appends the display block to the report file: the mode, the depth, under DirectDraw the video
// memory and the refresh rate, under Direct3D the diagnostics part. 1, or 0 with nothing written when
// the report file cannot be opened. Start-up passes 1 (the capability dump and format table too).
int GetDisplayInfoText(int nDetail);

// The Direct3D part of the report, appended to the text: the DirectX version and texture memory,
// then a block per display device. 0 (nothing appended) without a Direct3D context or when COM
// cannot be initialised, else 1, also when the diagnostics provider cannot be had.
int GetDxDiagInfoText(std::string* lpText, int nDetail);

// Free and total video memory in whole megabytes; both 0 without DirectDraw or without a figure, so
// that callers never count memory as short then.
void GetVideoMemory(int* lpnFree, int* lpnTotal);
