// Which DirectX version the display driver supports, as the Direct3D start asks before it starts.
#pragma once

// The major version of the first display device's driver; 99999 when it cannot be told, 0 when COM
// cannot be initialised.
int GetDirectXVersion();

// The leading decimal digits of a driver's DDI version text ("9", "11.1"): 99999 when there are none
// or they make 0.
int DirectXVersionFromDdiText(const char* lpText);
