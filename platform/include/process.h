// The C runtime's thread creation.
#pragma once

#include "windef.h"

// As CreateThread, with the C runtime's conventions: the handle comes back as an integer (close it
// with CloseHandle), 0 on failure with errno set (EINVAL for a missing procedure or a flag other than
// 0 and CREATE_SUSPENDED, EAGAIN when no thread can be made).
uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned(WINAPI* start_address)(void*),
                         void* arglist, unsigned initflag, unsigned* thrdaddr);
