// The DirectX diagnostics provider through COM, read the way the game's display report reads it:
// containers by name and index, properties as variants converted to code page 932.
#include "../dx_present.h"

#include <dxdiag.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{

// The provider made and initialised as the report does it; the COM bracket lives with the fixture.
class DxDiag : public ::testing::Test
{
protected:
    // The order matters: COM must be up on this thread before the provider can be created, and
    // GetRootContainer answers only after a successful Initialize. A failed ASSERT here skips the
    // test body, but TearDown still runs, so it may meet null pointers.
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                   reinterpret_cast<void**>(&m_pProvider)),
                  S_OK);
        DXDIAG_INIT_PARAMS params{};
        // Initialize checks both the size and the header version:
        // UnknownNamesIndicesAndSmallBuffersFail shows 12 in place of 16, or 110 in place of 111,
        // refused with E_INVALIDARG.
        params.dwSize = 16;
        params.dwDxDiagHeaderVersion = 111;
        params.bAllowWHQLChecks = FALSE;
        ASSERT_EQ(m_pProvider->Initialize(&params), S_OK);
        ASSERT_EQ(m_pProvider->GetRootContainer(&m_pRoot), S_OK);
    }
    void TearDown() override
    {
        // Both interfaces must be released before CoUninitialize. They are null here if SetUp
        // stopped early or if the test released them itself and cleared the member.
        if (m_pRoot)
            m_pRoot->Release();
        if (m_pProvider)
            m_pProvider->Release();
        CoUninitialize();
        // The budget outlives the fixture, so it goes back to 0; otherwise the next test's SetUp
        // would gather a memory figure where "n/a" is expected.
        plat::SetVideoMemoryBudget(0);
    }

    // The caller owns the returned reference and must release it. A failed lookup is only recorded
    // by EXPECT, which does not stop the test, so callers check for null before using the result.
    IDxDiagContainer* Child(IDxDiagContainer* c, const char16_t* name)
    {
        IDxDiagContainer* p = nullptr;
        EXPECT_EQ(c->GetChildContainer(name, &p), S_OK);
        return p;
    }

    // A text property as the report writes it: the ANSI code page, at most 100 bytes.
    static std::string Text(IDxDiagContainer* c, const char16_t* name)
    {
        // The variant must be initialised before GetProp, because GetProp clears whatever the
        // variant holds before storing the new value; stack garbage could look like a string to
        // free.
        VARIANT v;
        VariantInit(&v);
        HRESULT hr = c->GetProp(name, &v);
        EXPECT_EQ(hr, S_OK);
        std::string out;
        if (SUCCEEDED(hr))
        {
            EXPECT_EQ(v.vt, VT_BSTR);
            char buf[100];
            // With length -1 the terminating zero is converted and counted too, hence n - 1 below:
            // "n/a" gives n = 4 and a text of 3 bytes. A text that does not fit the buffer gives
            // 0, which fails the check and returns an empty string.
            int n = WideCharToMultiByte(CP_ACP, 0, v.bstrVal, -1, buf, sizeof buf, nullptr, nullptr);
            EXPECT_GT(n, 0);
            if (n > 0)
                out.assign(buf, n - 1);
        }
        EXPECT_EQ(VariantClear(&v), S_OK);
        EXPECT_EQ(v.vt, VT_EMPTY);
        return out;
    }

    // Returns the raw VARIANT_BOOL, to be compared with VARIANT_TRUE, which is -1 and not 1.
    static VARIANT_BOOL Flag(IDxDiagContainer* c, const char16_t* name)
    {
        VARIANT v;
        VariantInit(&v);
        EXPECT_EQ(c->GetProp(name, &v), S_OK);
        EXPECT_EQ(v.vt, VT_BOOL);
        VARIANT_BOOL b = v.boolVal;
        VariantClear(&v);
        return b;
    }

    // The fixture owns one reference to each of these. A test that releases one itself must set
    // the member to null, or TearDown releases it a second time.
    IDxDiagProvider* m_pProvider = nullptr;
    IDxDiagContainer* m_pRoot = nullptr;
};

