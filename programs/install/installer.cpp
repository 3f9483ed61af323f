// The installer's work: plan (every target path in the store, and whose it is now), stage (the
// cabinet's files taken out into a work folder while the whole cabinet is read through: the check
// and the staging are one pass over the one open file), commit (files moved into place, registry
// values and the uninstall record written), each commit step in the work's journal.
#include "install/installer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "install/cabinet.h"
#include "install/journal.h"
#include "install/records.h"
#include "registry/text.h"
#include "store/durable.h"

namespace pocket::install {

namespace fs = std::filesystem;

namespace {

Outcome refused(std::u16string appName, std::string message) {
    return Outcome{false, std::move(appName), std::move(message)};
}

const char kJournalFailed[] = "the device folder cannot be written (the install's journal)";

struct PlannedFile {
    std::u16string devicePath;
    fs::path target;
    fs::path staged;
    std::u16string source; // the cabinet entry it is extracted from; empty for a shortcut
    std::string shortcut;  // a shortcut's text
};

std::u16string joined(const std::u16string& folder, const std::u16string& name) {
    return folder == u"\\" ? u"\\" + name : folder + u"\\" + name;
}

bool isInside(std::u16string_view path, std::u16string_view folder) {
    return path.size() > folder.size() &&
           registry::equalsNoCase(path.substr(0, folder.size()), folder) &&
           path[folder.size()] == u'\\';
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool containsNoCase(const std::vector<std::u16string>& list, std::u16string_view item) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::u16string& x) { return registry::equalsNoCase(x, item); });
}

// Makes the folder and the folders above it that are missing, each one in the journal.
std::optional<std::string> makeFolders(Work& work, const std::u16string& folder,
                                       std::vector<std::u16string>& made) {
    auto split = store::splitDevicePath(folder);
    if (auto* bad = std::get_if<store::PathError>(&split)) {
        return bad->message;
    }
    std::vector<std::u16string> names;
    for (const auto& name : std::get<std::vector<std::u16string>>(split)) {
        names.push_back(name);
        std::u16string device = store::joinDevicePath(names);
        auto host = work.store().hostPath(device);
        if (auto* bad = std::get_if<store::PathError>(&host)) {
            return bad->message;
        }
        const fs::path& path = std::get<fs::path>(host);
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(path, ec))) {
            continue;
        }
        if (present(path)) {
            return "cannot make the folder " + text::utf16ToUtf8(device) +
                   " (a file of that name is in the way)";
        }
        Step step{Step::Kind::Folder, device};
        if (!work.add(step)) {
            return kJournalFailed;
        }
        if (::mkdir(path.c_str(), 0755) != 0) {
            return "cannot make the folder " + text::utf16ToUtf8(device) + " (" +
                   std::strerror(errno) + ")";
        }
        if (!work.took(step)) {
            return kJournalFailed;
        }
        made.push_back(device);
    }
    return std::nullopt;
}

// The keys on the way to keyPath (itself included) that are missing, highest first.
std::vector<std::u16string> missingKeys(const std::u16string& keyPath) {
    std::vector<std::u16string> out;
    const size_t root = keyPath.find(u'\\');
    for (size_t at = keyPath.find(u'\\', root + 1);; at = keyPath.find(u'\\', at + 1)) {
        std::u16string prefix = keyPath.substr(0, at);
        if (auto key = splitKey(prefix); key && !keyExists(*key)) {
            out.push_back(prefix);
        }
        if (at == std::u16string::npos) {
            return out;
        }
    }
}

// Sets a value, its earlier state in the journal first, and every key it makes too. The keys
// made that may be the program's are added to `made`.
bool change(Work& work, const std::u16string& keyPath, const std::u16string& name,
            const RegValue& value, std::vector<std::u16string>* made) {
    KeyRef key = *splitKey(keyPath);
    for (const std::u16string& missing : missingKeys(keyPath)) {
        if (!work.add({Step::Kind::Key, missing})) {
            return false;
        }
        if (made != nullptr && !isDeviceKey(missing) && !containsNoCase(*made, missing)) {
            made->push_back(missing);
        }
    }
    return work.add({Step::Kind::Value, keyPath, {}, name, readValue(key, name)}) &&
           writeValue(key, name, value);
}

