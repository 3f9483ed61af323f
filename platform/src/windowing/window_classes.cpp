// Window classes as programs see them: registering and unregistering a program's own (local to a
// module, or CS_GLOBALCLASS for the whole program), what a class was registered with, its name,
// and the class longs over its fields and its cbClsExtra bytes. Leaves out the extended forms
// (RegisterClassEx, GetClassInfoEx, small icons), which the handheld has not.
#include <cstring>

#include "runtime/kernel.h"
#include "runtime/text.h"

namespace pocket::kernel {
namespace {

// The class of a window, or none with ERROR_INVALID_WINDOW_HANDLE.
WindowClass* classOfWindow(HWND hwnd) {
    Window* w = kernel().windows.find(hwnd);
    if (w == nullptr || w->windowClass == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return w->windowClass;
}

// The cbClsExtra bytes at `index` for a value of `size` bytes; nullptr (and the error) past them.
std::byte* classBytes(WindowClass& cls, int index, size_t size) {
    if (index < 0 || static_cast<size_t>(index) + size > cls.classExtra.size()) {
        setLastError(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return cls.classExtra.data() + index;
}

// A field of the class; false when the index names none.
bool readField(const WindowClass& cls, int index, ULONG_PTR& value) {
    switch (index) {
    case GCL_MENUNAME:
        value = reinterpret_cast<ULONG_PTR>(cls.menuName);
        return true;
    case GCL_HBRBACKGROUND:
        value = reinterpret_cast<ULONG_PTR>(cls.background);
        return true;
    case GCL_HCURSOR:
        value = reinterpret_cast<ULONG_PTR>(cls.cursor);
        return true;
    case GCL_HICON:
        value = reinterpret_cast<ULONG_PTR>(cls.icon);
        return true;
    case GCL_HMODULE:
        value = reinterpret_cast<ULONG_PTR>(cls.instance);
        return true;
    case GCL_CBWNDEXTRA:
        value = static_cast<ULONG_PTR>(cls.windowExtra);
        return true;
    case GCL_CBCLSEXTRA:
        value = cls.classExtra.size();
        return true;
    case GCL_WNDPROC:
        value = reinterpret_cast<ULONG_PTR>(cls.proc);
        return true;
    case GCL_STYLE:
        value = cls.style;
        return true;
    case GCW_ATOM:
        value = cls.atom;
        return true;
    default:
        return false;
    }
}

// The fields that hold a pointer, which the 32-bit calls of this 64-bit build refuse, as the
// window longs do.
bool holdsPointer(int index) {
    switch (index) {
    case GCL_MENUNAME:
    case GCL_HBRBACKGROUND:
    case GCL_HCURSOR:
    case GCL_HICON:
    case GCL_HMODULE:
    case GCL_WNDPROC:
        return true;
    default:
        return false;
    }
}

// Sets a field and gives its old value; false when the index names none. The extra bytes' count
// and the atom stay as registered; a new style does not make a class global or local.
bool writeField(WindowClass& cls, int index, LONG_PTR value, ULONG_PTR& old) {
    if (!readField(cls, index, old)) {
        return false;
    }
    switch (index) {
    case GCL_MENUNAME:
        cls.menuNameText.clear();
        cls.menuName = reinterpret_cast<LPCWSTR>(value);
        if (cls.menuName != nullptr && !IS_INTRESOURCE(cls.menuName)) {
            cls.menuNameText = cls.menuName;
            cls.menuName = cls.menuNameText.c_str();
        }
        return true;
    case GCL_HBRBACKGROUND:
        cls.background = reinterpret_cast<HBRUSH>(value);
        return true;
    case GCL_HCURSOR:
        cls.cursor = reinterpret_cast<HCURSOR>(value);
        return true;
    case GCL_HICON:
        cls.icon = reinterpret_cast<HICON>(value);
        return true;
    case GCL_HMODULE:
        cls.instance = reinterpret_cast<HINSTANCE>(value);
        return true;
    case GCL_CBWNDEXTRA:
        if (value < 0) {
            setLastError(ERROR_INVALID_PARAMETER);
            old = 0;
            return true;
        }
        cls.windowExtra = static_cast<int>(value);
        return true;
    case GCL_WNDPROC:
        if (value != 0) {
            cls.proc = reinterpret_cast<WNDPROC>(value);
        }
        return true;
    case GCL_STYLE:
        cls.style = static_cast<UINT>(value);
        return true;
    default:
        setLastError(ERROR_INVALID_INDEX);
        old = 0;
        return true;
    }
}

template <typename T> T readExtra(WindowClass& cls, int index) {
    T value{};
    if (const std::byte* at = classBytes(cls, index, sizeof(T))) {
        std::memcpy(&value, at, sizeof(T));
    }
    return value;
}

template <typename T> T writeExtra(WindowClass& cls, int index, T value) {
    T old{};
    if (std::byte* at = classBytes(cls, index, sizeof(T))) {
        std::memcpy(&old, at, sizeof(T));
        std::memcpy(at, &value, sizeof(T));
    }
    return old;
}

} // namespace
} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

// A class with no module is the program's own module's (class.c, test_instances: "null handle
// means the same thing as main module").
ATOM WINAPI RegisterClassW(const WNDCLASSW* lpWndClass) {
    if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr ||
        IS_INTRESOURCE(lpWndClass->lpszClassName) || lpWndClass->lpfnWndProc == nullptr ||
        lpWndClass->cbClsExtra < 0 || lpWndClass->cbWndExtra < 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Kernel& k = kernel();
    Process* process = k.currentProcess();
    WNDCLASSW wc = *lpWndClass;
    if (wc.hInstance == nullptr && process != nullptr) {
        wc.hInstance = process->instance;
    }
    ATOM atom = k.windows.registerClass(wc, process);
    if (atom == 0) {
        setLastError(ERROR_CLASS_ALREADY_EXISTS);
    }
    return atom;
}

// A program's class goes once none of its windows is left; a platform class is only hidden from
// the program that unregisters it (class.c, test_instances).
BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
    Kernel& k = kernel();
    Process* process = k.currentProcess();
    if (hInstance == nullptr && process != nullptr) {
        hInstance = process->instance;
    }
    WindowClass* cls =
        k.windows.findClass(lpClassName, process, hInstance, ClassLookup::Unregister);
    if (cls == nullptr) {
        setLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (cls->windows > 0) {
        setLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    k.windows.unregisterClass(*cls, process);
    return TRUE;
}

// What a class was registered with, as a program registering one like it would give it; the
// answer is the class's atom. A global or platform class tells the module it was asked for.
BOOL WINAPI GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass) {
    if (lpClassName == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpWndClass == nullptr) {
        setLastError(ERROR_NOACCESS); // no record to write (class.c, test_GetClassInfo)
        return FALSE;
    }
    Kernel& k = kernel();
    const WindowClass* cls =
        k.windows.findClass(lpClassName, k.currentProcess(), hInstance, ClassLookup::Info);
    if (cls == nullptr) {
        setLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *lpWndClass = WNDCLASSW{};
    lpWndClass->style = cls->style;
    lpWndClass->lpfnWndProc = cls->proc;
    lpWndClass->cbClsExtra = static_cast<int>(cls->classExtra.size());
    lpWndClass->cbWndExtra = cls->windowExtra;
    lpWndClass->hInstance = cls->global ? hInstance : cls->instance;
    lpWndClass->hIcon = cls->icon;
    lpWndClass->hCursor = cls->cursor;
    lpWndClass->hbrBackground = cls->background;
    lpWndClass->lpszMenuName = cls->menuName;
    lpWndClass->lpszClassName = lpClassName;
    return cls->atom;
}

// Copies as much of the name as fits with its zero; the answer is the characters copied.
int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    const WindowClass* cls = classOfWindow(hWnd);
    if (cls == nullptr) {
        return 0;
    }
    if (lpClassName == nullptr || nMaxCount <= 0) {
        setLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    size_t copied = std::min(cls->name.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpClassName, cls->name.data(), copied * sizeof(WCHAR));
    lpClassName[copied] = 0;
    return static_cast<int>(copied);
}

DWORD WINAPI GetClassLongW(HWND hWnd, int nIndex) {
    WindowClass* cls = classOfWindow(hWnd);
    if (cls == nullptr) {
        return 0;
    }
    if (holdsPointer(nIndex)) {
        setLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    ULONG_PTR value = 0;
    if (readField(*cls, nIndex, value)) {
        return static_cast<DWORD>(value);
    }
    return readExtra<DWORD>(*cls, nIndex);
}

DWORD WINAPI SetClassLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    WindowClass* cls = classOfWindow(hWnd);
    if (cls == nullptr) {
        return 0;
    }
    if (holdsPointer(nIndex)) {
        setLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    ULONG_PTR old = 0;
    if (writeField(*cls, nIndex, dwNewLong, old)) {
        return static_cast<DWORD>(old);
    }
    return writeExtra<DWORD>(*cls, nIndex, static_cast<DWORD>(dwNewLong));
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND hWnd, int nIndex) {
    WindowClass* cls = classOfWindow(hWnd);
    if (cls == nullptr) {
        return 0;
    }
    ULONG_PTR value = 0;
    if (readField(*cls, nIndex, value)) {
        return value;
    }
    return readExtra<ULONG_PTR>(*cls, nIndex);
}

ULONG_PTR WINAPI SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    WindowClass* cls = classOfWindow(hWnd);
    if (cls == nullptr) {
        return 0;
    }
    ULONG_PTR old = 0;
    if (writeField(*cls, nIndex, dwNewLong, old)) {
        return old;
    }
    return writeExtra<ULONG_PTR>(*cls, nIndex, static_cast<ULONG_PTR>(dwNewLong));
}

} // extern "C"
