#include "editor/controls/edit_val.h"

#include "common/ctrl_text.h"
#include "common/strings.h"

#include <commctrl.h>
#include <imm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

constexpr char kEditValProp[] = "CTRL_EDITVAL_CLASS";

// The edit's text is read through this many bytes, terminating zero included.
constexpr int kTextBuffer = 1024;

// Integer text is read with this ceiling, far beyond every member type, so that a long run of digits
// saturates instead of overflowing before the type's range is applied.
constexpr long long kDigitCeiling = 1000000000000000LL;

// The ranges of integer text by type code (0 to 5).
constexpr long long kTypeRange[6][2] = {
    {-128, 127}, {0, 255}, {-32768, 32767}, {0, 65535}, {-2147483648LL, 2147483647LL}, {0, 4294967295LL},
};

// What an input-method result may give, as the characters typed in their place.
constexpr struct
{
    const char* m_pszWide;
    char m_cNarrow;
} kWideChars[] = {
    {"１", '1'}, {"２", '2'}, {"３", '3'}, {"４", '4'}, {"５", '5'}, {"６", '6'},
    {"７", '7'}, {"８", '8'}, {"９", '9'}, {"０", '0'}, {"－", '-'}, {"．", '.'},
};

// Values of T are worked on as long long or double; a char is read as a signed byte everywhere.
template <class T> struct cNum
{
    static constexpr bool kFloat = std::is_floating_point_v<T>;
    using W = std::conditional_t<kFloat, double, long long>;

    static W Wide(T v)
    {
        if constexpr (std::is_same_v<T, char>)
            return static_cast<signed char>(v);
        else
            return static_cast<W>(v);
    }
    // w lies within T's range.
    static T Narrow(W w)
    {
        if constexpr (std::is_same_v<T, char>)
            return static_cast<char>(static_cast<signed char>(w));
        else
            return static_cast<T>(w);
    }
    // Within lo ... hi; a range given upside down yields lo.
    static W Clamp(W v, W lo, W hi)
    {
        if (v < lo)
            return lo;
        if (v > hi)
            return hi;
        return v;
    }
};

bool IsDigit(unsigned c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int DecimalsOf(double dStep)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.10lf", dStep);
    const char* pDot = std::strchr(buf, '.');
    if (!pDot)
        return 0;
    int nDecimals = static_cast<int>(std::strlen(pDot + 1));
    while (nDecimals > 0 && pDot[nDecimals] == '0')
        --nDecimals;
    return nDecimals;
}

template <class T> cCtrlEditVal<T>::cCtrlEditVal()
{
    m_nType = kTypeValueEdit;
}

template <class T> cCtrlEditVal<T>::~cCtrlEditVal()
{
    // An edit that outlives its control must not keep calling into it.
    if (m_hWnd && IsWindow(m_hWnd))
        Unsubclass();
}

template <class T> void cCtrlEditVal<T>::Unsubclass()
{
    if (GetPropA(m_hWnd, kEditValProp) == this)
    {
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &EditValProc)
            SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSavedProc));
        RemovePropA(m_hWnd, kEditValProp);
    }
    // The next window this control is attached to is subclassed again.
    m_pfnSavedProc = nullptr;
}

template <class T> void cCtrlEditVal<T>::Attach(cDlg* pOwner, const cBind& bind)
{
    using N = cNum<T>;
    m_nKind = 1;
    cCtrl::Attach(pOwner, bind.m_wId);
    // Signs and points must reach the character filter.
    ClearStyle(ES_NUMBER);
    m_pValue = bind.m_pValue;
    m_Min = bind.m_Min;
    m_Max = bind.m_Max;
    m_Step = bind.m_Step;
    m_nDecimals = DecimalsOf(static_cast<double>(N::Wide(m_Step)));

    if (bind.m_wSpinId)
    {
        cSpinBind spin;
        spin.m_wId = bind.m_wSpinId;
        spin.m_hBuddy = m_hWnd;
        spin.m_pValue = m_pValue;
        spin.m_dStep = static_cast<double>(N::Wide(m_Step));
        spin.m_dMin = static_cast<double>(N::Wide(m_Min));
        spin.m_dMax = static_cast<double>(N::Wide(m_Max));
        spin.m_bNegative = N::Wide(m_Min) < 0 ? 1 : 0;
        m_Spin.Attach(pOwner, spin);
        // The buddy must not write the edit's text itself.
        m_Spin.ClearStyle(UDS_SETBUDDYINT);
    }
    else
        m_Spin.m_hWnd = nullptr;

    m_nTypeCode = EditValTypeCode<T>();
    m_bFloat = (m_nTypeCode == 6 || m_nTypeCode == 7) ? 1 : 0;

    if (m_hWnd && !m_pfnSavedProc)
    {
        SetPropA(m_hWnd, kEditValProp, this);
        m_pfnSavedProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditValProc));
    }
    SetValue(m_pValue ? *m_pValue : T{});
}

