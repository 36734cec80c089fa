// Dialog templates. Both forms hold a header, three variable fields (menu, class, caption: each a
// 0xFFFF-and-number or a zero-terminated UTF-16 string), the font when DS_SETFONT asks for it, then
// the items, each starting on a 4-byte boundary of the template.
#include "user/dialog_template.h"

#include "user/resource_set.h"

#include <cstring>

namespace plat
{
namespace
{

// Turns the bytes of a dialog template into a cDlgTemplate and provides the font and unit
// arithmetic for laying it out. ParseDlgTemplate drives one cTplReader front to back, and since
// each field begins where the last one ended, the reads must keep their order. Text becomes CP932
// on the way. The parsed font fields go to CreateDlgFont, DlgBaseUnits measures the resulting
// font, and DlgUnitsToPixels scales coordinates by that measure. SetSystemDialogFont and
// AddTemplateItem fill the same structure for templates built in code.
constexpr DWORD kDsSetFont = 0x40;
constexpr DWORD kDsShellFont = 0x48; // DS_SETFONT | DS_FIXEDSYS

// A read position over bytes it does not own, which must outlive it. m_i never passes m_n, so the
// subtraction m_n - m_i in the bounds checks cannot wrap.
class cTplReader
{
public:
    cTplReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}

    // Copies with memcpy because a field may lie at an address not aligned for T. On failure
    // neither v nor the position changes.
    template <typename T> bool Get(T& v)
    {
        if (sizeof(T) > m_n - m_i)
            return false;
        std::memcpy(&v, m_p + m_i, sizeof(T));
        m_i += sizeof(T);
        return true;
    }
    // Rounds the offset from the template's start, not the memory address: 5 becomes 8, 8 stays.
    // It has no failing case, so its result can be ignored.
    bool Align4()
    {
        const size_t to = (m_i + 3) & ~size_t(3);
        if (to > m_n)
        {
            // The last item may end the data without its padding.
            m_i = m_n;
            return true;
        }
        m_i = to;
        return true;
    }
    bool Bytes(std::vector<BYTE>& out, size_t n)
    {
        if (n > m_n - m_i)
            return false;
        out.assign(m_p + m_i, m_p + m_i + n);
        m_i += n;
        return true;
    }
    bool String(std::u16string& s)
    {
        s.clear();
        for (;;)
        {
            WORD w = 0;
            // A string without its terminating zero runs into the end of the data and fails here.
            if (!Get(w))
                return false;
            if (w == 0)
                return true;
            s.push_back(static_cast<char16_t>(w));
        }
    }
    // A string or 0xFFFF and a number.
    bool StringOrId(std::u16string& s, bool& bId, WORD& id)
    {
        WORD w = 0;
        bId = false;
        id = 0;
        s.clear();
        if (m_i + 2 > m_n)
            return false;
        // The first WORD is only looked at, without moving on: if it is not the 0xFFFF marker it
        // is the string's first character, and String must read it again.
        std::memcpy(&w, m_p + m_i, 2);
        if (w == 0xFFFF)
        {
            m_i += 2;
            bId = true;
            return Get(id);
        }
        return String(s);
    }
    size_t Left() const { return m_n - m_i; }

private:
    const BYTE* m_p;
    size_t m_n;
    size_t m_i = 0;
};

const char* PredefinedClass(WORD atom)
{
    switch (atom)
    {
        case 0x80:
            return "Button";
        case 0x81:
            return "Edit";
        case 0x82:
            return "Static";
        case 0x83:
            return "ListBox";
        case 0x84:
            return "ScrollBar";
        case 0x85:
            return "ComboBox";
        default:
            return nullptr;
    }
}

// A number means different things by field: with bClass it is a predefined class, so 0x81 gives
// "Edit" and an unknown atom fails; otherwise it is kept as text, so 101 gives "#101".
bool ReadNameField(cTplReader& r, std::string& out, bool bClass)
{
    std::u16string s;
    bool bId;
    WORD id;
    if (!r.StringOrId(s, bId, id))
        return false;
    if (!bId)
        out = Utf16ToCp932(s);
    else if (bClass)
    {
        const char* name = PredefinedClass(id);
        if (!name)
            return false;
        out = name;
    }
    else
        out = "#" + std::to_string(id);
    return true;
}

} // namespace

