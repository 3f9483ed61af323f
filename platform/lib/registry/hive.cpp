// Hives: loading and committing the .reg file under its lock, direct access by key path, the
// active hive, the write observer and the hostile switch. The Reg* handles live in reg_api.cpp.
#include "registry/hive_state.h"

#include "registry/reg_format.h"
#include "registry/text.h"

#include <atomic>

namespace pocket::registry {

namespace {

// Keeps a registry tree in memory and writes it back to its file as a whole. Opening locates,
// locks and parses the file into a State; calls that take a key path parse it first and then work
// on the tree under the State's mutex. Edits only mark the tree dirty, and they reach the disk
// when commit runs from save, commitOnClose or the destructor. Process-wide state sits beside the
// hives: the active hive, the hostile switch and the write total are atomics, while the two
// observers share a mutex of their own.
std::atomic<Hive*> gActive{nullptr};
std::atomic<bool> gHostile{false};
// Sums successful commits over all hives of the process, in-memory ones included, while
// State::writes counts those of one hive.
std::atomic<std::uint64_t> gTotalWrites{0};
// Guards both observers below. It is separate from the hive mutexes and is not held while an
// observer runs.
std::mutex gObserverMutex;
WriteObserver gObserver;
OpenObserver gOpenObserver;

constexpr std::uint32_t kSz = 1;

// Low byte first, then a two-byte terminator: "A" gives 41 00 00 00, and empty text gives 00 00.
// The reserve counts the terminator as one more unit.
Bytes textBytes(std::u16string_view text) {
    Bytes out;
    out.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

} // namespace

std::string LoadError::describe() const {
    if (line > 0) {
        return file + ":" + std::to_string(line) + ": " + message;
    }
    return file + ": " + message;
}

// Returns nullopt both when the write succeeded and when nothing was pending. After a failed write
// dirty stays set and failure keeps the cause, so a later commit tries again with the whole tree.
std::optional<std::string> Hive::State::commit() {
    if (!dirty) {
        return std::nullopt;
    }
    if (options.readOnly) {
        return "the hive was opened read-only";
    }
    // An in-memory hive has an empty path: it skips the file but still clears dirty and counts a
    // write.
    if (!path.empty()) {
        Bytes bytes = encodeHiveFile(formatRegText(tree));
        failure = replaceFileDurably(real, bytes, options.flushed);
        if (failure) {
            return failure->message;
        }
    }
    failure.reset();
    dirty = false;
    ++writes;
    gTotalWrites.fetch_add(1);
    // The whole tree was written, including changes made through other handles, so none of them
    // has to commit again on close.
    for (auto& [token, handle] : handles) {
        handle.changed = false;
    }
    return std::nullopt;
}

// An earlier failure counts even if this handle changed nothing, so closing any key retries the
// pending save. Read-only hives are left out because commit could report an error for them.
std::optional<std::string> Hive::State::commitOnClose(bool changed) {
    if ((changed || failure) && !options.readOnly) {
        return commit();
    }
    return std::nullopt;
}

Hive::Hive(std::unique_ptr<State> state) : state_(std::move(state)) {}

Hive::~Hive() {
    // The exchange needs a variable it may overwrite, hence the copy of this. It clears the active
    // hive only if that is still this one; another active hive stays.
    Hive* self = this;
    gActive.compare_exchange_strong(self, nullptr);
    std::lock_guard guard(state_->mutex);
    if (!state_->options.readOnly) {
        (void)state_->commit();
    }
}

// On any failure hive stays null and error says why. The checks come before the lock so that a
// refused path gets no .lock file beside it.
HiveOpenResult Hive::open(const std::filesystem::path& path, HiveOptions options) {
    HiveOpenResult result;
    result.error.file = path.string();
    // What the path names is checked before anything beside it is touched.
    FileError refused;
    auto located = locateHiveFile(path, refused);
    if (!located) {
        result.error.message = refused.message;
        return result;
    }
    auto state = std::make_unique<State>();
    state->path = path;
    state->real = located->real;
    state->options = options;
    // A read-only hive takes no lock, cleans up nothing and needs no write permission, so it can
    // be opened while another process holds the hive.
    if (!options.readOnly) {
        if (located->exists) {
            if (auto notWritable = checkReplaceable(located->real)) {
                result.error.message = notWritable->message;
                return result;
            }
        }
        std::string reason;
        // Locks the real path, so two symbolic links to one file compete for the same lock. It
        // must precede both the cleanup and the read: otherwise another writer's temporary file
        // could be deleted, or its save missed and later overwritten.
        state->lock = HiveLock::acquire(located->real, reason);
        if (!state->lock) {
            result.error.message = reason;
            return result;
        }
        removeStaleTemporaries(located->real);
    }
    FileRead file = readWholeFile(located->real);
    if (file.error) {
        result.error.message = *file.error;
        return result;
    }
    // A missing file leaves the tree empty and dirty false, so closing without a change creates no
    // hive file.
    if (!file.missing) {
        ParseResult parsed = parseRegFile(file.bytes);
        // Nothing has been applied to the tree yet. Returning destroys the state, which also
        // releases the lock.
        if (parsed.error) {
            result.error.line = parsed.error->line;
            result.error.message = parsed.error->message;
            return result;
        }
        applyChanges(parsed.changes, state->tree);
    }
    result.hive.reset(new Hive(std::move(state)));
    return result;
}

// The path stays empty, which is how commit knows there is no file to write.
std::unique_ptr<Hive> Hive::inMemory(HiveOptions options) {
    auto state = std::make_unique<State>();
    state->options = options;
    return std::unique_ptr<Hive>(new Hive(std::move(state)));
}

// Read without the mutex, like the options below: both are set before the Hive is constructed. The
// reference is valid only as long as the hive lives.
const std::filesystem::path& Hive::path() const {
    return state_->path;
}
Flavor Hive::flavor() const {
    return state_->options.flavor;
}
bool Hive::readOnly() const {
    return state_->options.readOnly;
}

std::optional<std::string> Hive::save() {
    std::lock_guard guard(state_->mutex);
    return state_->commit();
}

bool Hive::dirty() const {
    std::lock_guard guard(state_->mutex);
    return state_->dirty;
}

// The failure remains until a commit succeeds. A refusal because the hive is read-only is not
// recorded here.
std::optional<FileError> Hive::saveFailure() const {
    std::lock_guard guard(state_->mutex);
    return state_->failure;
}

std::uint64_t Hive::durableWrites() const {
    std::lock_guard guard(state_->mutex);
    return state_->writes;
}

// Everything that can be refused is tested before the tree is touched. ensure supplies the key if
// it is missing, as in createKey. True means stored in memory; the file changes at the next
// commit.
bool Hive::setValue(std::u16string_view keyPath, std::u16string_view name, std::uint32_t type,
                    std::span<const std::uint8_t> data) {
    auto path = parseKeyPath(keyPath);
    if (!path || !isValidValueName(name) || state_->options.readOnly) {
        return false;
    }
    std::lock_guard guard(state_->mutex);
    state_->tree.ensure(*path).setValue(name, type, Bytes(data.begin(), data.end()));
    state_->dirty = true;
    return true;
}

bool Hive::setString(std::u16string_view keyPath, std::u16string_view name,
                     std::u16string_view text) {
    Bytes data = textBytes(text);
    return setValue(keyPath, name, kSz, data);
}

// Splits the number low byte first whatever the host's byte order: 0x12345678 is stored as 78 56
// 34 12.
bool Hive::setDword(std::u16string_view keyPath, std::u16string_view name, std::uint32_t n) {
    std::uint8_t data[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    return setValue(keyPath, name, 4, data);
}

// Returns a copy made under the mutex, because a pointer into the tree could be invalidated by
// another thread once the lock is gone.
std::optional<Value> Hive::getValue(std::u16string_view keyPath, std::u16string_view name) const {
    auto path = parseKeyPath(keyPath);
    if (!path) {
        return std::nullopt;
    }
    std::lock_guard guard(state_->mutex);
    Key* key = state_->tree.find(*path);
    if (!key) {
        return std::nullopt;
    }
    const Value* v = key->value(name);
    if (!v) {
        return std::nullopt;
    }
    return *v;
}

// Ignores the value's type and reads units up to the first zero: 41 00 42 00 00 00 gives "AB". A
// missing terminator is accepted, and an odd last byte is dropped.
std::optional<std::u16string> Hive::getString(std::u16string_view keyPath,
                                              std::u16string_view name) const {
    auto v = getValue(keyPath, name);
    if (!v) {
        return std::nullopt;
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < v->data.size(); i += 2) {
        char16_t c = static_cast<char16_t>(v->data[i] | (v->data[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

std::optional<std::uint32_t> Hive::getDword(std::u16string_view keyPath,
                                            std::u16string_view name) const {
    auto v = getValue(keyPath, name);
    // Only the size is checked, not the type: any four-byte value is read as a number.
    if (!v || v->data.size() != 4) {
        return std::nullopt;
    }
    // The top byte is cast before its shift because a byte promotes to int, where a value of 0x80
    // or more shifted by 24 would reach the sign bit.
    return v->data[0] | (v->data[1] << 8) | (v->data[2] << 16) |
           (static_cast<std::uint32_t>(v->data[3]) << 24);
}

// False covers a malformed path, a read-only hive and a value that is not there; in none of these
// cases is the hive marked dirty.
bool Hive::deleteValue(std::u16string_view keyPath, std::u16string_view name) {
    auto path = parseKeyPath(keyPath);
    if (!path || state_->options.readOnly) {
        return false;
    }
    std::lock_guard guard(state_->mutex);
    Key* key = state_->tree.find(*path);
    if (!key || !key->removeValue(name)) {
        return false;
    }
    state_->dirty = true;
    return true;
}

// Also true when the key already exists, but then dirty stays as it was and no needless save
// follows.
bool Hive::createKey(std::u16string_view keyPath) {
    auto path = parseKeyPath(keyPath);
    if (!path || state_->options.readOnly) {
        return false;
    }
    std::lock_guard guard(state_->mutex);
    if (!state_->tree.find(*path)) {
        state_->tree.ensure(*path);
        state_->dirty = true;
    }
    return true;
}

bool Hive::deleteKey(std::u16string_view keyPath) {
    auto path = parseKeyPath(keyPath);
    if (!path || state_->options.readOnly) {
        return false;
    }
    std::lock_guard guard(state_->mutex);
    if (!state_->tree.remove(*path)) {
        return false;
    }
    state_->dirty = true;
    return true;
}

bool Hive::keyExists(std::u16string_view keyPath) const {
    auto path = parseKeyPath(keyPath);
    if (!path) {
        return false;
    }
    std::lock_guard guard(state_->mutex);
    return state_->tree.find(*path) != nullptr;
}

std::vector<std::u16string> Hive::keyPaths() const {
    std::lock_guard guard(state_->mutex);
    std::vector<std::u16string> out;
    state_->tree.forEach([&](const Key& k) { out.push_back(k.fullPath()); });
    return out;
}

// Returns a copy. An empty result does not tell a missing key from one without values; keyExists
// does.
std::vector<Value> Hive::values(std::u16string_view keyPath) const {
    auto path = parseKeyPath(keyPath);
    if (!path) {
        return {};
    }
    std::lock_guard guard(state_->mutex);
    Key* key = state_->tree.find(*path);
    return key ? key->values : std::vector<Value>{};
}

// Formats the tree as it is in memory, so changes not yet saved are included.
std::u16string Hive::exportText() const {
    std::lock_guard guard(state_->mutex);
    return formatRegText(state_->tree);
}

// The input is parsed completely before the tree is touched, so a syntax error leaves the hive
// unchanged. The changes are merged into the existing tree and wait for a commit like other edits.
std::optional<LoadError> Hive::importReg(std::span<const std::uint8_t> bytes,
                                         const std::string& sourceName) {
    if (state_->options.readOnly) {
        return LoadError{sourceName, 0, "the hive was opened read-only"};
    }
    ParseResult parsed = parseRegFile(bytes, ParseOptions{.requireFinalLineEnd = false});
    if (parsed.error) {
        return LoadError{sourceName, parsed.error->line, parsed.error->message};
    }
    std::lock_guard guard(state_->mutex);
    applyChanges(parsed.changes, state_->tree);
    state_->dirty = true;
    return std::nullopt;
}

// Stores a plain pointer without taking ownership; null clears it. The hive's destructor resets it
// if it still points there.
void setActiveHive(Hive* hive) {
    gActive.store(hive);
}
Hive* activeHive() {
    return gActive.load();
}

void setWriteObserver(WriteObserver observer) {
    std::lock_guard guard(gObserverMutex);
    gObserver = std::move(observer);
}

// The observer is copied under the mutex and called after its release, so it may itself set a new
// observer without a deadlock. A call already under way can therefore still reach an observer that
// was just replaced.
void notifyWrite(std::u16string_view keyPath, std::u16string_view valueName, std::uint32_t type) {
    WriteObserver observer;
    {
        std::lock_guard guard(gObserverMutex);
        observer = gObserver;
    }
    if (observer) {
        observer(keyPath, valueName, type);
    }
}

void setOpenObserver(OpenObserver observer) {
    std::lock_guard guard(gObserverMutex);
    gOpenObserver = std::move(observer);
}

// Copies before calling for the same reason as notifyWrite; found is passed on unchanged.
void notifyOpen(std::u16string_view keyPath, bool found) {
    OpenObserver observer;
    {
        std::lock_guard guard(gObserverMutex);
        observer = gOpenObserver;
    }
    if (observer) {
        observer(keyPath, found);
    }
}

void setHostileMode(bool on) {
    gHostile.store(on);
}
bool hostileMode() {
    return gHostile.load();
}
std::uint64_t totalDurableWrites() {
    return gTotalWrites.load();
}

} // namespace pocket::registry
