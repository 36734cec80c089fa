// The registry of the editor's modeless windows: the message loop lets it look at every message
// first, the idle step calls each window once per frame, and modal dialogs hide or disable all the
// registered windows while they run. It refers to windows; it owns none.
#pragma once

#include <windows.h>

#include <list>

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

private:
    std::list<cWndBase*> m_Windows;
};
