// Up-down controls, track bars and tab controls.
#pragma once

#include "windows.h"
