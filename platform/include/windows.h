// The Windows interfaces the system's code uses, as our platform layer provides them.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "winbase.h"
#include "winnls.h"
#include "winuser.h"
#include "wingdi.h"
#include "mmsystem.h"