// Moves a file within the device folder as one journalled step.
std::optional<std::string> move(Work& work, const Step& step, const fs::path& from,
                                const fs::path& to) {
    if (!work.add(step)) {
        return kJournalFailed;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return std::string(std::strerror(errno));
    }
    if (!work.took(step)) {
        return kJournalFailed;
    }
    return std::nullopt;
}

} // namespace

Outcome installCabinet(const store::DeviceFolder& folder, const fs::path& cabinetFile) {
    auto opened = Cabinet::open(cabinetFile);
    if (auto* bad = std::get_if<std::string>(&opened)) {
        return refused(u"", *bad);
    }
    const Cabinet& cabinet = std::get<Cabinet>(opened);
    auto described = readDescription(cabinet);
    if (auto* bad = std::get_if<std::string>(&described)) {
        return refused(u"", *bad);
    }
    const SetupDescription& d = std::get<SetupDescription>(described);
    InstallLock lock(folder);
    if (!lock.error().empty()) {
        return refused(d.appName, lock.error());
    }
    store::Store store(folder.storeRoot());
    const Ownership owners(d.appName);

    // Plan: every target in the store, none twice, none where a folder is, none another's.
    std::vector<PlannedFile> planned;
    auto plan = [&](const std::u16string& device) -> std::optional<std::string> {
        if (isInside(device, store::kInstallInboxFolder)) {
            return "\"" + text::utf16ToUtf8(device) + "\" is in the device's install folder";
        }
        for (const PlannedFile& p : planned) {
            if (registry::equalsNoCase(p.devicePath, device)) {
                return "\"" + text::utf16ToUtf8(device) + "\" is installed twice";
            }
        }
        auto host = store.hostPath(device);
        if (auto* bad = std::get_if<store::PathError>(&host)) {
            return bad->message;
        }
        const fs::path& target = std::get<fs::path>(host);
        std::error_code ec;
        if (fs::is_directory(target, ec)) {
            return "\"" + text::utf16ToUtf8(device) + "\" is a folder on the device";
        }
        if (auto taken = owners.refuseFile(device, present(target))) {
            return taken;
        }
        planned.push_back({device, target, {}, {}, {}});
        return std::nullopt;
    };
    for (const SetupFile& f : d.files) {
        if (auto bad = plan(joined(f.folder, f.name))) {
            return refused(d.appName, *bad);
        }
        planned.back().source = f.source;
    }
    for (const SetupShortcut& s : d.shortcuts) {
        if (auto bad = plan(joined(s.folder, s.name))) {
            return refused(d.appName, *bad);
        }
        planned.back().shortcut = store::shortcutText(s.target);
    }
    for (const SetupRegistryValue& v : d.registry) {
        auto key = splitKey(v.key);
        if (!key) {
            return refused(d.appName, "\"" + text::utf16ToUtf8(v.key) + "\" is not a registry key");
        }
        if (v.name.find(kValueSeparator) != std::u16string::npos) {
            return refused(d.appName, "a registry value name holds a tab");
        }
        if (auto taken = owners.refuseValue(v.key, v.name, readValue(*key, v.name).has_value())) {
            return refused(d.appName, *taken);
        }
    }

    // Stage, checking: every entry of the cabinet is read through once, the ones the description
    // extracts into the work folder, the rest into nothing. The journal is there from the start,
    // so a start after a cut here knows whose work it clears away.
    Work work(folder);
    if (!work.error().empty()) {
        return refused(d.appName, work.error());
    }
    if (!work.begin(WorkKind::Install, d.appName)) {
        return refused(d.appName, kJournalFailed);
    }
    for (size_t i = 0; i < planned.size(); ++i) {
        planned[i].staged = work.dir() / std::to_string(i);
    }
    for (const CabinetEntry& entry : cabinet.entries()) {
        bool used = false;
        for (const PlannedFile& p : planned) {
            if (!p.source.empty() && sameEntryName(p.source, entry.name)) {
                if (auto failed = cabinet.extract(entry, p.staged)) {
                    return refused(d.appName, *failed);
                }
                used = true;
            }
        }
        if (!used) {
            if (auto failed = cabinet.read(entry, [](const char*, size_t) { return true; })) {
                return refused(d.appName, *failed);
            }
        }
        commitPoint();
    }
    for (const PlannedFile& p : planned) {
        if (p.source.empty()) {
            if (auto failed = store::writeNewFile(p.staged, p.shortcut)) {
                return refused(d.appName, "the device folder cannot be written (" + *failed + ")");
            }
        }
    }

    // Commit, each step written in the journal before it is taken.
    const Record& previous = owners.own();
    Record now;
    now.present = true;
    now.listed = !d.noUninstall;
    now.appName = d.appName;
    now.installDir = d.installDir;
    std::vector<std::u16string> folders = d.folders;
    for (const PlannedFile& p : planned) {
        folders.push_back(p.devicePath.substr(0, p.devicePath.find_last_of(u'\\')));
    }
    for (const auto& f : folders) {
        if (f.empty()) {
            continue;
        }
        if (auto failed = makeFolders(work, f, now.folders)) {
            return refused(d.appName, *failed);
        }
    }
    // A folder an earlier install of the program made stays the program's.
    for (const auto& f : previous.folders) {
        if (!containsNoCase(now.folders, f)) {
            now.folders.push_back(f);
        }
    }
    for (size_t i = 0; i < planned.size(); ++i) {
        const PlannedFile& p = planned[i];
        if (present(p.target)) {
            const std::string backup = "previous-" + std::to_string(i);
            if (auto failed = move(work, {Step::Kind::Aside, p.devicePath, backup}, p.target,
                                   work.dir() / backup)) {
                return refused(d.appName, "cannot replace " + text::utf16ToUtf8(p.devicePath) +
                                              ": " + *failed);
            }
        }
        if (auto failed =
                move(work, {Step::Kind::Placed, p.devicePath, p.staged.filename().string()},
                     p.staged, p.target)) {
            return refused(d.appName,
                           "cannot write " + text::utf16ToUtf8(p.devicePath) + ": " + *failed);
        }
        now.files.push_back(p.devicePath);
    }
    // Files of an earlier install that this one no longer has go too (moved aside, so that a
    // failure further on can put them back).
    for (size_t i = 0; i < previous.files.size(); ++i) {
        const std::u16string& old = previous.files[i];
        if (containsNoCase(now.files, old)) {
            continue;
        }
        if (auto host = store.existing(old); host && !fs::is_directory(*host)) {
            const std::string aside = "dropped-" + std::to_string(i);
            if (auto failed =
                    move(work, {Step::Kind::Dropped, old, aside}, *host, work.dir() / aside)) {
                return refused(d.appName,
                               "cannot remove " + text::utf16ToUtf8(old) + ": " + *failed);
            }
        }
    }

    // The registry: the description's values, then the uninstall record. Each value's earlier
    // state is in the journal before it changes.
    for (const SetupRegistryValue& v : d.registry) {
        const std::u16string key = canonicalKey(v.key);
        RegValue value = v.isNumber ? dwordValue(v.number) : stringValue(v.text);
        if (!change(work, key, v.name, value, &now.keys)) {
            return refused(d.appName, "cannot write the registry value " +
                                          text::utf16ToUtf8(v.key) + " " +
                                          text::utf16ToUtf8(v.name));
        }
        const std::u16string entry = key + kValueSeparator + v.name;
        if (!containsNoCase(now.values, entry)) {
            now.values.push_back(entry);
        }
    }
    // Keys and values of an earlier install stay recorded: removing the program removes them.
    for (const auto& k : previous.keys) {
        if (!containsNoCase(now.keys, k)) {
            now.keys.push_back(k);
        }
    }
    for (const auto& v : previous.values) {
        if (!containsNoCase(now.values, v)) {
            now.values.push_back(v);
        }
    }
    const std::u16string record = recordKeyPath(d.appName);
    for (const auto& [name, value] : recordValues(now)) {
        if (!change(work, record, name, value, nullptr)) {
            return refused(d.appName, "cannot write the program's uninstall record");
        }
    }
    if (!work.finish()) {
        return refused(d.appName, kJournalFailed);
    }
    std::string message = text::utf16ToUtf8(d.appName) +
                          (previous.present ? " was reinstalled in " : " was installed in ") +
                          text::utf16ToUtf8(d.installDir);
    return Outcome{true, d.appName, message};
}

std::vector<InstalledProgram> installedPrograms() {
    std::vector<InstalledProgram> out;
    for (const Record& r : allRecords()) {
        if (r.listed) {
            out.push_back({r.appName, r.installDir});
        }
    }
    return out;
}

} // namespace pocket::install
