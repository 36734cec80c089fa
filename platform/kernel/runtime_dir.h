// The per-user runtime folder where the layer meets other processes of the same user: lock files of
// named mutexes, sockets of the programs' windows.
#pragma once

#include <windef.h>

#include <string>

namespace plat
{

// $XDG_RUNTIME_DIR/mossgrove when that variable names a private folder of the user, else
// /tmp/mossgrove-<uid>. The folder is made with mode 0700 and used only when it is a real folder
// (no symbolic link), owned by the user and closed to everyone else: another user must not be able
// to see, fake or block our peers. False with a Windows error code when no such folder can be had.
bool RuntimeDir(std::string* pPath, DWORD* pdwError);

// Opens (creating with mode 0600) a file of the runtime folder for locking; -1 with a Windows error
// code when it cannot be opened or is not a regular file of the user.
int OpenRuntimeFile(const std::string& name, DWORD* pdwError);

} // namespace plat
