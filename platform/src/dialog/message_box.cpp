// MessageBoxW: the buttons of each type, the box laid out around its wrapped text, and the box's
// procedure, which ends it with the id of the button tapped.
#include "dialog/message_box.h"

#include <algorithm>
#include <array>

#include "dialog/dialog.h"
#include "gfx/font.h"
#include "gfx/screen_layout.h"
#include "gfx/text_metrics.h"
#include "runtime/kernel.h"

namespace pocket::dialog {

namespace {

struct ButtonName {
    int id;
    const char16_t* caption;
};
constexpr ButtonName kButtonNames[] = {
    {IDOK, u"OK"},         {IDCANCEL, u"Cancel"}, {IDABORT, u"Abort"}, {IDRETRY, u"Retry"},
    {IDIGNORE, u"Ignore"}, {IDYES, u"Yes"},       {IDNO, u"No"},
};

// The buttons of MB_OK to MB_RETRYCANCEL (the low four bits of the type), as they stand.
struct ButtonSet {
    std::array<int, 3> ids;
    size_t count;
};
constexpr ButtonSet kButtonSets[] = {
    {{IDOK}, 1},                       // MB_OK
    {{IDOK, IDCANCEL}, 2},             // MB_OKCANCEL
    {{IDABORT, IDRETRY, IDIGNORE}, 3}, // MB_ABORTRETRYIGNORE
    {{IDYES, IDNO, IDCANCEL}, 3},      // MB_YESNOCANCEL
    {{IDYES, IDNO}, 2},                // MB_YESNO
    {{IDRETRY, IDCANCEL}, 2},          // MB_RETRYCANCEL
};

// The box, in dialog units: wide enough for the screen's 240 pixels with its frame.
constexpr int kWidth = 140;
constexpr int kMargin = 6;
constexpr int kButtonWidth = 38;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
// The tallest box's client area, in pixels: the work area less the box's caption and frame.
constexpr int kMaxClientHeight =
    gfx::kWorkArea.bottom - gfx::kWorkArea.top - gfx::kCaptionHeight - 6;
constexpr uint16_t kStaticId = 0xFFFF;
constexpr uint16_t kButtonClass = 0x0080;
constexpr uint16_t kStaticClass = 0x0082;

const char16_t* captionOf(int id) {
    for (const ButtonName& b : kButtonNames) {
        if (b.id == id) {
            return b.caption;
        }
    }
    return u"";
}

// How many lines the text takes at the width: its line breaks (CR, LF or CRLF), then wrapping.
int linesOf(std::u16string_view text, int widthPixels) {
    const gfx::TextMetrics& metrics = gfx::standardFonts().text;
    int lines = 0;
    size_t at = 0;
    for (;;) {
        size_t end = text.find_first_of(u"\r\n", at);
        std::u16string_view paragraph =
            text.substr(at, end == std::u16string_view::npos ? end : end - at);
        lines += static_cast<int>(gfx::wrapLines(paragraph, widthPixels, metrics).size());
        if (end == std::u16string_view::npos) {
            return lines;
        }
        at = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
}

// Pixels of text height to dialog units, rounded up.
int dluFromPixelsY(int pixels) {
    return (pixels * 8 + 12) / 13;
}

const ButtonSet& buttonsOf(UINT type) {
    UINT kind = type & MB_TYPEMASK;
    return kind < std::size(kButtonSets) ? kButtonSets[kind] : kButtonSets[0];
}

// What Escape (IDCANCEL) gives: Cancel when the box has it, OK when that is its only button,
// else nothing.
int escapeAnswer(HWND box) {
    if (GetDlgItem(box, IDCANCEL) != nullptr) {
        return IDCANCEL;
    }
    return GetDlgItem(box, IDOK) != nullptr ? IDOK : 0;
}

// The default button (MB_DEFBUTTON1 to 3) takes the focus.
void focusDefaultButton(HWND box) {
    for (const ButtonName& b : kButtonNames) {
        HWND button = GetDlgItem(box, b.id);
        if (button != nullptr &&
            (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            SetFocus(button);
            return;
        }
    }
}

INT_PTR CALLBACK messageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        focusDefaultButton(box);
        return FALSE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDCANCEL) {
            id = escapeAnswer(box);
        }
        if (id != 0) {
            EndDialog(box, id);
        }
        return TRUE;
    }
    }
    return FALSE;
}

} // namespace

resources::DialogTemplate messageBoxTemplate(std::u16string_view text, std::u16string_view caption,
                                             UINT type) {
    resources::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFOREGROUND |
              DS_SETFONT;
    t.caption = caption;
    t.font = resources::DialogFont{8, 0, false, 0, u"MS Sans Serif"};
    int textWidth = kWidth - 2 * kMargin;
    // A text longer than the screen holds is cut: the buttons stay on the screen.
    int lineHeight = gfx::standardFonts().text.lineHeight();
    int maxLines = (kMaxClientHeight - dluToPixelsY(kButtonHeight + 3 * kMargin)) / lineHeight;
    int lines = std::min(linesOf(text, dluToPixelsX(textWidth)), maxLines);
    int textHeight = dluFromPixelsY(lines * lineHeight);
    resources::DialogItem label;
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
    label.x = kMargin;
    label.y = kMargin;
    label.cx = static_cast<int16_t>(textWidth);
    label.cy = static_cast<int16_t>(textHeight);
    label.id = kStaticId;
    label.windowClass = resources::ResourceId(kStaticClass);
    label.title = resources::ResourceId(std::u16string(text));
    t.items.push_back(label);

    const ButtonSet& set = buttonsOf(type);
    size_t chosen = ((type & MB_DEFMASK) >> 8) < set.count ? (type & MB_DEFMASK) >> 8 : 0;
    int rowWidth =
        static_cast<int>(set.count) * kButtonWidth + static_cast<int>(set.count - 1) * kButtonGap;
    int x = (kWidth - rowWidth) / 2;
    int y = kMargin + textHeight + kMargin;
    for (size_t i = 0; i < set.count; ++i) {
        resources::DialogItem button;
        button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                       (i == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0);
        button.x = static_cast<int16_t>(x);
        button.y = static_cast<int16_t>(y);
        button.cx = kButtonWidth;
        button.cy = kButtonHeight;
        button.id = static_cast<uint32_t>(set.ids[i]);
        button.windowClass = resources::ResourceId(kButtonClass);
        button.title = resources::ResourceId(std::u16string(captionOf(set.ids[i])));
        t.items.push_back(button);
        x += kButtonWidth + kButtonGap;
    }
    t.cx = kWidth;
    t.cy = static_cast<int16_t>(y + kButtonHeight + kMargin);
    return t;
}

} // namespace pocket::dialog

extern "C" int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    std::u16string_view text = lpText != nullptr ? std::u16string_view(lpText) : u"";
    // The desktop's caption when none is given.
    std::u16string_view caption = lpCaption != nullptr ? std::u16string_view(lpCaption) : u"Error";
    pocket::resources::DialogTemplate box =
        pocket::dialog::messageBoxTemplate(text, caption, uType);
    INT_PTR answer = pocket::dialog::runModalDialog(GetModuleHandleW(nullptr), box, hWnd,
                                                    pocket::dialog::messageBoxProc, uType);
    return answer > 0 ? static_cast<int>(answer) : 0;
}
