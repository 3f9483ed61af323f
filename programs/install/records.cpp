// Uninstall records and who owns what.
#include "install/records.h"

#include <algorithm>

#include "install/installer.h"
#include "registry/registry.h"
#include "registry/text.h"
#include "store/store.h"

namespace pocket::install {

namespace {

// Keys of the platform and of the shell that many programs share.
constexpr std::u16string_view kDeviceKeys[] = {
    u"HKLM\\Software",
    u"HKLM\\Software\\Microsoft",
    u"HKLM\\Software\\Microsoft\\Windows",
    u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion",
    u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
    kAppsKeyPath,
    u"HKLM\\System",
    u"HKLM\\System\\Installer",
    store::kInstallResultsKey,
    u"HKCU\\Software",
};

// Keys whose whole content is the device's own.
constexpr std::u16string_view kDeviceOwnedKeys[] = {kAppsKeyPath, u"HKLM\\System\\Installer"};

bool containsNoCase(const std::vector<std::u16string>& list, std::u16string_view item) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::u16string& x) { return registry::equalsNoCase(x, item); });
}

std::u16string folderOf(std::u16string_view devicePath) {
    size_t at = devicePath.find_last_of(u'\\');
    return at == 0 || at == std::u16string_view::npos ? u"\\"
                                                      : std::u16string(devicePath.substr(0, at));
}

std::u16string keyOfEntry(std::u16string_view entry) {
    return std::u16string(entry.substr(0, entry.find(kValueSeparator)));
}

// A record's value entry with its key spelled as the installer compares keys.
std::u16string canonicalEntry(std::u16string_view entry) {
    size_t tab = entry.find(kValueSeparator);
    if (tab == std::u16string_view::npos) {
        return std::u16string(entry);
    }
    std::u16string key = canonicalKey(entry.substr(0, tab));
    return (key.empty() ? std::u16string(entry.substr(0, tab)) : key) +
           std::u16string(entry.substr(tab));
}

} // namespace

std::u16string recordKeyPath(std::u16string_view appName) {
    return std::u16string(kAppsKeyPath) + u"\\" + std::u16string(appName);
}

Record readRecord(std::u16string_view appName) {
    Record r;
    KeyRef key = *splitKey(recordKeyPath(appName));
    if (!readValue(key, u"Instl")) {
        return r;
    }
    r.present = true;
    r.appName = std::u16string(appName);
    r.listed = numberOf(readValue(key, u"NoUninstall")).value_or(0) == 0;
    r.installDir = textOf(readValue(key, u"InstlDir"));
    r.files = listOf(readValue(key, u"Files"));
    r.folders = listOf(readValue(key, u"Folders"));
    for (const std::u16string& v : listOf(readValue(key, u"Values"))) {
        r.values.push_back(canonicalEntry(v));
    }
    for (const std::u16string& k : listOf(readValue(key, u"Keys"))) {
        std::u16string canonical = canonicalKey(k);
        r.keys.push_back(canonical.empty() ? k : canonical);
    }
    return r;
}

std::vector<Record> allRecords() {
    std::vector<Record> out;
    registry::Hive* hive = registry::activeHive();
    if (hive == nullptr) {
        return out;
    }
    const std::u16string prefix = u"HKEY_LOCAL_MACHINE\\" + std::u16string(kAppsKey) + u"\\";
    for (const std::u16string& path : hive->keyPaths()) {
        if (path.size() <= prefix.size() ||
            !registry::equalsNoCase(std::u16string_view(path).substr(0, prefix.size()), prefix)) {
            continue;
        }
        std::u16string name = path.substr(prefix.size());
        if (name.find(u'\\') != std::u16string::npos) {
            continue;
        }
        if (Record r = readRecord(name); r.present) {
            out.push_back(std::move(r));
        }
    }
    std::sort(out.begin(), out.end(), [](const Record& a, const Record& b) {
        return registry::compareNoCase(a.appName, b.appName) < 0;
    });
    return out;
}

