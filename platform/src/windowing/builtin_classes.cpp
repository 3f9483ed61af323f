// The one table of the platform's window classes: each class's name, procedure, class styles,
// window extra bytes and background, as the platform registers them for every program to use.
#include "windowing/builtin_classes.h"

#include "controls/controls.h"
#include "controls/edit_control.h"
#include "controls/page_view.h"
#include "runtime/kernel.h"
#include "shell/shell.h"
#include "windowing/class_names.h"

namespace pocket::kernel {

namespace {

struct BuiltinClass {
    const char16_t* name;
    WNDPROC proc;
    UINT style;
    int windowExtra;
    int background; // a system colour index plus one (the class brush), or 0 for none
};

// Controls and shell windows paint all of their own background; a dialog erases with
// WM_CTLCOLORDLG's brush. The controls' class styles are the platform's (class.c test_styles):
// a double tap reaches them as WM_LBUTTONDBLCLK.
const BuiltinClass kBuiltinClasses[] = {
    {kButtonClass, controls::buttonWindowProc, CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
     0, 0},
    {kEditClass, controls::editWindowProc, CS_PARENTDC | CS_DBLCLKS, 0, 0},
    {kStaticClass, controls::staticWindowProc, CS_PARENTDC | CS_DBLCLKS, 0, 0},
    {kDialogClass, DefDlgProcW, 0, DLGWINDOWEXTRA, 0},
    {help::kPageViewClass, help::pageViewWindowProc, 0, 0, 0},
    {kMenuBarClass, shell::menuBarWindowProc, 0, 0, 0},
    {kPopupMenuClass, shell::popupMenuWindowProc, 0, 0, 0},
    {kDesktopClass, shell::desktopWindowProc, 0, 0, 0},
    {kNavigationBarClass, shell::navigationBarWindowProc, 0, 0, 0},
};

} // namespace

void registerBuiltinClasses(Kernel& k) {
    for (const BuiltinClass& c : kBuiltinClasses) {
        WNDCLASSW wc{};
        wc.style = c.style;
        wc.lpfnWndProc = c.proc;
        wc.cbWndExtra = c.windowExtra;
        wc.hbrBackground = c.background != 0
                               ? reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(c.background))
                               : nullptr;
        wc.lpszClassName = c.name;
        k.windows.registerClass(wc, nullptr);
    }
}

} // namespace pocket::kernel