// The result is reset first and filled as reading goes on, so after a false return it may hold
// part of a template.
bool ParseDlgTemplate(const void* pData, size_t cbData, cDlgTemplate& out)
{
    out = cDlgTemplate();
    if (!pData)
        return false;
    cTplReader r(static_cast<const BYTE*>(pData), cbData);
    WORD count = 0;
    WORD ver = 0, sig = 0;
    // The second WORD tells the forms apart: 0xFFFF marks the extended one, while in the old form
    // it is the upper half of the style. With fewer than 4 bytes sig stays 0 and the reads of the
    // old header fail.
    if (cbData >= 4)
    {
        std::memcpy(&ver, pData, 2);
        std::memcpy(&sig, static_cast<const BYTE*>(pData) + 2, 2);
    }
    out.m_bExtended = sig == 0xFFFF;
    if (out.m_bExtended)
    {
        if (ver != 1)
            return false;
        // Both WORDs were only peeked at above; reading them again moves the reader to the help
        // id. They are known to be there, since sig came from them.
        r.Get(ver);
        r.Get(sig);
        if (!r.Get(out.m_dwHelpId) || !r.Get(out.m_dwExStyle) || !r.Get(out.m_dwStyle))
            return false;
    }
    else if (!r.Get(out.m_dwStyle) || !r.Get(out.m_dwExStyle))
        return false;
    if (!r.Get(count) || !r.Get(out.m_nX) || !r.Get(out.m_nY) || !r.Get(out.m_nCx) || !r.Get(out.m_nCy))
        return false;
    if (!ReadNameField(r, out.m_strMenu, false))
        return false;
    {
        std::u16string s;
        bool bId;
        WORD id;
        if (!r.StringOrId(s, bId, id))
            return false;
        if (!bId)
            out.m_strClass = Utf16ToCp932(s);
        else
            out.m_strClass = "#" + std::to_string(id);
        // The caption is a plain string, so no 0xFFFF marker is looked for, unlike the menu and
        // class.
        if (!r.String(s))
            return false;
        out.m_strCaption = Utf16ToCp932(s);
    }
    if ((out.m_dwStyle & kDsSetFont) || (out.m_dwStyle & kDsShellFont) == kDsShellFont)
    {
        out.m_bHasFont = true;
        if (!r.Get(out.m_nPointSize))
            return false;
        // The old form stores only size and face; weight, italic and character set keep the
        // defaults of cDlgTemplate.
        if (out.m_bExtended && (!r.Get(out.m_nWeight) || !r.Get(out.m_bItalic) || !r.Get(out.m_nCharSet)))
            return false;
        std::u16string face;
        if (!r.String(face))
            return false;
        out.m_strFace = Utf16ToCp932(face);
    }
    // Each item needs at least its fixed part; a count beyond what the bytes can hold is damage.
    const size_t minItem = out.m_bExtended ? 24 + 6 : 18 + 6;
    // The 6 is one WORD each for class, title and creation data size. Ten old-form items therefore
    // need at least 240 bytes. Checking first keeps a false count from reserving memory.
    if (size_t(count) * minItem > cbData)
        return false;
    out.m_vItems.reserve(count);
    for (WORD i = 0; i < count; ++i)
    {
        cDlgItemTemplate it;
        // Strings and creation data can leave the position off a boundary, so this comes before
        // every item, the first included.
        r.Align4();
        if (out.m_bExtended)
        {
            DWORD help = 0;
            if (!r.Get(help) || !r.Get(it.m_dwExStyle) || !r.Get(it.m_dwStyle))
                return false;
        }
        else if (!r.Get(it.m_dwStyle) || !r.Get(it.m_dwExStyle))
            return false;
        if (!r.Get(it.m_nX) || !r.Get(it.m_nY) || !r.Get(it.m_nCx) || !r.Get(it.m_nCy))
            return false;
        if (out.m_bExtended)
        {
            if (!r.Get(it.m_dwId))
                return false;
        }
        else
        {
            WORD id = 0;
            if (!r.Get(id))
                return false;
            it.m_dwId = id;
        }
        if (!ReadNameField(r, it.m_strClass, true))
            return false;
        std::u16string text;
        // Read directly and not through ReadNameField, so that a numeric title stays a number in
        // m_nTextId instead of becoming "#n" text.
        if (!r.StringOrId(text, it.m_bTextIsId, it.m_nTextId))
            return false;
        it.m_strText = Utf16ToCp932(text);
        WORD extra = 0;
        if (!r.Get(extra))
            return false;
        // The old form counts the WORD itself in the creation data size when there is any.
        const size_t n = out.m_bExtended ? extra : (extra >= 2 ? extra - 2 : 0);
        // For example, a size of 6 in the old form means 4 bytes of data, and in the extended form
        // 6.
        if (!r.Bytes(it.m_vCreationData, n))
            return false;
        out.m_vItems.push_back(std::move(it));
    }
    return true;
}

