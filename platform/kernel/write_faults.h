// The write failures that tests order (testhost.h). Internal to the platform layer.
#pragma once

#include <string>

namespace plat
{

// The ordered failure for a file about to be opened for writing, by its Linux path: one of the
// PLATFORMTEST_FAIL_* values, PLATFORMTEST_FAIL_NONE when no order covers it.
int WriteFaultFor(const std::string& linuxPath);

} // namespace plat