std::vector<std::pair<std::u16string, RegValue>> recordValues(const Record& r) {
    return {
        {u"InstlDir", stringValue(r.installDir)},
        {u"Files", listValue(r.files)},
        {u"Folders", listValue(r.folders)},
        {u"Values", listValue(r.values)},
        {u"Keys", listValue(r.keys)},
        {u"NoUninstall", dwordValue(r.listed ? 0 : 1)},
        {u"Instl", dwordValue(1)},
    };
}

bool isDeviceKey(std::u16string_view keyPath) {
    return std::any_of(std::begin(kDeviceKeys), std::end(kDeviceKeys), [&](std::u16string_view k) {
        return registry::equalsNoCase(canonicalKey(keyPath), k);
    });
}

bool isDeviceOwnedKey(std::u16string_view keyPath) {
    return std::any_of(std::begin(kDeviceOwnedKeys), std::end(kDeviceOwnedKeys),
                       [&](std::u16string_view k) { return keyWithin(keyPath, k); });
}

Ownership::Ownership(std::u16string_view appName) : app_(appName) {
    for (Record& r : allRecords()) {
        if (registry::equalsNoCase(r.appName, appName)) {
            own_ = std::move(r);
        } else {
            others_.push_back(std::move(r));
        }
    }
}

std::optional<std::string> Ownership::refuseFile(std::u16string_view path, bool exists) const {
    const std::string shown = "\"" + text::utf16ToUtf8(path) + "\"";
    for (const Record& p : others_) {
        for (const std::u16string& f : p.files) {
            if (registry::equalsNoCase(f, path)) {
                return "the cabinet would replace \"" + text::utf16ToUtf8(f) +
                       "\", which belongs to " + text::utf16ToUtf8(p.appName);
            }
        }
    }
    const std::u16string folder = folderOf(path);
    for (const Record& p : others_) {
        const bool holdsItsFiles = std::any_of(p.files.begin(), p.files.end(), [&](const auto& f) {
            return registry::equalsNoCase(folderOf(f), folder);
        });
        if (holdsItsFiles && containsNoCase(p.folders, folder)) {
            return "the cabinet would put " + shown + " into " + text::utf16ToUtf8(folder) +
                   ", which belongs to " + text::utf16ToUtf8(p.appName);
        }
    }
    if (exists && !containsNoCase(own_.files, path)) {
        return "the cabinet would replace " + shown +
               ", which is already on the device and is not " + text::utf16ToUtf8(app_) + "'s";
    }
    return std::nullopt;
}

std::optional<std::string> Ownership::refuseValue(std::u16string_view keyPath,
                                                  std::u16string_view name, bool exists) const {
    const std::u16string key = canonicalKey(keyPath);
    const std::u16string entry = key + kValueSeparator + std::u16string(name);
    const std::string value = "the registry value \"" + text::utf16ToUtf8(name) + "\" ";
    if (isDeviceOwnedKey(key)) {
        return "the cabinet would write " + value + "of " + text::utf16ToUtf8(key) +
               ", which belongs to the device";
    }
    for (const Record& p : others_) {
        if (containsNoCase(p.values, entry)) {
            return "the cabinet would replace " + value + "of " + text::utf16ToUtf8(key) +
                   ", which belongs to " + text::utf16ToUtf8(p.appName);
        }
    }
    for (const Record& p : others_) {
        const bool holdsItsValues =
            std::any_of(p.values.begin(), p.values.end(),
                        [&](const auto& v) { return registry::equalsNoCase(keyOfEntry(v), key); });
        if (holdsItsValues && containsNoCase(p.keys, key)) {
            return "the cabinet would write " + value + "into " + text::utf16ToUtf8(key) +
                   ", which belongs to " + text::utf16ToUtf8(p.appName);
        }
    }
    if (exists && !containsNoCase(own_.values, entry)) {
        return "the cabinet would replace " + value + "of " + text::utf16ToUtf8(key) +
               ", which is already on the device and is not " + text::utf16ToUtf8(app_) + "'s";
    }
    return std::nullopt;
}

} // namespace pocket::install
