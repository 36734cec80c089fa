// Waiting in tests without hanging them: every wait has a bound far above what a loaded machine needs.
#pragma once

#include <windows.h>

#include <functional>

// Polls the condition every millisecond for up to dwBoundMs; true as soon as it holds.
inline bool EventuallyTrue(const std::function<bool()>& condition, DWORD dwBoundMs = 5000)
{
    DWORD dwStart = GetTickCount();
    while (!condition())
    {
        if (GetTickCount() - dwStart > dwBoundMs)
            return condition();
        Sleep(1);
    }
    return true;
}

// A generous bound for a thread or an object that is expected to signal.
constexpr DWORD kSignalBoundMs = 5000;
