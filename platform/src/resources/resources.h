// The resources of loaded program modules: attaching a module's embedded .res, finding and
// loading resources, and the handles (menus, bitmaps, icons, accelerators) made from them.
// The Win32 entry points are in <windows.h>; this is the platform's internal side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <windows.h>

#include "resources/accelerator_table.h"
#include "resources/dialog_template.h"
#include "resources/dib.h"
#include "resources/menu_template.h"
#include "resources/menubar_template.h"
#include "resources/resource_id.h"

namespace pocket::resources {

// Makes a module's resources known. `data` must stay valid until detachModule. A blob that does
// not parse leaves the module attached with no resources and returns false; attaching a module
// again replaces its resources.
bool attachModule(HMODULE module, const unsigned char* data, std::size_t size);
// Forgets the module and frees every handle loaded from it (menus, bitmaps, icons, accelerators).
void detachModule(HMODULE module);

// A Win32 resource name or type (MAKEINTRESOURCE ordinal, "#123", or a name) as a ResourceId.
ResourceId resourceIdFrom(LPCWSTR nameOrOrdinal);

// The data of a resource, or none for an unknown module, type or name.
std::optional<std::span<const std::byte>> findResource(HMODULE module, const ResourceId& type,
                                                       const ResourceId& name);

// The whole of an attached resource's data from `p` on, when `p` points into one; lets the
// dialog manager bound a template that it received only as a pointer.
std::optional<std::span<const std::byte>> resourceDataFrom(const void* p);

// String `id` of the module's string table; none when its block is missing.
std::optional<std::u16string> loadStringText(HMODULE module, unsigned id);

// Dialog template `name` of the module, parsed.
std::optional<DialogTemplate> loadDialogTemplate(HMODULE module, const ResourceId& name);

// The dialog template in these bytes, parsed; kept by the exact bytes, so the same template
// is parsed once. Null when the bytes do not parse.
std::shared_ptr<const DialogTemplate> parsedDialogTemplate(std::span<const std::byte> bytes);

// Menu `id` of the module, parsed, with no handle made for it.
std::optional<Menu> loadMenu(HMODULE module, unsigned id);

// The parsed tree behind a menu handle from LoadMenuW; null for a handle that is not one.
const Menu* parseMenu(HMENU menu);

// The module's SHMENUBAR resource `id` (RCDATA), parsed.
std::optional<MenuBar> loadMenuBar(HMODULE module, unsigned id);

// The pixels behind LoadBitmapW's and LoadIconW's handles; null for a handle that is not one.
// Valid until the module they came from is detached.
const Bitmap* bitmapPixels(HBITMAP bitmap);
const Bitmap* iconPixels(HICON icon);
// The same bitmap to draw into (a program may select it into a memory DC).
Bitmap* bitmapPixelsForDrawing(HBITMAP bitmap);

// The entries behind LoadAcceleratorsW's handle; null for a handle that is not one.
const std::vector<Accelerator>* acceleratorEntries(HACCEL table);

// TranslateAcceleratorW with the key state and the sending of WM_COMMAND passed in.
int translateAccelerator(HWND window, HACCEL table, const MSG* msg,
                         const std::function<bool(int vk)>& isKeyDown,
                         const std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& send);

// The module's icon `name` at the image nearest `size` pixels (LoadIconW takes 16).
HICON loadIconSized(HMODULE module, LPCWSTR name, int size);

} // namespace pocket::resources
