// A device killed at any instant keeps every slot whole: the paste driver runs stashpoint on a
// hive file and pastes numbered texts; it is SIGKILLed at a few hundred random instants, and
// after each kill the hive must parse and every slot must hold the text of its last acknowledged
// paste, of the paste being made, or (before any paste reached it) the first run's "No Data" or
// the empty text that run's first paste writes over it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "paste_texts.h"
#include "registry/registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char16_t* kSettingsPath = u"HKLM\\Software\\Quorvane\\Stashpoint";
constexpr const char16_t* kSlotValues[5] = {u"MEM0", u"MEM1", u"MEM2", u"MEM3", u"MEM4"};

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? std::atoi(text) : fallback;
}

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "paste-crash-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            path = made;
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// One run of the driver: what it said on its standard output, line by line.
class DriverRun {
  public:
    DriverRun(const fs::path& hive, const fs::path& scratch, unsigned long long first,
              unsigned seed) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The driver's module copies go to a folder of the test's, which a kill leaves behind.
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string(*e).rfind("TMPDIR=", 0) != 0) {
                env.emplace_back(*e);
            }
        }
        env.push_back("TMPDIR=" + scratch.string());
        std::vector<char*> envp;
        envp.reserve(env.size() + 1);
        for (auto& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string driver = PASTE_DRIVER, hivePath = hive.string(), programs = POCKET_PROGRAMS_DIR,
                    firstText = std::to_string(first), seedText = std::to_string(seed);
        char* argv[] = {driver.data(),    hivePath.data(), programs.data(),
                        firstText.data(), seedText.data(), nullptr};
        if (posix_spawn(&pid_, driver.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        fd_ = out[0];
    }
    ~DriverRun() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool started() const { return pid_ > 0 && fd_ >= 0; }

    // Reads until `acks` pastes are acknowledged in all, the driver ends, or the deadline passes.
    void readUntilAcks(int acks, Clock::time_point deadline) {
        while (acknowledged_ < acks && !ended_ && Clock::now() < deadline) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) > 0) {
                readSome();
            }
        }
    }

    // SIGKILL, then everything it said before it died. Returns its wait status.
    int killAndDrain() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        while (!ended_) {
            readSome();
        }
        return status;
    }

    struct Line {
        char what;
        int slot;
        unsigned long long n;
    };
    const std::vector<Line>& lines() const { return lines_; }
    int acknowledged() const { return acknowledged_; }
    bool ended() const { return ended_; }

  private:
    void readSome() {
        char buffer[4096];
        ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            ended_ = true;
            return;
        }
        pending_.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending_.find('\n')) != std::string::npos;
             pending_.erase(0, end + 1)) {
            Line line{};
            if (std::sscanf(pending_.c_str(), "%c %d %llu", &line.what, &line.slot, &line.n) == 3 &&
                line.slot >= 0 && line.slot < 5) {
                lines_.push_back(line);
                acknowledged_ += line.what == 'A' ? 1 : 0;
            }
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool ended_ = false;
    std::string pending_;
    std::vector<Line> lines_;
    int acknowledged_ = 0;
};

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text.substr(0, 40)) {
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    }
    return out;
}

TEST(PasteCrash, EverySlotHoldsAPasteThatWasMadeAfterAnyKill) {
    const int kills = envNumber("POCKET_CRASH_KILLS", 400);
    const auto timeCap = std::chrono::seconds(envNumber("POCKET_CRASH_SECONDS", 50));
    const unsigned seed = static_cast<unsigned>(envNumber("POCKET_CRASH_SEED", 20240611));
    std::printf("crash test: seed %u (POCKET_CRASH_SEED), up to %d kills (POCKET_CRASH_KILLS)\n",
                seed, kills);
    Folder folder;
    ASSERT_FALSE(folder.path.empty());
    const fs::path hive = folder.path / "device.reg";
    const fs::path scratch = folder.path / "tmp";
    fs::create_directories(scratch);

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> acksFirst(0, 3);
    std::uniform_int_distribution<int> bootDelayMicros(0, 40000);
    std::uniform_int_distribution<int> pasteDelayMicros(0, 3000);

    // What each slot held at the last check; none: not yet written by a paste.
    std::optional<std::u16string> stored[5];
    const auto start = Clock::now();
    int made = 0, survived = 0, totalAcks = 0;
    for (int kill = 0; kill < kills && Clock::now() - start < timeCap; ++kill) {
        DriverRun run(hive, scratch, (static_cast<unsigned long long>(kill) + 1) * 1000000ull,
                      seed + static_cast<unsigned>(kill));
        ASSERT_TRUE(run.started());
        int acks = acksFirst(random);
        run.readUntilAcks(acks, Clock::now() + std::chrono::seconds(30));
        ASSERT_FALSE(run.ended()) << "the driver ended by itself before kill " << kill;
        ASSERT_GE(run.acknowledged(), acks) << "no progress before kill " << kill;
        std::this_thread::sleep_for(std::chrono::microseconds(
            acks == 0 ? bootDelayMicros(random) : pasteDelayMicros(random)));
        int status = run.killAndDrain();
        ++made;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the driver ended by itself at kill " << kill << " (status " << status << ")";

        // The pastes this run acknowledged, and the one it was making when it died.
        std::optional<std::u16string> acked[5];
        std::optional<std::u16string> inFlight;
        int inFlightSlot = -1;
        for (const auto& line : run.lines()) {
            if (line.what == 'P') {
                inFlight = probe::pasteText(line.slot, line.n);
                inFlightSlot = line.slot;
            } else {
                acked[line.slot] = probe::pasteText(line.slot, line.n);
                inFlight.reset();
                inFlightSlot = -1;
            }
        }
        totalAcks += run.acknowledged();

        auto opened = pocket::registry::Hive::open(hive);
        ASSERT_TRUE(opened) << "kill " << kill << ": " << opened.error.describe();
        bool whole = true;
        for (int slot = 0; slot < 5; ++slot) {
            std::optional<std::u16string> text =
                opened.hive->getString(kSettingsPath, kSlotValues[slot]);
            if (acked[slot]) {
                stored[slot] = acked[slot];
            }
            // Before any paste reached it a slot holds nothing, the first run's "No Data", or
            // the empty text the first run's first paste writes over that.
            bool untouched = !stored[slot] || *stored[slot] == u"No Data" || stored[slot]->empty();
            bool fits = text == stored[slot] || (slot == inFlightSlot && text == inFlight) ||
                        (untouched && (!text || *text == u"No Data" || text->empty()));
            EXPECT_TRUE(fits) << "kill " << kill << ", MEM" << slot << " holds \""
                              << (text ? narrow(*text) : std::string("(missing)")) << "\"";
            whole = whole && fits;
            stored[slot] = text;
        }
        survived += whole ? 1 : 0;
    }
    std::printf("crash test: %d kills survived / %d kills made, %d acknowledged pastes\n", survived,
                made, totalAcks);
    EXPECT_EQ(survived, made);
    EXPECT_GT(totalAcks, 0);
}

} // namespace
