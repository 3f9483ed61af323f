// The names of the platform's own window classes: the one spelling that registers them, that a
// dialog template's class ordinal stands for, and that the renderer and the shell look for.
// Leaves out the classes themselves (each control, the dialog manager and the shell register
// theirs).
#pragma once

namespace pocket::kernel {

inline constexpr char16_t kButtonClass[] = u"Button";
inline constexpr char16_t kEditClass[] = u"Edit";
inline constexpr char16_t kStaticClass[] = u"Static";
inline constexpr char16_t kListBoxClass[] = u"ListBox";
inline constexpr char16_t kScrollBarClass[] = u"ScrollBar";
inline constexpr char16_t kComboBoxClass[] = u"ComboBox";
inline constexpr char16_t kDialogClass[] = u"#32770";                 // every dialog's window
inline constexpr char16_t kMenuBarClass[] = u"menu_worker";           // SHCreateMenuBar's bar
inline constexpr char16_t kPopupMenuClass[] = u"pocket_popup_menu";   // an open pop-up menu
inline constexpr char16_t kDesktopClass[] = u"DesktopExplorerWindow"; // the shell's desktop
inline constexpr char16_t kNavigationBarClass[] = u"HHTaskBar";       // the navigation bar

} // namespace pocket::kernel
