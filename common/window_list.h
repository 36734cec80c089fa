// The registry of the editor's modeless windows: the message loop lets it look at every message
// first, the idle step calls each window once per frame, and modal dialogs hide or disable all the
// registered windows while they run. It refers to windows; it owns none.
#pragma once

#include <windows.h>

#include <list>

class cPropSheet;
class cWndBase;

class cWindowList
{
public:
    // True: the message was consumed and is neither translated nor dispatched.
    bool PreTranslate(MSG* pMsg);
    void ShowAll(bool bShow);
    void EnableAll(bool bEnable);

    void Add(cWndBase* pWnd);
    void Remove(cWndBase* pWnd);
    // The idle step: OnFrame of every registered window (one may unregister itself meanwhile).
    void FrameAll();
    const std::list<cWndBase*>& Windows() const { return m_Windows; }

    // A property sheet with the pointer through which its owner holds it: once the sheet has been
    // closed, PreTranslate deletes it and nulls that pointer.
    template <class T> void AddSheet(T* pSheet, T** ppHolder)
    {
        AddSheetEntry(pSheet, ppHolder,
                      [](void* pHolder, cPropSheet* pGone)
                      {
                          T** pp = static_cast<T**>(pHolder);
                          if (*pp && static_cast<cPropSheet*>(*pp) == pGone)
                              *pp = nullptr;
                      });
    }
    // False when the sheet is not registered.
    bool RemoveSheet(cPropSheet* pSheet);
    struct cSheetEntry
    {
        cPropSheet* pSheet;
        void* pHolder;
        void (*pfnClearHolder)(void* pHolder, cPropSheet* pGone);
    };
    const std::list<cSheetEntry>& Sheets() const { return m_Sheets; }

private:
    void AddSheetEntry(cPropSheet* pSheet, void* pHolder, void (*pfnClearHolder)(void*, cPropSheet*));

    std::list<cWndBase*> m_Windows;
    std::list<cSheetEntry> m_Sheets;
};
