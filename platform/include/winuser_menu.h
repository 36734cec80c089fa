// Menus and accelerator tables.
#pragma once

#include "windef.h"
