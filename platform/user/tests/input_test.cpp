// Input on the null host: mouse routing, activation and focus, keys, hooks, the input method.
#include "support/window_fixture.h"

#include <gtest/gtest.h>
#include <imm.h>
#include <testhost_window.h>

namespace
{

// Tests put mouse and key events into the host with the PlatformTest_ calls, pump the queue, and
// then check the shared recorder for which window got which message. A test that needs a window to
// answer differently installs a handler in the recorder: returning true with a result stands in
// for the default handling, returning false lets the message go on. The recorder keeps growing
// until it is cleared, so a test pumps and clears before the input it wants to count. Buttons,
// keys and capture belong to the host and not to a window, so tests let go again of what they
// hold.
class Input : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The messages of creating and showing the window are pumped and thrown away here, so that
        // a test's counts start from zero.
        m_hTop = MakeTopWindow(100, 100, 300, 200);
        PumpMessages();
        Recorder().m_Messages.clear();
    }
    void TearDown() override
    {
        // The pointer goes to a place outside the top window, whose corner is at (100, 100),
        // before the windows are destroyed.
        PlatformTest_MouseMove(0, 0);
        CleanUpWindows();
    }
    HWND m_hTop = nullptr;
};

TEST_F(Input, ClicksGoToTheTopmostChildUnlessItIsTransparentAndNeverToADisabledOne)
{
    // The button covers (10, 10) to (60, 30) of the parent and lies wholly inside the group's 100
    // by 100. The click at (5, 6) of the button is (15, 16) in the parent, so both windows are
    // candidates and the hit test has to choose.
    HWND button = MakeChild(m_hTop, 1, 10, 10, 50, 20);
    HWND group = MakeChild(m_hTop, 2, 0, 0, 100, 100); // above the button, as a group box lies
    HWND disabled = MakeChild(m_hTop, 3, 200, 10, 50, 20, WS_DISABLED);
    Recorder().m_Handler = [&](HWND h, UINT u, WPARAM, LPARAM, LRESULT* r)
    {
        // HTTRANSPARENT tells the hit test to go on to the next window of the same thread below
        // this one. Without this answer the group would take the click meant for the button.
        if (u == WM_NCHITTEST && h == group)
        {
            *r = HTTRANSPARENT;
            return true;
        }
        return false;
    };
    PumpMessages();
    Recorder().m_Messages.clear();
    PlatformTest_Click(button, 5, 6, VK_LBUTTON);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_LBUTTONDOWN, button), 1);
    EXPECT_EQ(Recorder().Count(WM_LBUTTONUP, button), 1);
    EXPECT_EQ(Recorder().Count(WM_LBUTTONDOWN, group), 0);
    // The position in lParam is relative to the client area of the window that gets the message,
    // so the (5, 6) given to the click must come back unchanged although the button is moved
    // within its parent.
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.uMsg == WM_LBUTTONDOWN)
        {
            EXPECT_EQ(LOWORD(r.lParam), 5);
            EXPECT_EQ(HIWORD(r.lParam), 6);
            EXPECT_TRUE(r.wParam & MK_LBUTTON);
        }

    // The beeps are compared with a count read beforehand, since earlier input may have added to
    // it. Count without a window looks at every recorded window, which is how the parent is
    // covered too.
    int nBeeps = PlatformTest_BeepCount();
    Recorder().m_Messages.clear();
    PlatformTest_Click(disabled, 5, 5, VK_LBUTTON);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_LBUTTONDOWN), 0) << "neither the disabled window nor its parent";
    EXPECT_EQ(PlatformTest_BeepCount(), nBeeps + 1);
}

