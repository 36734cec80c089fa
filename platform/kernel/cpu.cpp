// CPUID and the time-stamp counter on processors without them; x86 has them inline in intrin.h.
#include <intrin.h>

#if !defined(__i386__) && !defined(__x86_64__)
#include <time.h>

void __cpuid(int cpuInfo[4], int)
{
    cpuInfo[0] = cpuInfo[1] = cpuInfo[2] = cpuInfo[3] = 0;
}

unsigned long long __rdtsc()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned long long>(ts.tv_sec) * 1000000000ull +
           static_cast<unsigned long long>(ts.tv_nsec);
}
#endif
