// Deleting an owned window or dialog object through its holder.
#pragma once

// Deletes the held object (through its virtual destructor) and empties the holder; an empty holder
// is left alone.
template <class T> void SafeDelete(T*& pHeld)
{
    if (!pHeld)
        return;
    T* p = pHeld;
    pHeld = nullptr;
    delete p;
}