TEST_F(Input, TheWheelGoesToTheFocusAndUpToTheParentsThatLeaveItToTheirDefault)
{
    HWND middle = MakeChild(m_hTop, 1, 10, 10, 200, 150);
    HWND inner = MakeChild(middle, 2, 10, 10, 50, 50);
    // The wheel follows the focus here and not the pointer, so the test sets the focus and never
    // moves the mouse over the child.
    SetFocus(inner);
    PumpMessages();
    Recorder().m_Messages.clear();
    PlatformTest_MouseWheel(-WHEEL_DELTA);
    PumpMessages();
    // One notch is seen three times because the default handling of a child passes the wheel on to
    // its parent: inner, then middle, then the top window.
    EXPECT_EQ(Recorder().Count(WM_MOUSEWHEEL, inner), 1);
    EXPECT_EQ(Recorder().Count(WM_MOUSEWHEEL, middle), 1);
    EXPECT_EQ(Recorder().Count(WM_MOUSEWHEEL, m_hTop), 1);

    // A window that scrolls by it keeps it.
    Recorder().m_Handler = [&](HWND h, UINT u, WPARAM, LPARAM, LRESULT* r)
    {
        // Answering the message keeps it from the default handling, and with that the chain ends
        // at middle. The inner window still sees the notch first, as it has the focus.
        if (u == WM_MOUSEWHEEL && h == middle)
        {
            *r = 0;
            return true;
        }
        return false;
    };
    Recorder().m_Messages.clear();
    PlatformTest_MouseWheel(WHEEL_DELTA);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_MOUSEWHEEL, inner), 1);
    EXPECT_EQ(Recorder().Count(WM_MOUSEWHEEL, middle), 1);
    EXPECT_EQ(Recorder().Count(WM_MOUSEWHEEL, m_hTop), 0);
}

TEST_F(Input, ASecondClickInTimeIsADoubleClickAndCaptureKeepsTheMouse)
{
    HWND a = MakeChild(m_hTop, 1, 0, 0, 50, 50);
    HWND b = MakeChild(m_hTop, 2, 100, 0, 50, 50);
    PumpMessages();
    Recorder().m_Messages.clear();
    // The second click is one pixel to the right, which is near enough to pair with the first. The
    // third starts afresh: a click used up by a double click does not pair again, so the presses
    // come as down, double click, down.
    PlatformTest_Click(a, 10, 10, VK_LBUTTON);
    PlatformTest_Click(a, 11, 10, VK_LBUTTON);
    PlatformTest_Click(a, 11, 10, VK_LBUTTON);
    PumpMessages();
    // Sequence keeps just the messages named in its list, in the order they came, which is why the
    // button releases between them do not show.
    EXPECT_EQ(Recorder().Sequence(a, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));

    Recorder().m_Handler = [&](HWND h, UINT u, WPARAM, LPARAM, LRESULT*)
    {
        // The capture is taken while the press is being handled, as a control does that follows a
        // drag. Returning false leaves the press to its normal handling.
        if (u == WM_RBUTTONDOWN && h == a)
            SetCapture(a);
        return false;
    };
    Recorder().m_Messages.clear();
    // The host takes the pointer in screen coordinates, so both points are converted from the
    // client area of their window first.
    POINT pa{5, 5}, pb{5, 5};
    ClientToScreen(a, &pa);
    ClientToScreen(b, &pb);
    PlatformTest_MouseMove(pa.x, pa.y);
    PlatformTest_MouseButton(VK_RBUTTON, TRUE);
    // This pump lets a handle the press and take the capture before the pointer goes on to b.
    PumpMessages();
    PlatformTest_MouseMove(pb.x, pb.y);
    PlatformTest_MouseButton(VK_RBUTTON, FALSE);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_RBUTTONUP, a), 1) << "released over b, but a has the capture";
    EXPECT_EQ(Recorder().Count(WM_MOUSEMOVE, b), 0);
    // Letting go of the button does not end a capture taken with SetCapture; it lasts until
    // ReleaseCapture, which sends WM_CAPTURECHANGED at once, so no pump is needed before the
    // count.
    EXPECT_EQ(GetCapture(), a);
    ReleaseCapture();
    EXPECT_EQ(Recorder().Count(WM_CAPTURECHANGED, a), 1);
}