template <class T> void cCtrlEditVal<T>::Enable(bool bEnable)
{
    cCtrl::Enable(bEnable);
    if (m_Spin.m_hWnd)
        m_Spin.Enable(bEnable);
}

template <class T> void cCtrlEditVal<T>::DataToCtrl()
{
    if (m_pValue)
        SetValue(*m_pValue);
}

template <class T> void cCtrlEditVal<T>::CtrlToData()
{
    using N = cNum<T>;
    if (!m_pValue)
        return;
    // A text still being typed (a lone minus, a negative zero, nothing) stands for a value that the
    // range may exclude; the member gets the nearest value of the range, the text stays as typed.
    const T value = ParseText();
    *m_pValue = N::Narrow(N::Clamp(N::Wide(value), N::Wide(m_Min), N::Wide(m_Max)));
}

template <class T> T cCtrlEditVal<T>::EmptyValue() const
{
    return cNum<T>::Wide(m_Min) > 0 ? m_Min : T{};
}

template <class T> T cCtrlEditVal<T>::ParseText()
{
    using N = cNum<T>;
    char buf[kTextBuffer];
    buf[0] = 0;
    if (m_hWnd)
        GetWindowTextA(m_hWnd, buf, sizeof buf);
    if (!buf[0])
    {
        m_strPending.clear();
        m_bTextInvalid = 1;
        return EmptyValue();
    }

    // Cleaned in place: double-byte characters go whole, a minus stays only in front.
    int nOut = 0;
    for (int i = 0; buf[i];)
    {
        if (IsDbcsPair(buf + i))
        {
            i += 2;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(buf[i]);
        if ((c == '-' && i == 0) || c == '.' || IsDigit(c))
            buf[nOut++] = static_cast<char>(c);
        ++i;
    }
    buf[nOut] = 0;
    if (!nOut)
    {
        m_strPending.clear();
        m_bTextInvalid = 1;
        return EmptyValue();
    }

    typename N::W value{};
    if constexpr (N::kFloat)
    {
        double d = std::strtod(buf, nullptr);
        // Rounded to the decimals the edit shows.
        char rounded[512];
        std::snprintf(rounded, sizeof rounded, "%.*lf", m_nDecimals, d);
        d = std::strtod(rounded, nullptr);
        m_strPending = buf;
        value = N::Clamp(d, static_cast<double>(std::numeric_limits<T>::lowest()),
                         static_cast<double>(std::numeric_limits<T>::max()));
    }
    else
    {
        const bool bNegative = buf[0] == '-';
        long long nDigits = 0;
        for (int i = bNegative ? 1 : 0; IsDigit(static_cast<unsigned char>(buf[i])); ++i)
        {
            nDigits = nDigits * 10 + (buf[i] - '0');
            if (nDigits > kDigitCeiling)
                nDigits = kDigitCeiling;
        }
        value = bNegative ? -nDigits : nDigits;
        m_strPending.clear();
        if (std::strcmp(buf, "-") == 0)
            m_strPending = "-";
        else if (bNegative && nDigits == value)
            FormatString(m_strPending, "-%lld", nDigits); // a negative zero stays as typed
        const long long nTypeMin = kTypeRange[m_nTypeCode][0];
        const long long nTypeMax = kTypeRange[m_nTypeCode][1];
        if (value > nTypeMax || value < nTypeMin)
        {
            value = N::Clamp(value, nTypeMin, nTypeMax);
            m_strPending.clear();
        }
    }
    m_bTextInvalid = 0;
    return N::Narrow(value);
}

template <class T> void cCtrlEditVal<T>::Revalidate()
{
    if (!m_hWnd || m_bTextInvalid)
        return;
    const T value = ParseText();
    if (value < m_Min || value > m_Max)
        ShowValue(value, true);
}

template <class T> void cCtrlEditVal<T>::ShowValue(T value, bool bForce)
{
    using N = cNum<T>;
    const typename N::W wide = N::Wide(value);
    const typename N::W clamped = N::Clamp(wide, N::Wide(m_Min), N::Wide(m_Max));
    const bool bCorrected = clamped != wide;
    if (m_bTextInvalid)
        return;
    std::string strText;
    if constexpr (N::kFloat)
    {
        if (bForce || bCorrected)
            FormatString(strText, "%.*lf", m_nDecimals, static_cast<double>(clamped));
        else if (!m_strPending.empty())
            strText = m_strPending;
        else
            return;
    }
    else
    {
        if (!m_strPending.empty())
            strText = m_strPending;
        else
            FormatString(strText, "%lld", static_cast<long long>(clamped));
    }
    SetWindowTextA(m_hWnd, strText.c_str());
}

template <class T> void cCtrlEditVal<T>::SetValue(T value)
{
    m_bTextInvalid = 0;
    ShowValue(value, true);
}

template <class T> void cCtrlEditVal<T>::SetRange(T min, T max)
{
    using N = cNum<T>;
    m_Min = min;
    m_Max = max;
    if (m_Spin.m_hWnd)
        m_Spin.SetRange(static_cast<double>(N::Wide(min)), static_cast<double>(N::Wide(max)));
}

template <class T> void cCtrlEditVal<T>::OnChange()
{
    // Parsed before the guard: a nested EN_UPDATE (the rewrite below) refreshes the pending text and
    // the invalid flag without rewriting again.
    ParseText();
    if (m_bBusy)
        return;
    m_bBusy = 1;
    DWORD dwStart = 0, dwEnd = 0;
    SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    const T value = ParseText();
    if (!m_bTextInvalid)
        ShowValue(value, false);
    SendMessageA(m_hWnd, EM_SETSEL, dwStart, static_cast<LPARAM>(dwEnd));
    m_bBusy = 0;
}

template <class T> void cCtrlEditVal<T>::OnKillFocus()
{
    if (m_bBusy)
        return;
    m_bBusy = 1;
    const T value = ParseText();
    if (m_bTextInvalid)
    {
        m_bTextInvalid = 0;
        m_strPending.clear();
        SetValue(EmptyValue());
    }
    else
        SetValue(value);
    m_bBusy = 0;
}

template <class T> int cCtrlEditVal<T>::OnNotify(WPARAM wParam, LPARAM lParam)
{
    using N = cNum<T>;
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (!pHeader || !m_Spin.m_hWnd || static_cast<WORD>(wParam) != m_Spin.m_wId ||
        pHeader->code != UDN_DELTAPOS)
        return 0;
    const auto* pUpDown = reinterpret_cast<const NMUPDOWN*>(lParam);
    const typename N::W value = N::Wide(ParseText());
    m_bTextInvalid = 0;
    m_strPending.clear();
    // Wide enough not to wrap: every value and step of the member types is exact in a double, and
    // whatever lies beyond the range is brought back into it before it becomes a T.
    const double dNext = static_cast<double>(value) + static_cast<double>(N::Wide(m_Step)) * pUpDown->iDelta;
    const double dClamped =
        N::Clamp(dNext, static_cast<double>(N::Wide(m_Min)), static_cast<double>(N::Wide(m_Max)));
    SetValue(N::Narrow(static_cast<typename N::W>(dClamped)));
    return 1;
}

template <class T>
LRESULT CALLBACK cCtrlEditVal<T>::EditValProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pCtrl = static_cast<cCtrlEditVal*>(GetPropA(hWnd, kEditValProp));
    if (!pCtrl || !pCtrl->m_pfnSavedProc)
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    const WNDPROC pfnSaved = pCtrl->m_pfnSavedProc;
    switch (uMsg)
    {
        case WM_DESTROY:
            pCtrl->Unsubclass();
            break;
        case WM_CHAR:
        {
            // Control codes (Backspace among them) and what a number is made of; what passes and is
            // no number is cleaned away by the next EN_UPDATE.
            const WPARAM c = wParam;
            if (!(c == '-' || (c == '.' && pCtrl->m_bFloat) || IsDigit(static_cast<unsigned>(c)) ||
                  (c >= 1 && c <= 39)))
                return 0;
            break;
        }
        case WM_IME_COMPOSITION:
        {
            if (!(lParam & GCS_RESULTSTR))
                break;
            HIMC hImc = ImmGetContext(hWnd);
            char buf[kTextBuffer];
            LONG nBytes = ImmGetCompositionStringA(hImc, GCS_RESULTSTR, buf, sizeof buf);
            if (nBytes < 0)
                nBytes = 0;
            if (nBytes > static_cast<LONG>(sizeof buf))
                nBytes = sizeof buf;
            // Full-width digits, minus and point become the characters typed in their place; every
            // other double-byte character of the result is dropped. A single-byte character goes to
            // the character filter as typed: the input method hands over half-width digits this way
            // (the Linux hosts deliver most typing so), and dropping them lost what the user typed.
            for (LONG i = 0; i < nBytes;)
            {
                if (!IsDBCSLeadByte(static_cast<BYTE>(buf[i])))
                {
                    if (buf[i] != 0)
                        SendMessageA(hWnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(buf[i])),
                                     1);
                    ++i;
                    continue;
                }
                if (i + 1 >= nBytes)
                    break;
                for (const auto& wide : kWideChars)
                    if (buf[i] == wide.m_pszWide[0] && buf[i + 1] == wide.m_pszWide[1])
                    {
                        SendMessageA(hWnd, WM_CHAR,
                                     static_cast<WPARAM>(static_cast<unsigned char>(wide.m_cNarrow)), 1);
                        break;
                    }
                i += 2;
            }
            ImmReleaseContext(hWnd, hImc);
            return 0;
        }
        default:
            break;
    }
    return CallWindowProcA(pfnSaved, hWnd, uMsg, wParam, lParam);
}

template class cCtrlEditVal<char>;
template class cCtrlEditVal<unsigned char>;
template class cCtrlEditVal<short>;
template class cCtrlEditVal<unsigned short>;
template class cCtrlEditVal<int>;
template class cCtrlEditVal<unsigned int>;
template class cCtrlEditVal<float>;
template class cCtrlEditVal<double>;
