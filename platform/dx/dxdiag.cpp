// The DirectX diagnostics provider: a tree of containers and properties describing this layer's
// software drawing interfaces, gathered when the provider is initialised.
//
// What the tree says, and why:
// - The interfaces implement Direct3D 9 and DirectDraw 7 of DirectX 9.0c, and the display device
//   names its driver interface as version 9, so that a reader of the version lets Direct3D 9 start.
// - One display device: the software renderer, with the adapter's name and driver as Direct3D
//   reports them.
// - Its memory is the "video" memory budget when one is set. Without a budget there is no video
//   memory figure at all (the DirectDraw query fails as on a machine without display hardware), so
//   the text is "n/a", as the diagnostics write for a value they cannot tell.
// - DirectDraw and Direct3D acceleration read as enabled: no hardware draws here, but both interfaces
//   are fully available and nothing the game could switch to would be faster. A report that read
//   "disabled" would send the reader looking for a driver problem that does not exist, and a game
//   that avoided disabled interfaces would avoid the only ones there are.
// - AGP reads as disabled: there is no graphics bus, and nothing is placed in AGP memory.
#include "dx/dx_common.h"
#include "dx/dx_present.h"
#include "gdi/gdi_surface.h"
#include "kernel/com.h"

#include <dxdiag.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace plat
{
namespace
{

struct cDiagValue
{
    VARTYPE m_nVt = VT_EMPTY;
    std::u16string m_strText; // VT_BSTR
    ULONG m_nValue = 0;       // VT_UI4, VT_BOOL (0 or 1)
};

struct cDiagNode
{
    std::vector<std::pair<std::u16string, cDiagValue>> m_vProps;
    std::vector<std::pair<std::u16string, std::shared_ptr<const cDiagNode>>> m_vChildren;

    void Text(std::u16string_view name, std::string_view ascii)
    {
        cDiagValue v;
        v.m_nVt = VT_BSTR;
        v.m_strText.assign(ascii.begin(), ascii.end());
        m_vProps.emplace_back(name, std::move(v));
    }
    void Number(std::u16string_view name, ULONG n)
    {
        cDiagValue v;
        v.m_nVt = VT_UI4;
        v.m_nValue = n;
        m_vProps.emplace_back(name, std::move(v));
    }
    void Flag(std::u16string_view name, bool b)
    {
        cDiagValue v;
        v.m_nVt = VT_BOOL;
        v.m_nValue = b ? 1 : 0;
        m_vProps.emplace_back(name, std::move(v));
    }
};

std::string DisplayMemoryText()
{
    ULONGLONG cb = VideoMemoryBudget();
    if (cb == 0)
        return "n/a";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(cb) / 1048576.0);
    return buf;
}

std::shared_ptr<const cDiagNode> Gather()
{
    auto system = std::make_shared<cDiagNode>();
    system->Number(u"dwDirectXVersionMajor", 9);
    system->Number(u"dwDirectXVersionMinor", 0);
    system->Text(u"szDirectXVersionLetter", "c");
    system->Text(u"szDirectXVersionLongEnglish", "DirectX 9.0c");

    cDisplayFormat d = GetDisplayFormat();
    auto device = std::make_shared<cDiagNode>();
    device->Text(u"szDescription", "Software display"); // the adapter's description in Direct3D
    device->Text(u"szChipType", "Software renderer");
    device->Text(u"szDriverName", "mgsoft.drv");
    device->Text(u"szDisplayMemoryEnglish", DisplayMemoryText());
    device->Number(u"dwWidth", static_cast<ULONG>(d.nWidth));
    device->Number(u"dwHeight", static_cast<ULONG>(d.nHeight));
    device->Number(u"dwBpp", static_cast<ULONG>(d.nBitCount));
    device->Text(u"szDDIVersionEnglish", "9");
    device->Flag(u"bDDAccelerationEnabled", true);
    device->Flag(u"b3DAccelerationEnabled", true);
    device->Flag(u"bAGPEnabled", false);

    auto devices = std::make_shared<cDiagNode>();
    devices->m_vChildren.emplace_back(u"0", device);

    auto root = std::make_shared<cDiagNode>();
    root->m_vChildren.emplace_back(u"DxDiag_SystemInfo", system);
    root->m_vChildren.emplace_back(u"DxDiag_DisplayDevices", devices);
    return root;
}

// Copies a name with its closing zero; nothing when it does not fit.
HRESULT CopyName(const std::u16string& name, LPWSTR out, DWORD cch)
{
    if (!out)
        return E_POINTER;
    if (name.size() + 1 > cch)
        return DXDIAG_E_INSUFFICIENT_BUFFER;
    name.copy(out, name.size());
    out[name.size()] = 0;
    return S_OK;
}

class cDiagContainer : public IDxDiagContainer
{
public:
    explicit cDiagContainer(std::shared_ptr<const cDiagNode> node) : m_Node(std::move(node)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryOne(static_cast<IDxDiagContainer*>(this), IID_IDxDiagContainer, riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_Ref.Add(); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG n = m_Ref.Sub();
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT STDMETHODCALLTYPE GetNumberOfChildContainers(DWORD* pdwCount) override
    {
        if (!pdwCount)
            return E_POINTER;
        *pdwCount = static_cast<DWORD>(m_Node->m_vChildren.size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE EnumChildContainerNames(DWORD dwIndex, LPWSTR pwsz, DWORD cch) override
    {
        if (dwIndex >= m_Node->m_vChildren.size())
            return E_INVALIDARG;
        return CopyName(m_Node->m_vChildren[dwIndex].first, pwsz, cch);
    }

    HRESULT STDMETHODCALLTYPE GetChildContainer(LPCWSTR pwszContainer, IDxDiagContainer** pp) override
    {
        if (!pp)
            return E_POINTER;
        *pp = nullptr;
        if (!pwszContainer)
            return E_POINTER;
        // A dotted path walks down one child per part.
        std::u16string_view path(pwszContainer);
        std::shared_ptr<const cDiagNode> node = m_Node;
        do
        {
            size_t dot = path.find(u'.');
            std::u16string_view part = path.substr(0, dot);
            std::shared_ptr<const cDiagNode> next;
            for (const auto& [name, child] : node->m_vChildren)
                if (name == part)
                    next = child;
            if (!next)
                return E_INVALIDARG;
            node = std::move(next);
            path = dot == std::u16string_view::npos ? std::u16string_view() : path.substr(dot + 1);
            if (dot != std::u16string_view::npos && path.empty())
                return E_INVALIDARG; // a path ending in a dot
        } while (!path.empty());
        auto* p = new (std::nothrow) cDiagContainer(std::move(node));
        if (!p)
            return E_OUTOFMEMORY;
        *pp = p;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetNumberOfProps(DWORD* pdwCount) override
    {
        if (!pdwCount)
            return E_POINTER;
        *pdwCount = static_cast<DWORD>(m_Node->m_vProps.size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE EnumPropNames(DWORD dwIndex, LPWSTR pwsz, DWORD cch) override
    {
        if (dwIndex >= m_Node->m_vProps.size())
            return E_INVALIDARG;
        return CopyName(m_Node->m_vProps[dwIndex].first, pwsz, cch);
    }

    HRESULT STDMETHODCALLTYPE GetProp(LPCWSTR pwszPropName, VARIANT* pvarProp) override
    {
        if (!pwszPropName || !pvarProp)
            return E_POINTER;
        std::u16string_view wanted(pwszPropName);
        for (const auto& [name, value] : m_Node->m_vProps)
        {
            if (name != wanted)
                continue;
            HRESULT hr = VariantClear(pvarProp);
            if (FAILED(hr))
                return hr;
            switch (value.m_nVt)
            {
                case VT_BSTR:
                    pvarProp->bstrVal = SysAllocString(value.m_strText.c_str());
                    if (!pvarProp->bstrVal)
                        return E_OUTOFMEMORY;
                    break;
                case VT_BOOL:
                    pvarProp->boolVal = value.m_nValue ? VARIANT_TRUE : VARIANT_FALSE;
                    break;
                default:
                    pvarProp->ulVal = value.m_nValue;
                    break;
            }
            pvarProp->vt = value.m_nVt;
            return S_OK;
        }
        return E_INVALIDARG;
    }

private:
    virtual ~cDiagContainer() = default;

    cRefCount m_Ref;
    std::shared_ptr<const cDiagNode> m_Node;
};

class cDiagProvider : public IDxDiagProvider
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryOne(static_cast<IDxDiagProvider*>(this), IID_IDxDiagProvider, riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_Ref.Add(); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG n = m_Ref.Sub();
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT STDMETHODCALLTYPE Initialize(DXDIAG_INIT_PARAMS* p) override
    {
        if (!p)
            return E_POINTER;
        if ((p->dwSize != sizeof(DXDIAG_INIT_PARAMS) && p->dwSize != DXDIAG_INIT_PARAMS_SIZE_WIN32) ||
            p->dwDxDiagHeaderVersion != DXDIAG_DX9_SDK_VERSION || p->pReserved)
            return E_INVALIDARG;
        std::shared_ptr<const cDiagNode> root = Gather();
        std::lock_guard<std::mutex> g(m_Lock);
        m_Root = std::move(root);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetRootContainer(IDxDiagContainer** pp) override
    {
        if (!pp)
            return E_POINTER;
        *pp = nullptr;
        std::shared_ptr<const cDiagNode> root;
        {
            std::lock_guard<std::mutex> g(m_Lock);
            root = m_Root;
        }
        if (!root)
            return CO_E_NOTINITIALIZED;
        auto* c = new (std::nothrow) cDiagContainer(std::move(root));
        if (!c)
            return E_OUTOFMEMORY;
        *pp = c;
        return S_OK;
    }

private:
    virtual ~cDiagProvider() = default;

    cRefCount m_Ref;
    std::mutex m_Lock;
    std::shared_ptr<const cDiagNode> m_Root;
};

} // namespace

HRESULT CreateDxDiagProvider(REFIID riid, void** ppv)
{
    auto* p = new (std::nothrow) cDiagProvider;
    if (!p)
        return E_OUTOFMEMORY;
    HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release(); // the query's reference is the caller's
    return hr;
}

} // namespace plat