TEST_F(Input, ActivationAndFocusSendTheirMessagesAndKeysGoToTheFocus)
{
    HWND edit = MakeChild(m_hTop, 1, 0, 0, 50, 20);
    HWND other = MakeTopWindow(500, 100, 100, 100);
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), other) << "showing a window activates it";
    EXPECT_EQ(GetForegroundWindow(), other);
    Recorder().m_Messages.clear();

    // The focus goes to a child of the window that is not active. Activation and focus messages
    // are sent and not posted, so the checks below can follow without a pump.
    SetFocus(edit);
    EXPECT_EQ(GetActiveWindow(), m_hTop) << "the focus brings its window to the front";
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Recorder().Count(WM_ACTIVATE, other), 1);
    EXPECT_EQ(Recorder().Count(WM_ACTIVATE, m_hTop), 1);
    EXPECT_EQ(Recorder().Count(WM_SETFOCUS, edit), 1);
    EXPECT_EQ(Recorder().Count(WM_ACTIVATEAPP), 0) << "the program stayed active";

    Recorder().m_Messages.clear();
    // The key is the virtual key A, typed without Shift, so the character that comes with it is
    // the small letter.
    PlatformTest_TypeKey('A');
    PumpMessages();
    EXPECT_EQ(Recorder().Sequence(edit, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    for (const cRecorded& r : Recorder().m_Messages)
    {
        if (r.uMsg == WM_CHAR)
        {
            EXPECT_EQ(r.wParam, static_cast<WPARAM>('a'));
        }
        if (r.uMsg == WM_KEYUP)
        {
            // The cast to an unsigned 32-bit value keeps the test of the top bit free of the sign
            // and of the width of LPARAM.
            EXPECT_TRUE(static_cast<DWORD>(r.lParam) & 0x80000000u) << "bit 31: released";
        }
    }

    // Alt pressed and released before the program reads the keys still makes Alt+F a system key,
    // and a key after the release is an ordinary one.
    Recorder().m_Messages.clear();
    // The five calls are queued before anything is read. Each key is judged by the keys queued
    // ahead of it: F comes between Alt's press and release, G after both.
    PlatformTest_Key(VK_MENU, TRUE, "");
    PlatformTest_Key('F', TRUE, nullptr);
    PlatformTest_Key('F', FALSE, nullptr);
    PlatformTest_Key(VK_MENU, FALSE, "");
    PlatformTest_TypeKey('G');
    PumpMessages();
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.hWnd == edit && (r.uMsg == WM_KEYDOWN || r.uMsg == WM_SYSKEYDOWN))
            keys.emplace_back(r.uMsg, r.wParam);
    EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{
                        {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'}, {WM_KEYDOWN, 'G'}}));

    // The second window is hidden so that the checks below show that WM_ACTIVATEAPP does not
    // depend on a window being visible.
    ShowWindow(other, SW_HIDE);
    Recorder().m_Messages.clear();
    PlatformTest_Deactivate();
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_ACTIVATEAPP, m_hTop), 1);
    EXPECT_EQ(Recorder().Count(WM_KILLFOCUS, edit), 1);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    PlatformTest_Activate(m_hTop);
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), m_hTop);
    // The recorder was not cleared between leaving and coming back, so the count holds both
    // messages.
    EXPECT_EQ(Recorder().Count(WM_ACTIVATEAPP, m_hTop), 2);
    // Both directions name the other program's thread, never 0, and reach the hidden window too.
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.uMsg == WM_ACTIVATEAPP)
        {
            EXPECT_NE(0, r.lParam);
        }
    EXPECT_EQ(Recorder().Count(WM_ACTIVATEAPP, other), 2) << "every top-level window of the program";

    EnableWindow(edit, FALSE);
    EXPECT_EQ(SetFocus(edit), nullptr);
    EXPECT_NE(GetFocus(), edit) << "a disabled window takes no focus";
}

