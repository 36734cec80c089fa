// Kernel services: handles, files and folders, modules, threads and synchronisation, system figures.
#pragma once

#include "windef.h"
#include "winerror.h"

BOOL CloseHandle(HANDLE hObject);

#include "fileapi.h"
#include "libloaderapi.h"
#include "processthreadsapi.h"
#include "synchapi.h"
#include "memoryapi.h"
#include "sysinfoapi.h"
#include "winstring.h"
