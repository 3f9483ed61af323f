// The resources of loaded program modules and the platform's resource calls (FindResourceW,
// LoadStringW, LoadMenuW, TranslateAcceleratorW ...). Parsing is in the *_template/dib files.
#include "resources/resources.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "windowing/keystate.h"
#include "resources/res_file.h"
#include "resources/string_table.h"

namespace pocket::kernel {
bool kernelBooted(); // runtime/kernel.h: whether a device is running to ask for a process's module
}

namespace pocket::resources {
namespace {

constexpr std::uint16_t kBitmap = 2;      // RT_BITMAP
constexpr std::uint16_t kIcon = 3;        // RT_ICON
constexpr std::uint16_t kMenuType = 4;    // RT_MENU
constexpr std::uint16_t kDialog = 5;      // RT_DIALOG
constexpr std::uint16_t kString = 6;      // RT_STRING
constexpr std::uint16_t kAccelerator = 9; // RT_ACCELERATOR
constexpr std::uint16_t kRcData = 10;     // RT_RCDATA
constexpr std::uint16_t kGroupIcon = 14;  // RT_GROUP_ICON
constexpr std::size_t kMaxNameLength = 256;

enum class HandleKind { Bitmap, Icon, Accelerators, Menu };

// Resources made before from the exact bytes they came from: a program started again (a new
// module copy with the same resources) copies its pictures instead of decoding them again and
// parses its dialog templates and menus once. Each module still owns its own copy of a picture
// or menu, so its handles die with it and nothing kept is changed through one. A look-up copies
// no bytes. `kind` tells apart what the same bytes make ('b' bitmap, 'i' icon, 'd' dialog
// template, 'm' menu).
template <class Value> class KeptByBytes {
  public:
    // What these bytes make, kept from before or made now; null when they make nothing. Valid
    // until the next call.
    template <class Make> const Value* get(char kind, std::span<const std::byte> bytes, Make make) {
        Probe probe{kind,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())};
        if (auto it = kept_.find(probe); it != kept_.end()) {
            return &it->second;
        }
        std::optional<Value> made = make(bytes);
        if (!made) {
            return nullptr;
        }
        if (kept_.size() == kKept) {
            kept_.clear(); // bounded: many programs' resources never pile up
        }
        Key key{kind, std::string(probe.bytes)};
        return &kept_.emplace(std::move(key), std::move(*made)).first->second;
    }

  private:
    struct Key {
        char kind;
        std::string bytes;
    };
    struct Probe {
        char kind;
        std::string_view bytes;
    };
    static Probe probeOf(const Key& k) { return Probe{k.kind, k.bytes}; }
    static Probe probeOf(const Probe& p) { return p; }
    // Pictures of one size share their header and palette, so the hash reads the size and the
    // end of the bytes; keys with the same hash are still compared whole.
    struct Hash {
        using is_transparent = void;
        template <class K> std::size_t operator()(const K& k) const {
            constexpr std::size_t kTail = 64;
            Probe p = probeOf(k);
            std::size_t size = p.bytes.size();
            std::string_view tail = p.bytes.substr(size > kTail ? size - kTail : 0);
            return std::hash<std::string_view>{}(tail) ^ (size * 0x9E3779B97F4A7C15ULL) ^
                   static_cast<unsigned char>(p.kind);
        }
    };
    struct Equal {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            Probe x = probeOf(a);
            Probe y = probeOf(b);
            return x.kind == y.kind && x.bytes == y.bytes;
        }
    };
    static constexpr std::size_t kKept = 64;
    std::unordered_map<Key, Value, Hash, Equal> kept_;
};

struct ModuleResources {
    ResourceDirectory directory; // HRSRC tokens point at its entries
    // Bitmap and icon handles point at these values, which a map never moves.
    std::map<const ResourceEntry*, Bitmap> bitmaps;
    std::map<std::pair<const ResourceEntry*, int>, Bitmap> icons;
    std::map<const ResourceEntry*, std::unique_ptr<std::vector<Accelerator>>> accelerators;
    std::vector<std::unique_ptr<Menu>> menus; // alive until DestroyMenu or detach
};

// Every attached module and every handle made from one, under one lock.
struct Registry {
    std::mutex lock;
    std::map<HMODULE, std::unique_ptr<ModuleResources>> modules;
    std::unordered_map<const void*, HandleKind> handles;
    KeptByBytes<Bitmap> decoded;
    // Shared, never changed: a dialog being made keeps its template while it is dropped here.
    KeptByBytes<std::shared_ptr<const DialogTemplate>> dialogTemplates;
    KeptByBytes<Menu> menus; // each bar copies the one it shows