TEST_F(Input, TheHostsCharacterAndTheFixedLayoutGiveCodePage932Characters)
{
    SetFocus(m_hTop);
    PumpMessages();
    Recorder().m_Messages.clear();
    // The first @ comes from the text the host passes with the key, the second from the fixed
    // layout's answer to Shift and 2. Enter adds a carriage return, so three characters arrive.
    PlatformTest_Key(VK_OEM_3, TRUE, "@"); // a Japanese keyboard's key beside P
    PlatformTest_Key(VK_OEM_3, FALSE, nullptr);
    PlatformTest_Key(VK_SHIFT, TRUE, nullptr);
    PlatformTest_TypeKey('2');
    PlatformTest_Key(VK_SHIFT, FALSE, nullptr);
    PlatformTest_TypeKey(VK_RETURN);
    PumpMessages();
    std::vector<WPARAM> chars;
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.uMsg == WM_CHAR)
            chars.push_back(r.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'@', '@', '\r'})) << "shift+2 on the fixed layout is @ too";
    // The low bit of GetAsyncKeyState is cleared by reading it. The check for it must therefore be
    // the first look at this key, and the check that the key is up comes second.
    EXPECT_TRUE(GetAsyncKeyState(VK_RETURN) & 1) << "pressed since the last look";
    EXPECT_FALSE(GetAsyncKeyState(VK_RETURN) & 0x8000);
    PlatformTest_Key(VK_SPACE, TRUE, nullptr);
    EXPECT_TRUE(GetAsyncKeyState(VK_SPACE) & 0x8000) << "the state of the key now, before any message";
    PlatformTest_Key(VK_SPACE, FALSE, nullptr);
}

LRESULT CALLBACK DropF1(int code, WPARAM wParam, LPARAM lParam);
// A hook procedure gets no pointer of its own, so the handle it passes on and what it has seen are
// kept in globals.
HHOOK g_hHook = nullptr;
std::vector<int> g_HookCodes;
bool g_bCtrl = false;

// Notes the code of each call it may handle and follows the Ctrl key by bit 31 of lParam: clear on
// a press gives true, set on a release gives false. Returning 1 for F1 drops that key; other keys
// go on to the next hook.
LRESULT CALLBACK DropF1(int code, WPARAM wParam, LPARAM lParam)
{
    // A negative code has to be passed on without being looked at, so it is not noted either.
    if (code < 0)
        return CallNextHookEx(g_hHook, code, wParam, lParam);
    g_HookCodes.push_back(code);
    if (wParam == VK_CONTROL)
        g_bCtrl = !(static_cast<DWORD>(lParam) & 0x80000000u);
    if (wParam == VK_F1)
        return 1;
    return CallNextHookEx(g_hHook, code, wParam, lParam);
}

TEST_F(Input, AKeyboardHookSeesKeysBeforeRetrievalAndCanDropThem)
{
    SetFocus(m_hTop);
    PumpMessages();
    g_HookCodes.clear();
    g_hHook = SetWindowsHookExA(WH_KEYBOARD, DropF1, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hHook, nullptr);
    EXPECT_EQ(SetWindowsHookExA(WH_KEYBOARD, DropF1, nullptr, 0), nullptr) << "no global hooks";
    Recorder().m_Messages.clear();

    PlatformTest_Key(VK_CONTROL, TRUE, nullptr);
    MSG msg;
    // Looking without removing runs the hook once with HC_NOREMOVE, and the pump that takes the
    // same message runs it again with HC_ACTION. One press so gives two codes, and g_bCtrl is set
    // before the window has heard of the key.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_TRUE(g_bCtrl);
    PumpMessages();
    EXPECT_EQ(g_HookCodes, (std::vector<int>{HC_NOREMOVE, HC_ACTION}));
    PlatformTest_Key(VK_CONTROL, FALSE, nullptr);
    PlatformTest_TypeKey(VK_F1);
    PlatformTest_TypeKey(VK_F2);
    PumpMessages();
    EXPECT_FALSE(g_bCtrl);
    EXPECT_EQ(Recorder().Count(WM_KEYDOWN, m_hTop), 2) << "Ctrl and F2; F1 was dropped";
    // The whole record is searched and not just the presses, so a release of F1 that got through
    // would be found as well.
    for (const cRecorded& r : Recorder().m_Messages)
        EXPECT_NE(r.wParam, static_cast<WPARAM>(VK_F1));

    EXPECT_TRUE(UnhookWindowsHookEx(g_hHook));
    EXPECT_FALSE(UnhookWindowsHookEx(g_hHook));
    // With the hook gone F1 arrives like other keys and brings the presses from two to three. The
    // failed second removal shows that the handle is no longer valid.
    PlatformTest_TypeKey(VK_F1);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_KEYDOWN, m_hTop), 3);
}

