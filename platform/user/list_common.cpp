// Text matching and line heights shared by the list box and the combo box.
#include "user/list_common.h"
#include "user/dialog_draw.h"

#include "kernel/cp932.h"

namespace plat
{

bool ListTextStartsWith(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    // The cut must fall on a character boundary of text.
    size_t at = 0;
    while (at < prefix.size())
        at += IsCp932LeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    if (at != prefix.size())
        return false;
    return lstrcmpiA(text.substr(0, at).c_str(), prefix.c_str()) == 0;
}

int FontLineHeight(HFONT hFont)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectCtlFont(dc, hFont);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 12;
}

} // namespace plat
