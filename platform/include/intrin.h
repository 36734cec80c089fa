// Processor intrinsics that the system report reads: CPUID (vendor and brand text) and the
// time-stamp counter (clock rate measurement).
#pragma once

#include "windef.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h> // __rdtsc

// <cpuid.h> names its own register-level macro __cpuid; the Windows form below takes its place.
#undef __cpuid

// Runs CPUID with EAX = function_id (ECX = 0) and stores EAX, EBX, ECX, EDX.
inline void __cpuid(int cpuInfo[4], int function_id)
{
    unsigned int a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(static_cast<unsigned int>(function_id), 0u, a, b, c, d);
    cpuInfo[0] = static_cast<int>(a);
    cpuInfo[1] = static_cast<int>(b);
    cpuInfo[2] = static_cast<int>(c);
    cpuInfo[3] = static_cast<int>(d);
}
#else
// Other processors have no CPUID: every leaf reads zeros, so the vendor and brand texts stay empty.
void __cpuid(int cpuInfo[4], int function_id);
// A nanosecond counter stands in for the time-stamp counter, so the measured clock reads 1000 MHz.
unsigned long long __rdtsc();
#endif