TEST_F(Input, TheInputMethodsResultBecomesCharactersAndTheCompositionCanBeRead)
{
    SetFocus(m_hTop);
    PumpMessages();
    std::string seen;
    Recorder().m_Handler = [&](HWND h, UINT u, WPARAM, LPARAM l, LRESULT*)
    {
        // The text is read while it is still being composed. The message that brings the finished
        // result is left out, as it would overwrite what was seen.
        if (u == WM_IME_COMPOSITION && (l & GCS_COMPSTR) && !(l & GCS_RESULTSTR))
        {
            HIMC himc = ImmGetContext(h);
            char buf[64] = {};
            // The length comes back in bytes, without a terminating zero, and is negative on an
            // error, which is taken as empty text. The cursor is counted in bytes too: 2 is the
            // place after one double-byte character.
            LONG n = ImmGetCompositionStringA(himc, GCS_COMPSTR, buf, sizeof(buf));
            seen.assign(buf, static_cast<size_t>(std::max<LONG>(n, 0)));
            EXPECT_EQ(ImmGetCompositionStringA(himc, GCS_CURSORPOS, nullptr, 0), 2);
            ImmReleaseContext(h, himc);
        }
        return false;
    };
    Recorder().m_Messages.clear();
    PlatformTest_Composition("じ", 2);
    PlatformTest_CompositionResult("字1");
    PumpMessages();
    EXPECT_EQ(seen, "じ");
    EXPECT_EQ(Recorder().Sequence(m_hTop, {WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION}),
              (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION}));
    std::string chars;
    // One WM_CHAR carries one byte, so the bytes are joined again before comparing: two for the
    // first character and one for the digit make three messages.
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.uMsg == WM_CHAR)
            chars.push_back(static_cast<char>(r.wParam));
    EXPECT_EQ(chars, "字1") << "lead byte, trail byte, then the ASCII character";
}

} // namespace

// A program whose idle work reads the buttons between messages (its loop waits with WaitMessage,
// then looks at GetAsyncKeyState, then retrieves): waiting converts no input, so the window hears
// nothing of a press (no hit test, no cursor question) until the retrieval that takes it, and the
// idle work sees the button held first.
TEST_F(Input, WaitingForInputConvertsNoneOfIt)
{
    // The move is pumped and cleared first, so that the press is the only input waiting and the
    // cursor question counted below belongs to it.
    PlatformTest_MouseMove(150, 150);
    PumpMessages();
    Recorder().m_Messages.clear();
    PlatformTest_MouseButton(VK_RBUTTON, TRUE);
    WaitMessage();
    EXPECT_TRUE(GetAsyncKeyState(VK_RBUTTON) & 0x8000);
    EXPECT_TRUE(Recorder().m_Messages.empty()) << Recorder().m_Messages.size() << " messages while waiting";

    MSG msg;
    // A single message is taken by hand in place of PumpMessages, in the way the program's own
    // loop does. This retrieval is where the press is turned into a message.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_SETCURSOR, m_hTop), 1);
    EXPECT_EQ(Recorder().Count(WM_RBUTTONDOWN, m_hTop), 1);
    PlatformTest_MouseButton(VK_RBUTTON, FALSE);
    PumpMessages();
}
