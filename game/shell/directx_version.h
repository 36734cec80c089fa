// Which DirectX version the display driver supports, as the Direct3D start asks before it starts.
#pragma once

// The major version of the first display device's driver; 99999 when it cannot be told, 0 when COM
// cannot be initialised.
int GetDirectXVersion();