TEST_F(DxDiag, TheReportsPropertiesDescribeTheSoftwareLayer)
{
    IDxDiagContainer* sys = Child(m_pRoot, u"DxDiag_SystemInfo");
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(Text(sys, u"szDirectXVersionLongEnglish"), "DirectX 9.0c");
    VARIANT v;
    VariantInit(&v);
    // Read directly because neither helper takes a VT_UI4. A number owns no memory, so the variant
    // can be initialised again in the loop below without being cleared first.
    ASSERT_EQ(sys->GetProp(u"dwDirectXVersionMajor", &v), S_OK);
    EXPECT_EQ(v.vt, VT_UI4);
    EXPECT_EQ(v.ulVal, 9u);
    sys->Release();

    IDxDiagContainer* devices = Child(m_pRoot, u"DxDiag_DisplayDevices");
    ASSERT_NE(devices, nullptr);
    DWORD n = 0;
    ASSERT_EQ(devices->GetNumberOfChildContainers(&n), S_OK);
    ASSERT_EQ(n, 1u);
    WCHAR name[100];
    // The enumerated name goes straight into Child, which shows that listed names are also valid
    // lookup keys.
    ASSERT_EQ(devices->EnumChildContainerNames(0, name, 100), S_OK);
    EXPECT_EQ(std::u16string(name), u"0");
    IDxDiagContainer* dev = Child(devices, name);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(Text(dev, u"szChipType"), "Software renderer");
    EXPECT_EQ(Text(dev, u"szDDIVersionEnglish"), "9");
    EXPECT_EQ(Text(dev, u"szDisplayMemoryEnglish"), "n/a"); // no budget: no video memory figure
    EXPECT_EQ(Flag(dev, u"bDDAccelerationEnabled"), VARIANT_TRUE);
    EXPECT_EQ(Flag(dev, u"b3DAccelerationEnabled"), VARIANT_TRUE);
    EXPECT_EQ(Flag(dev, u"bAGPEnabled"), VARIANT_FALSE);

    // Every property the container lists can be read by its listed name.
    DWORD nProps = 0;
    ASSERT_EQ(dev->GetNumberOfProps(&nProps), S_OK);
    // Six is the number of device properties read by name above: three texts and three flags.
    EXPECT_GE(nProps, 6u);
    for (DWORD i = 0; i < nProps; ++i)
    {
        WCHAR prop[100];
        ASSERT_EQ(dev->EnumPropNames(i, prop, 100), S_OK);
        // VariantInit overwrites without freeing, so each pass has to end with VariantClear or the
        // string of a VT_BSTR property would leak.
        VariantInit(&v);
        EXPECT_EQ(dev->GetProp(prop, &v), S_OK);
        EXPECT_TRUE(v.vt == VT_BSTR || v.vt == VT_BOOL || v.vt == VT_UI4);
        VariantClear(&v);
    }
    dev->Release();
    devices->Release();
}

TEST_F(DxDiag, DisplayMemoryFollowsTheVideoMemoryBudgetAtInitialize)
{
    // 64 << 20 is 67108864 bytes, reported below as "64.0 MB". The new budget shows only in a tree
    // gathered by a later Initialize, so the provider is initialised a second time.
    plat::SetVideoMemoryBudget(64ull << 20);
    DXDIAG_INIT_PARAMS params{sizeof(DXDIAG_INIT_PARAMS), DXDIAG_DX9_SDK_VERSION, FALSE, nullptr};
    ASSERT_EQ(m_pProvider->Initialize(&params), S_OK);
    IDxDiagContainer* root = nullptr;
    ASSERT_EQ(m_pProvider->GetRootContainer(&root), S_OK);
    // A dotted name walks down several levels in one call: first the devices container, then its
    // child "0". The result is the caller's to release, with no reference to the middle container
    // handed out.
    IDxDiagContainer* dev = Child(root, u"DxDiag_DisplayDevices.0");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(Text(dev, u"szDisplayMemoryEnglish"), "64.0 MB");
    dev->Release();
    root->Release();
    // The root gathered before keeps what it held.
    IDxDiagContainer* old = Child(m_pRoot, u"DxDiag_DisplayDevices.0");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(Text(old, u"szDisplayMemoryEnglish"), "n/a");
    old->Release();
}

