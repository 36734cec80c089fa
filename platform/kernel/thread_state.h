// Per-thread state of the platform layer that every part of it touches.
#pragma once

namespace plat
{

// A thread that another thread suspended stops here until it is resumed. Every layer call that a
// thread can spend time in (waits, sleeps, message retrieval, clocks, file and drawing calls) passes
// through it, so SuspendThread takes effect at the suspended thread's next layer call.
void CheckSuspend();

} // namespace plat