    ModuleResources* module(HMODULE m) {
        auto it = modules.find(m);
        return it == modules.end() ? nullptr : it->second.get();
    }
    bool isHandle(const void* h, HandleKind kind) const {
        auto it = handles.find(h);
        return it != handles.end() && it->second == kind;
    }
    // The module whose directory holds this entry, when `token` is one of ours.
    std::pair<HMODULE, const ResourceEntry*> entryOf(const void* token) {
        for (auto& [m, res] : modules) {
            const auto& entries = res->directory.entries;
            for (const auto& e : entries) {
                if (static_cast<const void*>(&e) == token) {
                    return {m, &e};
                }
            }
        }
        return {nullptr, nullptr};
    }
    void forget(ModuleResources& res) {
        for (auto& [e, b] : res.bitmaps) {
            handles.erase(&b);
        }
        for (auto& [e, b] : res.icons) {
            handles.erase(&b);
        }
        for (auto& [e, a] : res.accelerators) {
            handles.erase(a.get());
        }
        for (auto& menu : res.menus) {
            handles.erase(menu.get());
        }
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

// Sets the platform error for a failed look-up of type and name in a known or unknown module.
void setLookupError(const ModuleResources* res, const ResourceId& type) {
    if (!res) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    } else if (!res->directory.hasType(type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    } else {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
}

// Finds an entry with the registry locked; sets the error when there is none.
const ResourceEntry* lookUp(Registry& reg, HMODULE module, const ResourceId& type,
                            const ResourceId& name, ModuleResources** out = nullptr) {
    ModuleResources* res = reg.module(module);
    const ResourceEntry* e = res ? res->directory.find(type, name) : nullptr;
    if (!e) {
        setLookupError(res, type);
    }
    if (out) {
        *out = res;
    }
    return e;
}

// The string block that holds `id`, with its entry, or none (error set).
std::optional<StringBlock> stringBlock(Registry& reg, HMODULE module, unsigned id) {
    const ResourceEntry* e = lookUp(reg, module, kString, stringBlockId(id));
    if (!e) {
        return std::nullopt;
    }
    auto block = parseStringBlock(e->data);
    if (!block) {
        SetLastError(ERROR_INVALID_DATA);
    }
    return block;
}

} // namespace

bool attachModule(HMODULE module, const unsigned char* data, std::size_t size) {
    assert(module != nullptr);
    auto res = std::make_unique<ModuleResources>();
    bool parsed = false;
    if (data && size > 0) {
        auto dir = parseResFile(std::as_bytes(std::span(data, size)));
        if (dir) {
            res->directory = std::move(*dir);
            parsed = true;
        }
    }
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    if (auto* old = reg.module(module)) {
        reg.forget(*old);
    }
    reg.modules[module] = std::move(res);
    return parsed;
}

void detachModule(HMODULE module) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    auto it = reg.modules.find(module);
    if (it == reg.modules.end()) {
        return;
    }
    reg.forget(*it->second);
    reg.modules.erase(it);
}

ResourceId resourceIdFrom(LPCWSTR nameOrOrdinal) {
    if (IS_INTRESOURCE(nameOrOrdinal)) {
        return ResourceId{static_cast<std::uint16_t>(reinterpret_cast<ULONG_PTR>(nameOrOrdinal))};
    }
    std::u16string name;
    for (std::size_t i = 0; i < kMaxNameLength && nameOrOrdinal[i] != 0; ++i) {
        name.push_back(nameOrOrdinal[i]);
    }
    if (name.size() > 1 && name[0] == u'#') {
        unsigned value = 0;
        bool digits = true;
        for (std::size_t i = 1; i < name.size() && digits; ++i) {
            digits = name[i] >= u'0' && name[i] <= u'9';
            value = value * 10 + (name[i] - u'0');
            digits = digits && value <= 0xFFFF;
        }
        if (digits) {
            return ResourceId{static_cast<std::uint16_t>(value)};
        }
    }
    return ResourceId{std::move(name)};
}

std::optional<std::span<const std::byte>> findResource(HMODULE module, const ResourceId& type,
                                                       const ResourceId& name) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    const ResourceEntry* e = lookUp(reg, module, type, name);
    if (!e) {
        return std::nullopt;
    }
    return e->data;
}