TEST_F(DxDiag, UnknownNamesIndicesAndSmallBuffersFail)
{
    // A non-null junk value, set again after each pass, so that the null check proves the failing
    // call wrote to the pointer. It must never be dereferenced.
    IDxDiagContainer* p = reinterpret_cast<IDxDiagContainer*>(1);
    // In turn: an unknown name, a wrong letter case, an empty name, a path ending in a dot, an
    // index past the only device, and a path starting with a dot.
    for (const char16_t* bad : {u"DxDiag_Nothing", u"dxdiag_systeminfo", u"", u"DxDiag_DisplayDevices.",
                                u"DxDiag_DisplayDevices.1", u".DxDiag_DisplayDevices"})
    {
        EXPECT_EQ(m_pRoot->GetChildContainer(bad, &p), E_INVALIDARG);
        EXPECT_EQ(p, nullptr);
        p = reinterpret_cast<IDxDiagContainer*>(1);
    }

    DWORD n = 0;
    ASSERT_EQ(m_pRoot->GetNumberOfChildContainers(&n), S_OK);
    WCHAR name[100] = {u'x', 0};
    // Valid indices run from 0 to n - 1, so n itself is the first one out of range.
    EXPECT_EQ(m_pRoot->EnumChildContainerNames(n, name, 100), E_INVALIDARG);
    EXPECT_EQ(m_pRoot->EnumChildContainerNames(0, name, 17), DXDIAG_E_INSUFFICIENT_BUFFER); // 17 + zero
    EXPECT_EQ(name[0], u'x');
    EXPECT_EQ(m_pRoot->EnumChildContainerNames(0, name, 18), S_OK);
    EXPECT_EQ(std::u16string(name), u"DxDiag_SystemInfo");

    IDxDiagContainer* dev = Child(m_pRoot, u"DxDiag_DisplayDevices.0");
    ASSERT_NE(dev, nullptr);
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(dev->GetProp(u"szNoSuchThing", &v), E_INVALIDARG);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(dev->GetProp(u"szChipType", nullptr), E_POINTER);
    // A variant still holding a text is cleared before the next value goes in (no leak).
    ASSERT_EQ(dev->GetProp(u"szChipType", &v), S_OK);
    // The variant is deliberately not cleared between these two reads. It ends up holding a flag,
    // which owns nothing, so no VariantClear is needed afterwards.
    ASSERT_EQ(dev->GetProp(u"bAGPEnabled", &v), S_OK);
    EXPECT_EQ(v.vt, VT_BOOL);
    dev->Release();

    // A provider not yet initialised, or given other parameters, has no tree.
    IDxDiagProvider* fresh = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                               reinterpret_cast<void**>(&fresh)),
              S_OK);
    IDxDiagContainer* root = nullptr;
    EXPECT_EQ(fresh->GetRootContainer(&root), CO_E_NOTINITIALIZED);
    // Each set breaks one rule: the size, the version, and the reserved pointer, which must be
    // null. &n serves only as some non-null address.
    for (DXDIAG_INIT_PARAMS bad :
         {DXDIAG_INIT_PARAMS{12, 111, FALSE, nullptr}, DXDIAG_INIT_PARAMS{16, 110, FALSE, nullptr},
          DXDIAG_INIT_PARAMS{16, 111, FALSE, &n}})
        EXPECT_EQ(fresh->Initialize(&bad), E_INVALIDARG);
    EXPECT_EQ(fresh->GetRootContainer(&root), CO_E_NOTINITIALIZED);
    EXPECT_EQ(root, nullptr);
    // A count of 0 shows that the refused calls left no reference behind.
    EXPECT_EQ(fresh->Release(), 0u);
}

