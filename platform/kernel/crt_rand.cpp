// The Windows C runtime's rand: a linear congruential generator whose state belongs to the thread,
// starting at 1 on every thread. Replays record only the seed, so the sequence must match exactly.
#include <wincrt.h>

namespace
{

thread_local unsigned int t_uHoldRand = 1;

} // namespace

int win_rand()
{
    t_uHoldRand = t_uHoldRand * 214013u + 2531011u; // unsigned: the wrap is part of the sequence
    return static_cast<int>((t_uHoldRand >> 16) & 0x7fff);
}

void win_srand(unsigned int seed)
{
    t_uHoldRand = seed;
}

unsigned int win_randstate()
{
    return t_uHoldRand;
}
