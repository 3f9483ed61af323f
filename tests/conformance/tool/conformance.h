// The conformance stage's parts that can be wrong, each a plain function over text: the deb-src
// lines derived from the machine's apt sources, the layout of a fetched test file (its functions,
// its test functions, its check sites), the results a child left behind, the ledgers, and the
// tally that turns all of them into the report and the verdict.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace conformance {

// ---- apt sources ----

struct SourceFile {
    std::string name; // its file name: "*.sources" is deb822, anything else the one-line form
    std::string text;
};
// deb822 stanzas, one "Types: deb-src" stanza for each enabled binary or source entry of the
// files (same URIs, suites, components and Signed-By), duplicates dropped. Entries that switch
// off verification (trusted=yes) are left out and named in `refused`.
std::string debSrcStanzas(const std::vector<SourceFile>& files, std::vector<std::string>* refused);

// Why the versions a registry offers do not do for the pinned one ("" when one of them is it).
std::string versionProblem(const std::string& package, const std::string& pinned,
                           const std::vector<std::string>& offered);

// ---- The layout of a test file ----

struct Function {
    std::string name;
    int open = 0;  // the line of its body's "{"
    int close = 0; // the line of its body's "}"
};
struct Unit {
    int line = 0;     // the line of the call in the file's START_TEST body
    std::string name; // the function it calls
};
struct Layout {
    std::vector<Function> functions; // in the order of the file
    std::vector<Unit> units;         // in the order of the START_TEST body
};
// The file's functions and its test functions: each statement of the START_TEST body that calls
// a function of the file whose name holds "test". Comments, strings and directives are skipped.
Layout scanLayout(std::string_view source);
// The file with each test function's call made conditional on the start's unit, line for line.
std::string prepareSource(std::string_view source, const Layout& layout);
// The function whose body holds the line, or "".
std::string functionAt(const Layout& layout, int line);
// The check sites of a preprocessed file: the lines given to winetest_at.
std::set<int> scanSites(std::string_view preprocessed);
std::string writeLayout(const Layout& layout);
std::optional<Layout> readLayout(std::string_view text);

// ---- What one start left behind ----

struct SiteRun {
    int passes = 0;   // 0 or 1: a site's first pass is written once
    int failures = 0; // failures written (the first few of each site)
    std::vector<std::string> messages;
};
struct UnitRun {
    bool entered = false; // the unit's function was reached
    bool ended = false;   // the START_TEST body returned
    std::string missing;  // the call that was not there
    std::string hung;     // why the runner called it hung
    int signal = 0;       // the signal that ended the child, if one did
    int exitCode = 0;
    int lastSite = 0; // the place page: the last check reached
    std::map<int, SiteRun> sites;
    std::vector<std::pair<int, std::string>> skips; // site and message
};
// Reads the results channel's lines; a line cut off by a crash is ignored.
UnitRun readResults(std::string_view text);
// How a start that did not end ended, in the report's words ("" when it ended).
std::string cutOff(const UnitRun& run);

// ---- Ledgers ----

struct Entry {
    std::string file;     // "edit.c"
    std::string function; // the function whose body holds the line
    int line = 0;         // 0 with `what` for an entry about a whole test function
    std::string what;     // "", "crashed" or "hung"
    std::string words;    // our words for it
    int sourceLine = 0;   // where the entry stands in its ledger
};
// The list of differences kept on purpose: rows "| file | function | line | cause | source |" of
// the tables in its document; a row without a cause or a source is an error.
std::vector<Entry> readListed(std::string_view markdown, std::vector<std::string>* errors);
// The ledger of pending failures: "file function line" or "file function crashed|hung" lines
// under "## words" headings; "#" lines are comments.
std::vector<Entry> readPending(std::string_view text, std::vector<std::string>* errors);
// The ledger without the given entries (by their ledger lines); headings left empty go too.
std::string prunePending(std::string_view text, const std::set<int>& ledgerLines);
// The functions that cannot apply: rows "| file | function | why |" of the table under the
// heading "What cannot apply".
std::vector<Entry> readNotApplicable(std::string_view markdown, std::vector<std::string>* errors);