std::optional<std::span<const std::byte>> resourceDataFrom(const void* p) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    auto at = reinterpret_cast<std::uintptr_t>(p);
    for (auto& [m, res] : reg.modules) {
        for (const auto& e : res->directory.entries) {
            auto begin = reinterpret_cast<std::uintptr_t>(e.data.data());
            if (at >= begin && at < begin + e.data.size()) {
                return e.data.subspan(at - begin);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> loadStringText(HMODULE module, unsigned id) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    auto block = stringBlock(reg, module, id);
    if (!block) {
        return std::nullopt;
    }
    return block->text(stringIndexInBlock(id));
}

std::optional<DialogTemplate> loadDialogTemplate(HMODULE module, const ResourceId& name) {
    auto data = findResource(module, kDialog, name);
    if (!data) {
        return std::nullopt;
    }
    return parseDialogTemplate(*data);
}

std::optional<Menu> loadMenu(HMODULE module, unsigned id) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    const ResourceEntry* e = lookUp(reg, module, kMenuType, static_cast<std::uint16_t>(id));
    const Menu* menu =
        e != nullptr
            ? reg.menus.get('m', e->data, [](std::span<const std::byte> b) { return parseMenu(b); })
            : nullptr;
    if (menu == nullptr) {
        return std::nullopt;
    }
    return *menu;
}

std::shared_ptr<const DialogTemplate> parsedDialogTemplate(std::span<const std::byte> bytes) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    const auto* kept = reg.dialogTemplates.get(
        'd', bytes,
        [](std::span<const std::byte> b) -> std::optional<std::shared_ptr<const DialogTemplate>> {
            auto parsed = parseDialogTemplate(b);
            if (!parsed) {
                return std::nullopt;
            }
            return std::make_shared<const DialogTemplate>(std::move(*parsed));
        });
    return kept != nullptr ? *kept : nullptr;
}

const Menu* parseMenu(HMENU menu) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    return reg.isHandle(menu, HandleKind::Menu) ? reinterpret_cast<const Menu*>(menu) : nullptr;
}

std::optional<MenuBar> loadMenuBar(HMODULE module, unsigned id) {
    auto data = findResource(module, kRcData, static_cast<std::uint16_t>(id));
    if (!data) {
        return std::nullopt;
    }
    return parseMenuBar(*data);
}

const Bitmap* bitmapPixels(HBITMAP bitmap) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    return reg.isHandle(bitmap, HandleKind::Bitmap) ? reinterpret_cast<const Bitmap*>(bitmap)
                                                    : nullptr;
}

Bitmap* bitmapPixelsForDrawing(HBITMAP bitmap) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    return reg.isHandle(bitmap, HandleKind::Bitmap) ? reinterpret_cast<Bitmap*>(bitmap) : nullptr;
}

const Bitmap* iconPixels(HICON icon) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    return reg.isHandle(icon, HandleKind::Icon) ? reinterpret_cast<const Bitmap*>(icon) : nullptr;
}

const std::vector<Accelerator>* acceleratorEntries(HACCEL table) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    return reg.isHandle(table, HandleKind::Accelerators)
               ? reinterpret_cast<const std::vector<Accelerator>*>(table)
               : nullptr;
}

HICON loadIconSized(HMODULE module, LPCWSTR name, int size) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    ModuleResources* res = nullptr;
    const ResourceEntry* group = lookUp(reg, module, kGroupIcon, resourceIdFrom(name), &res);
    if (!group) {
        return nullptr;
    }
    if (auto it = res->icons.find({group, size}); it != res->icons.end()) {
        return reinterpret_cast<HICON>(&it->second);
    }
    auto entries = parseIconGroup(group->data);
    const IconGroupEntry* pick = entries ? pickIcon(*entries, size) : nullptr;
    const ResourceEntry* image = pick ? res->directory.find(kIcon, pick->iconId) : nullptr;
    const Bitmap* pixels = image ? reg.decoded.get('i', image->data, parseIconImage) : nullptr;
    if (!pixels) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    Bitmap* h = &res->icons.try_emplace({group, size}, *pixels).first->second;
    reg.handles[h] = HandleKind::Icon;
    return reinterpret_cast<HICON>(h);
}

int translateAccelerator(HWND window, HACCEL table, const MSG* msg,
                         const std::function<bool(int vk)>& isKeyDown,
                         const std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& send) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::uint16_t> command;
    {
        auto& reg = registry();
        std::lock_guard guard(reg.lock);
        if (!reg.isHandle(table, HandleKind::Accelerators)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        const auto* entries = reinterpret_cast<const std::vector<Accelerator>*>(table);
        command = matchAccelerator(*entries, msg->message, msg->wParam, isKeyDown);
    }
    if (!command) {
        return 0;
    }
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Sent outside the lock: the window procedure may load resources itself.
    send(window, WM_COMMAND, MAKEWPARAM(*command, 1), 0);
    return 1;
}

} // namespace pocket::resources

