// Tool bars, tool tips and status bars.
#pragma once

#include "windows.h"