// ---- The tally ----

enum class Outcome { Passed, Failed, Pending, Listed, CouldNotRun };

struct SiteResult {
    int line = 0;
    std::string function; // where the line is
    std::string owner;    // the test function it is counted under
    Outcome outcome = Outcome::CouldNotRun;
    std::string reason;           // why it could not run; the first failure message
    int executions = 0;           // failures seen, for a failed site
    const Entry* entry = nullptr; // its listed or pending entry
};
struct UnitResult {
    Unit unit;
    UnitRun run;
};
struct FileTally {
    std::string file;
    std::vector<SiteResult> sites;
    std::vector<std::string> problems; // what fails the stage, one line each
    std::vector<const Entry*> fixed;   // pending entries that now pass
    int skips = 0;
};
struct Counts {
    int passed = 0, failed = 0, pending = 0, listed = 0, couldNotRun = 0;
    int total() const { return passed + failed + listed + couldNotRun; }
    void add(const Counts& other);
};
Counts count(const std::vector<SiteResult>& sites, std::string_view owner = {});
// One file: its sites (those of functions that cannot apply left out), what each unit did, and
// the ledgers. The result's problems are what fail the stage.
FileTally tally(const std::string& file, const Layout& layout, const std::set<int>& sites,
                const std::vector<UnitResult>& units, const std::vector<Entry>& listed,
                const std::vector<Entry>& pending, const std::vector<Entry>& notApplicable);
// "conformance: P passed, F failed, L listed, C could not run (of N checks)"
std::string summaryLine(const Counts& counts);
// "P passed, F failed (F' pending), L listed, C could not run (of N)", for a file or a function.
std::string countsText(const Counts& counts);

// ---- Missing calls ----

struct Symbols {
    std::set<std::string> defined;
    std::set<std::string> undefined;
};
// nm's POSIX output ("name type [value size]").
Symbols readSymbols(std::string_view nmPosix);
// C library names that work on wide text: on the host they are 32-bit, never the handheld's.
bool isWideCLibrary(std::string_view name);
struct StubPlan {
    std::vector<std::string> stubs;    // calls the platform does not export
    std::vector<std::string> shadowed; // calls the port layer defines that the platform exports
};
StubPlan planStubs(const Symbols& program, const std::set<std::string>& platform,
                   const std::set<std::string>& cLibrary);
std::string stubSource(const StubPlan& plan);

// ---- Control creation data ----

// A control's creation data ("CONTROL ... { 1, 2, 3 }"), which llvm-rc refuses.
struct ControlData {
    std::string dialog;              // the dialog's name in the script
    int item = 0;                    // its control's place among the dialog's, from 0
    int line = 0;                    // the script's line
    std::vector<std::uint8_t> bytes; // as the resource compiler lays it out (a WORD per number)
};
struct ConvertedScript {
    std::string text;                // the script without the data, line for line
    std::vector<ControlData> data;   // what is to be put into the compiled templates
    std::vector<std::string> errors; // data that cannot be put in, "LINE: why"
};
ConvertedScript convertScript(std::string_view rc);
std::string writeControlData(const std::vector<ControlData>& data);
std::optional<std::vector<ControlData>> readControlData(std::string_view text);
// The compiled resources (.res) with each control's data in its dialog's template, the items
// after it moved to their DWORD boundaries and the record's size set; nullopt with `error` when
// a dialog or a control is not there, or already has data.
std::optional<std::string> putControlData(std::string_view res,
                                          const std::vector<ControlData>& data, std::string* error);

// ---- The suite's text, which is never kept here ----

struct SuiteText {
    std::set<std::string> lines; // its lines, spaces made single, long enough to be its own
    std::set<std::string> names; // its test functions (a name holding "test")
};
SuiteText suiteText(const std::vector<SourceFile>& files);
// "FILE:LINE: why" for each of the suite's lines in the file, and, in C and C++ sources, each of
// its test functions' names outside comments and strings (where a citation is a reference).
std::vector<std::string> suiteTextIn(const SuiteText& suite, const SourceFile& file);

} // namespace conformance
