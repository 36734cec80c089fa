// Property sheets.
#pragma once

#include "windows.h"
