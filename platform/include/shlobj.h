// The shell: choosing a folder.
#pragma once

#include "windows.h"
