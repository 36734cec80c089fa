// List boxes and combo boxes.
#pragma once

#include "windef.h"
