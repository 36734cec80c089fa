// The common dialogs: choosing a file to open or to save.
#pragma once

#include "windows.h"
