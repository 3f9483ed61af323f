// conformance: the stage's one tool. The build uses it to prepare the fetched files (prepare,
// port-headers, convert-rc, put-control-data, stubs); the stage uses it to derive the private apt
// sources (derive-sources) and to run every test function on a fresh device of its own, in a
// process of its own (run, which starts itself as child), and to report.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#include "conformance.h"
#include "pocket/device.h"

namespace fs = std::filesystem;
using namespace conformance;

namespace {

std::string readFile(const fs::path& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file, so the
    // callers judge by the content.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// --name value options after the command.
std::map<std::string, std::vector<std::string>> options(int argc, char** argv, int first) {
    std::map<std::string, std::vector<std::string>> o;
    std::string key;
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        // Only a double dash starts a new key, so a compiler flag such as -DX stays a value of the
        // option before it. Values ahead of the first option go under the empty key.
        if (a.rfind("--", 0) == 0) {
            key = a.substr(2);
            // Creates the entry even when no value follows; run finds --prune by its mere
            // presence.
            o[key];
        } else {
            o[key].push_back(a);
        }
    }
    return o;
}

std::string one(const std::map<std::string, std::vector<std::string>>& o, const std::string& k,
                const std::string& fallback = "") {
    auto it = o.find(k);
    // An option given without a value counts as missing here: "--jobs" alone yields the fallback.
    return it == o.end() || it->second.empty() ? fallback : it->second.front();
}

int usage() {
    std::cerr
        << "usage: conformance prepare SOURCE OUT.c OUT.layout\n"
           "       conformance port-headers --constants TABLE --headers H... --cc CC "
           "--include DIR --out DIR\n"
           "       conformance convert-rc IN.rc OUT.rc OUT.data\n"
           "       conformance put-control-data IN.res DATA OUT.res\n"
           "       conformance stubs --program SYMS --platform SYMS --libc SYMS... --out FILE\n"
           "       conformance derive-sources FILE...\n"
           "       conformance check-version --package NAME --pinned V --offered V...\n"
           "       conformance check-text --suite DIR --files FILE...\n"
           "       conformance run --build DIR --files NAME... --listed MD --pending FILE "
           "--not-applicable MD [--jobs N] [--prune]\n";
    // 2 is for a wrong command line; the commands return 1 when the work itself fails.
    return 2;
}

// ---- prepare ----

int prepare(int argc, char** argv) {
    // argv[1] is the command, so five arguments mean the three operands SOURCE, OUT.c and
    // OUT.layout.
    if (argc != 5) {
        return usage();
    }
    std::string source = readFile(argv[2]);
    Layout layout = scanLayout(source);
    // Stops the build here, since without units run would have no test function to start for this
    // file.
    if (layout.units.empty()) {
        std::cerr << argv[2] << ": no START_TEST body calling test functions was found\n";
        return 1;
    }
    if (!writeFile(argv[3], prepareSource(source, layout)) ||
        !writeFile(argv[4], writeLayout(layout))) {
        return 1;
    }
    return 0;
}

// ---- port-headers ----

// Runs a program with its arguments (no shell), standard input from `input`; true on exit 0.
bool runQuiet(const std::vector<std::string>& args, const std::string& input) {
    int in[2];
    if (::pipe(in) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    // The program must not keep the writing end of its own standard input, or it would never see
    // the end of it.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argvv;
    argvv.reserve(args.size() + 1);
    // posix_spawnp wants pointers to writable characters, so they point into this copy, which has
    // to live until the spawn is done.
    std::vector<std::string> copy = args;
    for (auto& a : copy) {
        argvv.push_back(a.data());
    }
    argvv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argvv[0], &actions, nullptr, argvv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (spawned == 0) {
        (void)!::write(in[1], input.data(), input.size());
    }
    ::close(in[1]);
    int status = 0;
    // The order matters: pid holds a process to wait for only if the spawn succeeded. An end by
    // signal counts as failure.
    return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

int portHeaders(int argc, char** argv) {
    auto o = options(argc, argv, 2);
    std::string out = one(o, "out");
    if (out.empty() || one(o, "constants").empty() || one(o, "cc").empty()) {
        return usage();
    }
    // The constants: the platform's own where it defines one (a plain number must agree).
    std::istringstream table(readFile(one(o, "constants")));
    std::string line;
    std::string header = "/* Made by the build from tables/constants.txt. */\n";
    // Decimal or hexadecimal with an optional sign and suffix: "-1" and "0x10L" match, "(A | B)"
    // does not and gets no assertion.
    static const std::regex number(R"(^-?(0x[0-9a-fA-F]+|[0-9]+)[uUlL]*$)");
    std::set<std::string> seen;
    int lineNumber = 0;
    while (std::getline(table, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The first space parts name from value, and the value may hold more of them. A macro's
        // parameters therefore have to be written without spaces, as FOO(a,b).
        size_t space = line.find(' ');
        if (space == std::string::npos) {
            std::cerr << one(o, "constants") << ":" << lineNumber << ": expected NAME VALUE\n";
            return 1;
        }
        std::string name = line.substr(0, space);
        std::string value = line.substr(space + 1);
        // Drops the parameter list, because #ifndef takes a bare name: "FOO(a,b)" gives "FOO".
        // Without a parenthesis, find returns npos and the whole name stays.
        std::string base = name.substr(0, name.find('('));
        // Without this check a second entry would be silently skipped by its own #ifndef, as the
        // first has already defined the name. FOO and FOO(x) clash as well.
        if (!seen.insert(base).second) {
            std::cerr << one(o, "constants") << ":" << lineNumber << ": " << base
                      << " is in the table twice\n";
            return 1;
        }
        header += "#ifndef " + base + "\n#define " + name + " " + value + "\n";
        // The #elif branch is reached when the platform has its own definition, and turns a
        // different number into a compile error. The resource compiler cannot parse
        // _Static_assert, hence the RC_INVOKED test.
        if (std::regex_match(value, number)) {
            header += "#elif !defined(RC_INVOKED)\n_Static_assert((" + base + ") == (" + value +
                      "), \"the platform's " + base +
                      " is not the value tables/constants.txt gives\");\n";
        }
        header += "#endif\n";
    }
    if (!writeFile(fs::path(out) / "port_constants.h", header)) {
        return 1;
    }
    // The types: PORT_HAVE_<name> where the platform's <windows.h> declares the name.
    std::string have = "/* Made by the build: the names the platform's <windows.h> declares. */\n";
    static const std::regex guard(R"(#ifndef PORT_HAVE_([A-Za-z0-9_]+))");
    // The names to probe come from the port headers' own #ifndef PORT_HAVE_ guards, so a new
    // guarded type needs no list kept elsewhere.
    for (const auto& h : o["headers"]) {
        std::string text = readFile(h);
        for (std::sregex_iterator it(text.begin(), text.end(), guard), end; it != end; ++it) {
            std::string name = (*it)[1].str();
            // The typedef compiles only if the name is already a type, so the compiler's exit code
            // answers the question. Each guard found costs one run of the compiler.
            std::string probe =
                "#include <uchar.h>\n#include <windows.h>\ntypedef " + name + " port_probe_type;\n";
            std::vector<std::string> args{one(o, "cc"), "-fsyntax-only", "-x", "c"};
            for (const auto& flag : o["flags"]) {
                args.push_back(flag);
            }
            args.push_back("-I" + one(o, "include"));
            // Makes the compiler read the probe from standard input; "-x c" above is needed
            // because there is no file name to tell the language from.
            args.push_back("-");
            // Any failing exit leaves the macro undefined, and the port header then supplies its
            // own declaration.
            if (runQuiet(args, probe)) {
                have += "#define PORT_HAVE_" + name + " 1\n";
            }
        }
    }
    return writeFile(fs::path(out) / "port_have.h", have) ? 0 : 1;
}

// ---- convert-rc, put-control-data ----

// llvm-rc refuses a control's creation data ("CONTROL ... { 1, 2, 3 }"): the copy it compiles
// leaves the data out, and put-control-data writes it into the compiled dialog templates.
int convertRc(int argc, char** argv) {
    if (argc != 5) {
        return usage();
    }
    ConvertedScript converted = convertScript(readFile(argv[2]));
    // Errors are printed but do not stop the conversion: both files are still written, and the
    // exit code tells only whether that worked.
    for (const auto& e : converted.errors) {
        std::cerr << "conformance: " << fs::path(argv[2]).filename().string() << ":" << e << "\n";
    }
    return writeFile(argv[3], converted.text) &&
                   writeFile(argv[4], writeControlData(converted.data))
               ? 0
               : 1;
}

int putControlDataCommand(int argc, char** argv) {
    if (argc != 5) {
        return usage();
    }
    // The operands are IN.res, DATA and OUT.res, so the data is argv[3]. It is read first, and
    // nothing is written unless both inputs can be used.
    auto data = readControlData(readFile(argv[3]));
    if (!data) {
        std::cerr << "conformance: " << argv[3] << " is not a list of control data\n";
        return 1;
    }
    // Holds the reason when putControlData returns no value.
    std::string error;
    auto res = putControlData(readFile(argv[2]), *data, &error);
    if (!res) {
        std::cerr << "conformance: " << argv[2] << ": " << error << "\n";
        return 1;
    }
    return writeFile(argv[4], *res) ? 0 : 1;
}

// ---- stubs ----

int stubs(int argc, char** argv) {
    auto o = options(argc, argv, 2);
    if (one(o, "program").empty() || one(o, "platform").empty() || one(o, "out").empty()) {
        return usage();
    }
    Symbols program = readSymbols(readFile(one(o, "program")));
    Symbols platform = readSymbols(readFile(one(o, "platform")));
    // The names defined by all the --libc files together, kept apart from the platform's because
    // planStubs takes them separately.
    std::set<std::string> cLibrary;
    for (const auto& f : o["libc"]) {
        Symbols s = readSymbols(readFile(f));
        cLibrary.insert(s.defined.begin(), s.defined.end());
    }
    StubPlan plan = planStubs(program, platform.defined, cLibrary);
    // A name that both the platform and the port layer define ends the build before a stub file is
    // written. Every such name is listed first, so one run shows them all.
    if (!plan.shadowed.empty()) {
        for (const auto& name : plan.shadowed) {
            std::cerr << "conformance: the platform now exports " << name
                      << ", which the port layer defines too: delete the port layer's " << name
                      << " (tests/conformance/port/), so the tests call the platform's\n";
        }
        return 1;
    }
    return writeFile(one(o, "out"), stubSource(plan)) ? 0 : 1;
}

// ---- derive-sources ----

int deriveSources(int argc, char** argv) {
    std::vector<SourceFile> files;
    for (int i = 2; i < argc; ++i) {
        // Skips what is not a regular file, such as a pattern the shell passed on unexpanded.
        if (fs::is_regular_file(argv[i])) {
            files.push_back({fs::path(argv[i]).filename().string(), readFile(argv[i])});
        }
    }
    std::vector<std::string> refused;
    std::string stanzas = debSrcStanzas(files, &refused);
    // Refusals go to standard error, so standard output carries the stanzas alone and can be
    // redirected into a sources file.
    for (const auto& r : refused) {
        std::cerr << "conformance: not used, it turns apt's verification off: " << r << "\n";
    }
    std::cout << stanzas;
    // Exit 1 when no stanza came out, so the caller need not look into the output.
    return stanzas.empty() ? 1 : 0;
}

int checkVersion(int argc, char** argv) {
    auto o = options(argc, argv, 2);
    // An empty text means the versions agree; otherwise it is the message to print, and the exit
    // code is 1.
    std::string problem = versionProblem(one(o, "package"), one(o, "pinned"), o["offered"]);
    if (!problem.empty()) {
        std::cout << problem << "\n";
    }
    return problem.empty() ? 0 : 1;
}

// ---- check-text ----

// The suite's own text in the files given (the repository's): each place, and exit 1.
int checkText(int argc, char** argv) {
    auto o = options(argc, argv, 2);
    fs::path suiteDir = one(o, "suite");
    // A missing suite is a usage error and not a pass, since with no suite text to compare,
    // nothing could be found.
    if (suiteDir.empty() || !fs::is_directory(suiteDir)) {
        return usage();
    }
    std::vector<SourceFile> suiteFiles;
    // Looks at the folder itself and not at those below it.
    for (const auto& entry : fs::directory_iterator(suiteDir)) {
        std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".c" || ext == ".h" || ext == ".rc")) {
            suiteFiles.push_back({entry.path().filename().string(), readFile(entry.path())});
        }
    }
    SuiteText suite = suiteText(suiteFiles);
    int found = 0;
    for (const auto& name : o["files"]) {
        // The list may name folders or files that no longer exist; those are passed over.
        if (!fs::is_regular_file(name)) {
            continue;
        }
        for (const auto& place : suiteTextIn(suite, {name, readFile(name)})) {
            // Goes on after the first place, so one run reports them all.
            std::cout << place << "\n";
            ++found;
        }
    }
    return found == 0 ? 0 : 1;
}

// ---- child: one test function on one fresh device ----

int child(int argc, char** argv) {
    auto o = options(argc, argv, 2);
    std::string program = one(o, "program");
    std::string unit = one(o, "unit");
    fs::path folder = one(o, "device");
    // spawnChild passes no --budget-ms, so under run this default of 20000 ms applies.
    auto budget = std::chrono::milliseconds(std::stoi(one(o, "budget-ms", "20000")));
    // 3 is the descriptor on which spawnChild puts the results file.
    int results = std::stoi(one(o, "results-fd", "3"));
    // Adds an "H" line to the same results file. It uses write and no stream, because the _Exit
    // calls below would not flush a buffer.
    auto hung = [&](const std::string& why) {
        std::string line = "H " + why + "\n";
        (void)!::write(results, line.data(), line.size());
    };
    try {
        pocket::DeviceOptions options;
        options.programsDir = one(o, "programs");
        options.deviceFolder = folder;
        options.stepBudget = budget;
        pocket::Device device(options);
        // Widens char by char, which is right for ASCII names. The unit is the line of its call,
        // the number that prepareSource put into winetest_unit.
        auto id = device.start(std::u16string(program.begin(), program.end()),
                               u"unit=" + std::u16string(unit.begin(), unit.end()));
        if (!id) {
            hung("the device could not start " + program);
            return 3;
        }
        // Device time moves only while the program waits: a timer it set can fire, and a wait
        // that no input ends is a hang.
        const int kStepMs = 50;
        const int kIdleLimitMs = 60000;
        // `idle` adds up all the device time given and is never reset. At 50 ms a turn, the limit
        // of 60000 ms is reached after 1200 turns, even if timers kept firing meanwhile.
        for (int idle = 0;; idle += kStepMs) {
            if (!device.waitIdle()) {
                hung("still running when its step budget ran out: " + device.error());
                // _Exit runs no destructors, so the Device is not torn down while a program in it
                // is still running.
                std::_Exit(4);
            }
            bool running = false;
            // Looks at all the device's processes, so the run goes on while any one of them is
            // still alive.
            for (const auto& p : device.processes()) {
                running = running || p.running;
            }
            if (!running) {
                break;
            }
            if (idle >= kIdleLimitMs) {
                hung("waiting with nothing to wake it for " + std::to_string(kIdleLimitMs / 1000) +
                     " s of device time");
                std::_Exit(4);
            }
            device.advanceClock(kStepMs);
        }
        device.powerOff();
    } catch (const std::exception& e) {
        hung(std::string("the device failed: ") + e.what());
        std::_Exit(5);
    }
    // 0 says that the programs came to an end, not that their checks passed; the results file
    // tells that.
    return 0;
}

// ---- run ----

struct Job {
    std::string file;    // "edit.c"
    std::string program; // "edit"
    Unit unit;
    fs::path results, place, log, device;
    // Stays -1 when the process could not be started.
    pid_t pid = -1;
    std::chrono::steady_clock::time_point started;
    UnitRun run;
};

pid_t spawnChild(const std::string& self, const fs::path& programs, Job& job) {
    // O_APPEND puts each write at the end of the file, whichever holder of the descriptor makes
    // it, so lines from the child and the test program do not overwrite one another.
    int resultsFd = ::open(job.results.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    int placeFd = ::open(job.place.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    int logFd = ::open(job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // ftruncate fills the place file with zeros, so a program that never noted a place reads back
    // as 0 in readPlace.
    if (resultsFd < 0 || placeFd < 0 || logFd < 0 || ::ftruncate(placeFd, 4096) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, logFd, 1);
    posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    // Results go before place. With results on 4 and place on 5, copying place to 4 first would
    // destroy the results descriptor before its turn.
    posix_spawn_file_actions_adddup2(&actions, resultsFd, 3);
    posix_spawn_file_actions_adddup2(&actions, placeFd, 4);
    std::vector<std::string> args{self,           "child",
                                  "--programs",   programs.string(),
                                  "--program",    job.program,
                                  "--unit",       std::to_string(job.unit.line),
                                  "--device",     job.device.string(),
                                  "--results-fd", "3"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The two descriptor numbers must match the dup2 calls above. Inherited variables with the
    // prefix, which is 12 characters long, are left out so that neither name occurs twice.
    std::vector<std::string> env{"CONFORMANCE_RESULTS_FD=3", "CONFORMANCE_PLACE_FD=4"};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "CONFORMANCE_", 12) != 0) {
            env.emplace_back(*e);
        }
    }
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(resultsFd);
    ::close(placeFd);
    ::close(logFd);
    return spawned == 0 ? pid : -1;
}

// The place file begins with an int in the host's own byte order. A missing or short file gives 0,
// which stands for no place known.
int readPlace(const fs::path& place) {
    int fd = ::open(place.c_str(), O_RDONLY);
    if (fd < 0) {
        return 0;
    }
    int value = 0;
    if (::read(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
        value = 0;
    }
    ::close(fd);
    return value;
}

void finish(Job& job, int status) {
    // Replaces the whole run record, so whatever is not in the results file has to be set after
    // this line, here or in the caller.
    job.run = readResults(readFile(job.results));
    job.run.lastSite = readPlace(job.place);
    if (WIFSIGNALED(status)) {
        job.run.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        job.run.exitCode = WEXITSTATUS(status);
    }
    std::error_code ignored;
    // Only the device folder goes; results, place and log stay under runs for a later look. A
    // failed removal is ignored, as it does not change the result.
    fs::remove_all(job.device, ignored);
}

const char* outcomeName(Outcome o) {
    // There is no default case, so a compiler can warn when an Outcome is added without a word for
    // report.txt.
    switch (o) {
    case Outcome::Passed:
        return "passed";
    case Outcome::Failed:
        return "failed";
    case Outcome::Pending:
        return "pending";
    case Outcome::Listed:
        return "listed";
    case Outcome::CouldNotRun:
        return "could-not-run";
    }
    return "";
}

int run(int argc, char** argv) {
    auto o = options(argc, argv, 2);
    fs::path build = one(o, "build");
    if (build.empty() || o["files"].empty()) {
        return usage();
    }
    // The full path of this very program, so the children start no matter how or from which folder
    // it was called.
    std::string self = fs::canonical("/proc/self/exe").string();
    // hardware_concurrency may return 0 when it cannot tell, and the loop below needs at least one
    // job to make progress.
    int jobs =
        std::max(1, std::stoi(one(o, "jobs", std::to_string(std::thread::hardware_concurrency()))));
    const auto wallLimit = std::chrono::seconds(std::stoi(one(o, "wall-seconds", "240")));

    // One list for the three ledgers, so all their errors are printed before the run is refused.
    std::vector<std::string> errors;
    // Kept as text because --prune later takes lines out of this same content by their numbers.
    std::string pendingText = readFile(one(o, "pending"));
    auto listed = readListed(readFile(one(o, "listed")), &errors);
    auto pending = readPending(pendingText, &errors);
    auto notApplicable = readNotApplicable(readFile(one(o, "not-applicable")), &errors);
    for (const auto& e : errors) {
        std::cout << "conformance: a ledger cannot be read: " << e << "\n";
    }
    if (!errors.empty()) {
        return 1;
    }

    fs::path work = build / "runs";
    // Clears what an earlier run left, so an old results file cannot be taken for a new one.
    fs::remove_all(work);
    fs::create_directories(work);
    std::vector<Job> all;
    std::map<std::string, Layout> layouts;
    std::map<std::string, std::set<int>> sites;
    for (const auto& name : o["files"]) {
        std::string file = name + ".c";
        auto layout = readLayout(readFile(build / (name + ".layout")));
        if (!layout) {
            std::cout << "conformance: " << file << " was not prepared (no " << name
                      << ".layout in " << build.string() << ")\n";
            return 1;
        }
        layouts[file] = *layout;
        sites[file] = scanSites(readFile(build / (name + ".i")));
        // Functions on the not-applicable list are never started; tally gets the same list and can
        // account for their sites.
        std::set<std::string> excluded;
        for (const auto& e : notApplicable) {
            if (e.file == file) {
                excluded.insert(e.function);
            }
        }
        for (const auto& u : layout->units) {
            if (excluded.count(u.name) != 0) {
                continue;
            }
            Job job;
            job.file = file;
            job.program = name;
            job.unit = u;
            std::string stem = name + "." + std::to_string(u.line);
            job.results = work / (stem + ".results");
            job.place = work / (stem + ".place");
            job.log = work / (stem + ".log");
            job.device = work / (stem + ".device");
            all.push_back(job);
        }
    }

    // Every test function in a process of its own, at most `jobs` at once.
    size_t next = 0;
    // Points into `all`, which must not grow from here on, or the pointers would dangle.
    std::vector<Job*> running;
    fs::path programs = build / "programs";
    while (next < all.size() || !running.empty()) {
        while (next < all.size() && static_cast<int>(running.size()) < jobs) {
            Job& job = all[next++];
            job.pid = spawnChild(self, programs, job);
            job.started = std::chrono::steady_clock::now();
            if (job.pid < 0) {
                // A job that could not start never enters `running`; its reason goes into the
                // report and the loop tries the next one.
                job.run.hung = "the runner could not start it";
                continue;
            }
            running.push_back(&job);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (auto it = running.begin(); it != running.end();) {
            Job& job = **it;
            int status = 0;
            // WNOHANG makes this return 0 while the child still runs, so one slow child does not
            // hold up the others.
            pid_t done = ::waitpid(job.pid, &status, WNOHANG);
            if (done == job.pid) {
                finish(job, status);
                it = running.erase(it);
                continue;
            }
            // The last resort, in host time: the child's own limits count steps and device time,
            // and cannot help if the child itself stops making progress.
            if (std::chrono::steady_clock::now() - job.started > wallLimit) {
                ::kill(job.pid, SIGKILL);
                ::waitpid(job.pid, &status, 0);
                // Status 0 reads as a normal exit, so the runner's own SIGKILL is not reported as
                // a crash. `hung` is set afterwards because finish replaces the run record.
                finish(job, 0);
                job.run.signal = 0;
                job.run.hung =
                    "killed after " + std::to_string(wallLimit.count()) + " s of the host's time";
                it = running.erase(it);
                continue;
            }
            ++it;
        }
    }

    // The report: per test function, per file, in all.
    Counts totals;
    std::vector<std::string> problems;
    std::set<int> prunable;
    std::string details;
    for (const auto& name : o["files"]) {
        std::string file = name + ".c";
        std::vector<UnitResult> units;
        for (const auto& job : all) {
            if (job.file == file) {
                units.push_back({job.unit, job.run});
            }
        }
        FileTally t =
            tally(file, layouts[file], sites[file], units, listed, pending, notApplicable);
        Counts c = count(t.sites);
        totals.add(c);
        std::cout << file << ": " << countsText(c) << ", " << t.skips << " skips\n";
        // Test functions come first, in the order they are called, then other owners that occur
        // only in the sites. A function called twice gets one line.
        std::set<std::string> shown;
        std::vector<std::string> owners;
        for (const auto& u : units) {
            if (shown.insert(u.unit.name).second) {
                owners.push_back(u.unit.name);
            }
        }
        for (const auto& s : t.sites) {
            if (shown.insert(s.owner).second) {
                owners.push_back(s.owner);
            }
        }
        for (const auto& owner : owners) {
            Counts uc = count(t.sites, owner);
            std::string how;
            for (const auto& u : units) {
                // Where a function was called more than once, the first run that was cut off gives
                // the reason shown.
                if (u.unit.name == owner && how.empty()) {
                    how = cutOff(u.run);
                }
            }
            std::cout << "  " << owner << ": " << countsText(uc) << (how.empty() ? "" : ": " + how)
                      << "\n";
        }
        for (const auto& p : t.problems) {
            problems.push_back(p);
        }
        for (const Entry* e : t.fixed) {
            // Line numbers in the pending file, gathered over all the test files so that it is
            // rewritten once, at the end.
            prunable.insert(e->sourceLine);
        }
        for (const auto& s : t.sites) {
            // One line per site goes to report.txt, while the console gets only the counts.
            details += file + " " + s.function + " " + std::to_string(s.line) + " " +
                       outcomeName(s.outcome) + " " + s.owner + " " + s.reason + "\n";
        }
    }
    writeFile(build / "report.txt", details);
    std::cout << "\n";
    for (const auto& p : problems) {
        std::cout << "conformance: " << p << "\n";
    }
    // Rewrites the pending file from the text read at the start, and only when there is something
    // to take off.
    if (o.count("prune") != 0 && !prunable.empty()) {
        writeFile(one(o, "pending"), prunePending(pendingText, prunable));
        std::cout << "conformance: took " << prunable.size() << " entries off " << one(o, "pending")
                  << "\n";
    }
    std::cout << summaryLine(totals) << "\n";
    // The problems alone decide the exit code. Pruning does not clear them, so a run that prunes
    // can still return 1.
    return problems.empty() ? 0 : 1;
}

int dispatch(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    std::string command = argv[1];
    if (command == "prepare") {
        return prepare(argc, argv);
    }
    if (command == "port-headers") {
        return portHeaders(argc, argv);
    }
    if (command == "convert-rc") {
        return convertRc(argc, argv);
    }
    if (command == "put-control-data") {
        return putControlDataCommand(argc, argv);
    }
    if (command == "stubs") {
        return stubs(argc, argv);
    }
    if (command == "derive-sources") {
        return deriveSources(argc, argv);
    }
    if (command == "check-version") {
        return checkVersion(argc, argv);
    }
    if (command == "check-text") {
        return checkText(argc, argv);
    }
    if (command == "child") {
        return child(argc, argv);
    }
    if (command == "run") {
        return run(argc, argv);
    }
    // An unknown command ends like a wrong command line, with exit code 2.
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    // Turns exceptions, such as std::stoi refusing "--jobs x" or a filesystem error, into a
    // message and exit code 1 in place of an abort.
    try {
        return dispatch(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "conformance: " << e.what() << "\n";
        return 1;
    }
}