// The caller owns the font. The null returned without a font can be passed on to DlgBaseUnits,
// which then measures the system font.
HFONT CreateDlgFont(const cDlgTemplate& t)
{
    if (!t.m_bHasFont)
        return nullptr;
    HDC screen = CreateCompatibleDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    DeleteDC(screen);
    // A negative height asks for the character height without internal leading. Adding 36, half of
    // 72, rounds: 9 points at 96 dpi give (864 + 36) / 72 = 12, so -12.
    const int height = -((t.m_nPointSize * dpi + 36) / 72);
    return CreateFontA(height, 0, 0, 0, t.m_nWeight, t.m_bItalic, FALSE, FALSE, t.m_nCharSet,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       t.m_strFace.c_str());
}

SIZE DlgBaseUnits(HFONT hFont)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, hFont ? static_cast<HGDIOBJ>(hFont) : GetStockObject(SYSTEM_FONT));
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE ext{0, 0};
    TEXTMETRICA tm{};
    GetTextExtentPoint32A(dc, kLetters, 52, &ext);
    GetTextMetricsA(dc, &tm);
    // The font must leave the DC before the DC is deleted; it still belongs to the caller.
    SelectObject(dc, old);
    DeleteDC(dc);
    SIZE base;
    // Dividing 52 letters' width by 26 gives twice the average, and (n + 1) / 2 halves it rounding
    // up: 338 pixels give 13, then 7.
    base.cx = (ext.cx / 26 + 1) / 2;
    base.cy = tm.tmHeight;
    if (base.cx <= 0)
        base.cx = 8; // a font that measures nothing still gives a usable dialog
    if (base.cy <= 0)
        base.cy = 16;
    return base;
}

// The size is scaled apart from the position and then added, so controls of equal size in units
// stay equal in pixels wherever they lie.
RECT DlgUnitsToPixels(SIZE base, int x, int y, int cx, int cy)
{
    auto mul = [](int v, int num, int den)
    {
        // Halves round away from zero on both sides: with a base width of 7, x = 10 gives 70 / 4 =
        // 17.5 and so 18, and x = -10 gives -18. The 64-bit product cannot overflow.
        const long long p = static_cast<long long>(v) * num;
        return static_cast<LONG>(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
    };
    RECT r;
    r.left = mul(x, base.cx, 4);
    r.top = mul(y, base.cy, 8);
    r.right = r.left + mul(cx, base.cx, 4);
    r.bottom = r.top + mul(cy, base.cy, 8);
    return r;
}

// Style bit and m_bHasFont are set together, as in a parsed template; CreateDlgFont looks only at
// the latter. Weight and italic stay as they were.
void SetSystemDialogFont(cDlgTemplate& t)
{
    t.m_dwStyle |= DS_SETFONT;
    t.m_bHasFont = true;
    t.m_nPointSize = 9;
    t.m_strFace = "ＭＳ Ｐゴシック";
    t.m_nCharSet = SHIFTJIS_CHARSET;
}

// The order of calls is the template order, which the tab order follows. Class and text must not
// be null, as they are assigned to std::string.
void AddTemplateItem(cDlgTemplate& t, const char* lpClass, const char* lpText, int nId, DWORD dwStyle,
                     short x, short y, short cx, short cy)
{
    cDlgItemTemplate it;
    it.m_strClass = lpClass;
    it.m_strText = lpText;
    it.m_dwId = static_cast<DWORD>(nId);
    it.m_dwStyle = WS_CHILD | WS_VISIBLE | dwStyle;
    it.m_nX = x;
    it.m_nY = y;
    it.m_nCx = cx;
    it.m_nCy = cy;
    t.m_vItems.push_back(it);
}

} // namespace plat