TEST_F(DxDiag, ContainersCountTheirReferencesAndOutliveTheirParents)
{
    IDxDiagContainer* devices = Child(m_pRoot, u"DxDiag_DisplayDevices");
    ASSERT_NE(devices, nullptr);
    // Child returned the container with one reference, so AddRef reports 2. QueryInterface below
    // also adds one, which is why releasing unk brings the count back to 1.
    EXPECT_EQ(devices->AddRef(), 2u);
    EXPECT_EQ(devices->Release(), 1u);
    IUnknown* unk = nullptr;
    ASSERT_EQ(devices->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
    EXPECT_EQ(unk->Release(), 1u);
    void* none = reinterpret_cast<void*>(1);
    // A refused interface sets the output to null and takes no reference; the Release of devices
    // further down would otherwise not reach 0.
    EXPECT_EQ(devices->QueryInterface(IID_IDxDiagProvider, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    // The root and the provider go; the child still answers (the sanitizer build catches a
    // container read after it was freed, or one that never is).
    EXPECT_EQ(m_pRoot->Release(), 0u);
    m_pRoot = nullptr;
    EXPECT_EQ(m_pProvider->Release(), 0u);
    m_pProvider = nullptr;
    IDxDiagContainer* dev = Child(devices, u"0");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(devices->Release(), 0u);
    EXPECT_EQ(Text(dev, u"szDDIVersionEnglish"), "9");
    EXPECT_EQ(dev->Release(), 0u);
}

TEST(Com, CreationNeedsTheThreadsCoInitialize)
{
    // Another thread has no COM until it initialises its own.
    std::thread(
        []
        {
            void* p = reinterpret_cast<void*>(1);
            EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IDxDiagProvider, &p),
                      CO_E_NOTINITIALIZED);
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(CoInitialize(nullptr), S_OK);
            // S_FALSE still counts as an initialisation and needs its own CoUninitialize. The
            // count goes 1, 2, then 1 after the next call, so creation works until the second
            // CoUninitialize brings it to 0.
            EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
            CoUninitialize();
            // Still initialised once.
            ASSERT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IDxDiagProvider, &p),
                      S_OK);
            static_cast<IDxDiagProvider*>(p)->Release();
            CoUninitialize();
            EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IDxDiagProvider, &p),
                      CO_E_NOTINITIALIZED);
            CoUninitialize(); // unbalanced: nothing happens
            // S_OK and not S_FALSE shows the count was 0: the extra CoUninitialize did not push it
            // below zero, where one CoInitialize would not be enough.
            EXPECT_EQ(CoInitialize(nullptr), S_OK);

            // Each failing row departs from a good call in one argument: class, context, outer
            // object, then interface. The outer pointer only has to be non-null. The last row
            // shows that CLSCTX_ALL is accepted, since it includes the in-process server.
            struct
            {
                const CLSID* clsid;
                IUnknown* outer;
                DWORD ctx;
                const IID* iid;
                HRESULT hr;
            } cases[] = {
                {&IID_IDxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, &IID_IDxDiagProvider,
                 REGDB_E_CLASSNOTREG},
                {&CLSID_DxDiagProvider, nullptr, CLSCTX_LOCAL_SERVER, &IID_IDxDiagProvider,
                 REGDB_E_CLASSNOTREG},
                {&CLSID_DxDiagProvider, reinterpret_cast<IUnknown*>(&p), CLSCTX_INPROC_SERVER,
                 &IID_IDxDiagProvider, CLASS_E_NOAGGREGATION},
                {&CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, &IID_IDxDiagContainer, E_NOINTERFACE},
                {&CLSID_DxDiagProvider, nullptr, CLSCTX_ALL, &IID_IUnknown, S_OK},
            };
            for (const auto& c : cases)
            {
                p = reinterpret_cast<void*>(1);
                EXPECT_EQ(CoCreateInstance(*c.clsid, c.outer, c.ctx, *c.iid, &p), c.hr);
                // The output must be null exactly when the call fails; p starts as junk, so a
                // failing call that leaves it alone is caught.
                EXPECT_EQ(p == nullptr, FAILED(c.hr));
                if (p)
                {
                    EXPECT_EQ(static_cast<IUnknown*>(p)->Release(), 0u);
                }
            }
            CoUninitialize();
        })
        .join();
}

TEST(Com, StringsAndVariants)
{
    BSTR s = SysAllocString(u"表示abc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 5u);
    EXPECT_EQ(std::u16string(s), u"表示abc");
    // Copies only the first 3 characters and adds its own terminating zero, which the u16string
    // comparison below relies on.
    BSTR part = SysAllocStringLen(u"abcdef", 3);
    EXPECT_EQ(SysStringLen(part), 3u);
    EXPECT_EQ(std::u16string(part), u"abc");
    SysFreeString(part);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);

    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    v.vt = VT_BSTR;
    v.bstrVal = s; // the variant owns it now: VariantClear frees it (the sanitizer sees a leak if not)
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    // A refused type leaves the variant as it was, tag included. Nothing leaks here, because the
    // string was already freed by the VariantClear above.
    v.vt = 0x4000 | VT_BSTR; // by reference: not a type of this layer
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    EXPECT_EQ(v.vt, 0x4000 | VT_BSTR);
}

} // namespace