using namespace pocket::resources;

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    if (!lpName || !lpType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // No module is the one that made the calling process (FindResource, Windows CE).
    if (hModule == nullptr && pocket::kernel::kernelBooted()) {
        hModule = GetModuleHandleW(nullptr);
    }
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    const ResourceEntry* e = lookUp(reg, hModule, resourceIdFrom(lpType), resourceIdFrom(lpName));
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(e));
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    auto [owner, e] = reg.entryOf(hResInfo);
    if (!e || (hModule && owner != hModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<std::byte*>(e->data.data());
}

LPVOID WINAPI LockResource(HGLOBAL hResData) {
    return hResData;
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    auto [owner, e] = reg.entryOf(hResInfo);
    if (!e || (hModule && owner != hModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(e->data.size());
}

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    auto block = stringBlock(reg, hInstance, uID);
    if (!block) {
        if (cchBufferMax > 0) {
            lpBuffer[0] = 0;
        }
        return 0;
    }
    unsigned index = stringIndexInBlock(uID);
    auto raw = block->strings[index];
    int length = static_cast<int>(block->length(index));
    if (cchBufferMax == 0) {
        // A read-only pointer into the resource, not terminated; the module keeps it alive.
        auto* text = reinterpret_cast<LPCWSTR>(raw.data());
        std::memcpy(lpBuffer, &text, sizeof text);
        return length;
    }
    int copied = std::min(length, cchBufferMax - 1);
    std::memcpy(lpBuffer, raw.data(), static_cast<std::size_t>(copied) * sizeof(WCHAR));
    lpBuffer[copied] = 0;
    return copied;
}

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    return loadIconSized(hInstance, lpIconName, 16);
}

// The platform's own cursors, by their IDC_ ordinals, each one token handle; a program's own
// cursor resources are not offered (the device shows no pointer but the wait cursor).
HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    constexpr uintptr_t kFirstSystemCursor = 32512; // IDC_ARROW
    constexpr uintptr_t kLastSystemCursor = 32651;  // IDC_HELP
    const auto id = reinterpret_cast<uintptr_t>(lpCursorName);
    if (hInstance != nullptr || !IS_INTRESOURCE(lpCursorName) || id < kFirstSystemCursor ||
        id > kLastSystemCursor) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(uintptr_t{0x7E000000} + 2 * id);
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    if (!lpBitmapName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    ModuleResources* res = nullptr;
    const ResourceEntry* e = lookUp(reg, hInstance, kBitmap, resourceIdFrom(lpBitmapName), &res);
    if (!e) {
        return nullptr;
    }
    if (auto it = res->bitmaps.find(e); it != res->bitmaps.end()) {
        return reinterpret_cast<HBITMAP>(&it->second);
    }
    const Bitmap* pixels = reg.decoded.get('b', e->data, parseDib);
    if (!pixels) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    Bitmap* h = &res->bitmaps.try_emplace(e, *pixels).first->second;
    reg.handles[h] = HandleKind::Bitmap;
    return reinterpret_cast<HBITMAP>(h);
}

HACCEL WINAPI LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName) {
    if (!lpTableName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    ModuleResources* res = nullptr;
    const ResourceEntry* e =
        lookUp(reg, hInstance, kAccelerator, resourceIdFrom(lpTableName), &res);
    if (!e) {
        return nullptr;
    }
    if (auto it = res->accelerators.find(e); it != res->accelerators.end()) {
        return reinterpret_cast<HACCEL>(it->second.get());
    }
    auto table = parseAcceleratorTable(e->data);
    if (!table) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto owned = std::make_unique<std::vector<Accelerator>>(std::move(*table));
    auto* h = owned.get();
    res->accelerators[e] = std::move(owned);
    reg.handles[h] = HandleKind::Accelerators;
    return reinterpret_cast<HACCEL>(h);
}

int WINAPI TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
    return translateAccelerator(hWnd, hAccTable, lpMsg, pocket::kernel::isKeyDown, SendMessageW);
}

HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
    if (!lpMenuName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    ModuleResources* res = nullptr;
    const ResourceEntry* e = lookUp(reg, hInstance, kMenuType, resourceIdFrom(lpMenuName), &res);
    if (!e) {
        return nullptr;
    }
    auto menu = parseMenu(e->data);
    if (!menu) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto owned = std::make_unique<Menu>(std::move(*menu));
    auto* h = owned.get();
    res->menus.push_back(std::move(owned));
    reg.handles[h] = HandleKind::Menu;
    return reinterpret_cast<HMENU>(h);
}

BOOL WINAPI DestroyMenu(HMENU hMenu) {
    auto& reg = registry();
    std::lock_guard guard(reg.lock);
    if (!reg.isHandle(hMenu, HandleKind::Menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    reg.handles.erase(hMenu);
    for (auto& [m, res] : reg.modules) {
        auto& menus = res->menus;
        auto it = std::find_if(menus.begin(), menus.end(), [&](const auto& p) {
            return static_cast<const void*>(p.get()) == static_cast<const void*>(hMenu);
        });
        if (it != menus.end()) {
            menus.erase(it);
            break;
        }
    }
    return TRUE;
}
