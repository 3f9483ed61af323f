// Remove Programs' work: what the program's record owns taken off the device as journalled steps,
// as an install's, so that a removal cut anywhere leaves the program whole or gone whole.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "install/installer.h"
#include "install/journal.h"
#include "install/records.h"
#include "registry/text.h"

namespace pocket::install {

namespace fs = std::filesystem;

namespace {

const char kJournalFailed[] = "the device folder cannot be written (the removal's journal)";

// Deletes a value, its state before in the journal first.
bool removeValue(Work& work, const std::u16string& keyPath, const std::u16string& name) {
    auto key = splitKey(keyPath);
    if (!key) {
        return true;
    }
    auto before = readValue(*key, name);
    if (!before) {
        return true;
    }
    return work.add({Step::Kind::Value, keyPath, {}, name, before}) && deleteValue(*key, name);
}

// Deletes a key the program made, when nothing is left in it.
bool removeKey(Work& work, const std::u16string& keyPath) {
    auto key = splitKey(keyPath);
    if (!key || isDeviceKey(keyPath) || !keyExists(*key) || !keyIsEmpty(keyPath)) {
        return true;
    }
    return work.add({Step::Kind::RemovedKey, keyPath}) && deleteKey(*key);
}

} // namespace

Outcome removeProgram(const store::DeviceFolder& folder, std::u16string_view appName) {
    std::u16string app(appName);
    Record r = readRecord(appName);
    if (!r.present) {
        return Outcome{false, app, text::utf16ToUtf8(appName) + " is not installed"};
    }
    if (!r.listed) {
        return Outcome{false, app,
                       text::utf16ToUtf8(appName) + " was installed to stay and cannot be removed"};
    }
    InstallLock lock(folder);
    if (!lock.error().empty()) {
        return Outcome{false, app, lock.error()};
    }
    Work work(folder);
    if (!work.error().empty()) {
        return Outcome{false, app, work.error()};
    }
    if (!work.begin(WorkKind::Removal, app)) {
        return Outcome{false, app, kJournalFailed};
    }
    auto failed = [&](const std::string& why) {
        return Outcome{false, app, text::utf16ToUtf8(appName) + " was not removed: " + why};
    };
    // Values go last first: put back in the other order, they stand as they were written.
    for (auto it = r.values.rbegin(); it != r.values.rend(); ++it) {
        const std::u16string& entry = *it;
        size_t tab = entry.find(kValueSeparator);
        if (tab != std::u16string::npos &&
            !removeValue(work, entry.substr(0, tab), entry.substr(tab + 1))) {
            return failed("its registry value " + text::utf16ToUtf8(entry.substr(tab + 1)) +
                          " of " + text::utf16ToUtf8(entry.substr(0, tab)) + " cannot be deleted");
        }
    }
    for (auto it = r.keys.rbegin(); it != r.keys.rend(); ++it) {
        if (!removeKey(work, *it)) {
            return failed("its registry key " + text::utf16ToUtf8(*it) + " cannot be deleted");
        }
    }
    const store::Store& store = work.store();
    for (size_t i = 0; i < r.files.size(); ++i) {
        auto host = store.existing(r.files[i]);
        std::error_code ec;
        if (!host || fs::is_directory(*host, ec)) {
            continue;
        }
        Step step{Step::Kind::Dropped, r.files[i], "removed-" + std::to_string(i)};
        if (!work.add(step)) {
            return Outcome{false, app, kJournalFailed};
        }
        if (::rename(host->c_str(), (work.dir() / step.file).c_str()) != 0) {
            return failed(text::utf16ToUtf8(r.files[i]) +
                          " cannot be deleted: " + std::strerror(errno));
        }
        if (!work.took(step)) {
            return Outcome{false, app, kJournalFailed};
        }
    }
    for (auto it = r.folders.rbegin(); it != r.folders.rend(); ++it) {
        auto host = store.existing(*it);
        std::error_code ec;
        // Only when empty: what else is there stays.
        if (!host || !fs::is_directory(*host, ec) || !fs::is_empty(*host, ec)) {
            continue;
        }
        Step step{Step::Kind::RemovedFolder, *it};
        if (!work.add(step)) {
            return Outcome{false, app, kJournalFailed};
        }
        if (::rmdir(host->c_str()) != 0) {
            return failed("the folder " + text::utf16ToUtf8(*it) +
                          " cannot be deleted: " + std::strerror(errno));
        }
        if (!work.took(step)) {
            return Outcome{false, app, kJournalFailed};
        }
    }
    const std::u16string record = recordKeyPath(appName);
    const auto recorded = recordValues(r);
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
        if (!removeValue(work, record, it->first)) {
            return failed("its uninstall record cannot be deleted");
        }
    }
    if (!removeKey(work, record)) {
        return failed("its uninstall record cannot be deleted");
    }
    if (!work.finish()) {
        return Outcome{false, app, kJournalFailed};
    }
    return Outcome{true, app, text::utf16ToUtf8(appName) + " was removed"};
}

} // namespace pocket::install
