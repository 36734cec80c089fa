// What the DirectDraw, Direct3D and D3DX objects share: one lock over all of them, and reference
// counting. Internal to the platform layer.
#pragma once

#include <unknwn.h>

#include <atomic>
#include <mutex>

namespace plat
{

// Every call of the drawing interfaces holds this lock, so that the game thread and the window
// thread (which resets devices and restores surfaces) take turns, and the host's display-loss
// notices see no half-made frame. Calls that wait (flips, presents, vertical blanks) wait outside
// it, and each call first passes the thread's suspend checkpoint, before it takes the lock.
std::recursive_mutex& DxLock();

class cDxCall
{
public:
    cDxCall();
    ~cDxCall();
    cDxCall(const cDxCall&) = delete;
    cDxCall& operator=(const cDxCall&) = delete;

private:
    std::unique_lock<std::recursive_mutex> m_Lock;
};

// A reference count that starts at one.
class cRefCount
{
public:
    ULONG Add() { return ++m_n; }
    ULONG Sub() { return --m_n; }
    ULONG Get() const { return m_n; }

private:
    std::atomic<ULONG> m_n{1};
};

// QueryInterface of an object that offers IUnknown and one interface.
template <class I> HRESULT QueryOne(I* self, REFIID own, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, own))
    {
        self->AddRef();
        *ppv = self;
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

} // namespace plat
