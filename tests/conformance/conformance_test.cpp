// The conformance stage's parts that can be wrong, on small fixtures of our own: the deb-src
// stanzas derived from both apt formats, the version pin, a test file's layout and check sites,
// the results a crashed or hung child leaves, the ledgers, the tally and the stubs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "conformance.h"

using namespace conformance;

namespace {

// ---- apt sources ----

struct SourcesCase {
    const char* name;
    std::vector<SourceFile> files;
    // The whole output, compared character for character, so the order of the fields, the blank
    // line between stanzas and the last newline all matter. An empty string means no stanza may
    // come out.
    const char* expected;
    // How many entries debSrcStanzas must add to its second argument. The last case expects 2
    // because each of its two files holds one source that turns verification off; a source merely
    // disabled, as in the second case, is dropped without an entry.
    size_t refused;
};

TEST(AptSources, DerivesDebSrcStanzasFromBothFormats) {
    const SourcesCase cases[] = {
        {"deb822 with Signed-By, two suites",
         {{"debian.sources", "Types: deb\n# a comment\nURIs: http://mirror.example/debian\n"
                             "Suites: stable stable-updates\nComponents: main\n"
                             "Signed-By: /usr/share/keyrings/example.gpg\n"}},
         "Types: deb-src\nURIs: http://mirror.example/debian\nSuites: stable stable-updates\n"
         "Components: main\nSigned-By: /usr/share/keyrings/example.gpg\n",
         0},
        {"deb822: a disabled stanza and an architecture are left out",
         {{"a.sources", "Types: deb\nURIs: http://a.example/\nSuites: s\nComponents: main\n"
                        "Architectures: amd64\n\nTypes: deb\nEnabled: no\nURIs: http://b.example/\n"
                        "Suites: s\nComponents: main\n"}},
         "Types: deb-src\nURIs: http://a.example/\nSuites: s\nComponents: main\n",
         0},
        {"deb822: a key given inline goes on over its lines",
         {{"k.sources", "Types: deb deb-src\nURIs: http://k.example/\nSuites: s\nComponents: c\n"
                        "Signed-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n abc\n"}},
         "Types: deb-src\nURIs: http://k.example/\nSuites: s\nComponents: c\nSigned-By: \n "
         "-----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n abc\n",
         0},
        {"one-line with options, a deb-src twin and comments",
         {{"sources.list", "# comment\ndeb [arch=amd64 signed-by=/k.gpg] http://o.example/d "
                           "stable main contrib\ndeb-src [signed-by=/k.gpg] http://o.example/d "
                           "stable main contrib\n\n"}},
         "Types: deb-src\nURIs: http://o.example/d\nSuites: stable\nComponents: main contrib\n"
         "Signed-By: /k.gpg\n",
         0},
        {"one-line flat repository without components",
         {{"flat.list", "deb http://f.example/repo ./\n"}},
         "Types: deb-src\nURIs: http://f.example/repo\nSuites: ./\n",
         0},
        {"verification switched off is refused in both formats",
         {{"t.list", "deb [trusted=yes] http://t.example/ s main\n"},
          {"t.sources", "Types: deb\nURIs: http://u.example/\nSuites: s\nComponents: main\n"
                        "Trusted: yes\n"}},
         "",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that its size counts this case's refusals alone.
        std::vector<std::string> refused;
        EXPECT_EQ(debSrcStanzas(c.files, &refused), c.expected);
        EXPECT_EQ(refused.size(), c.refused);
    }
}

// The one-line entry of a.list and the first stanza of b.sources describe the same source, so
// three entries in give two stanzas out. Duplicates are therefore judged on the derived stanza,
// across files and formats. Passing nullptr shows that a caller need not collect refusals.
TEST(AptSources, StanzasOfSeveralFilesAreSeparatedAndNotRepeated) {
    std::vector<SourceFile> files{
        {"a.list", "deb http://a.example/ s main\n"},
        {"b.sources", "Types: deb\nURIs: http://a.example/\nSuites: s\nComponents: main\n\n"
                      "Types: deb\nURIs: http://b.example/\nSuites: s\nComponents: main\n"}};
    EXPECT_EQ(debSrcStanzas(files, nullptr),
              "Types: deb-src\nURIs: http://a.example/\nSuites: s\nComponents: main\n\n"
              "Types: deb-src\nURIs: http://b.example/\nSuites: s\nComponents: main\n");
}

// An empty string is the good answer, and the pinned version needs only to be among those offered:
// 1.0-1 beside 1.0-2 does no harm. With nothing offered the message is a different one, since then
// no registry answered for the package.
TEST(VersionPin, OnlyThePinnedVersionDoes) {
    EXPECT_EQ(versionProblem("pkg", "1.0-2", {"1.0-1", "1.0-2"}), "");
    EXPECT_NE(versionProblem("pkg", "1.0-2", {"1.0-3"})
                  .find("offers pkg 1.0-3, the stage is "
                        "pinned to 1.0-2"),
              std::string::npos);
    EXPECT_EQ(versionProblem("pkg", "1.0-2", {}),
              "no registry reached offers the source package pkg (the stage is pinned to 1.0-2)");
}

// ---- Layout ----

// A file shaped as the suite's are, with the traps a plain search would fall into.
const char* kFile = R"(#include "wine/test.h"
#define BRACES() { }
static const char* text = "{ not a body }";
/* a comment with a call: helper_test(); { */
static void helper(int x)
{
    ok(x, "helper\n");
}

static void test_alpha(void)
{
    helper(1);
    ok(1, "}");
}

static void test_beta(int n)
{
    if (n)
    {
        ok(n > 0, "beta\n");
    }
}

static BOOL setup_things(void) { return TRUE; }

START_TEST(sample)
{
    BOOL b = setup_things();
    if (!b) return;
    test_alpha();
    test_beta(1);
    if (b) test_beta(
        2);
    b = test_value();
    helper(3);
}
)";

TEST(Layout, FindsFunctionsAndTheTestFunctionsStartTestCalls) {
    Layout layout = scanLayout(kFile);
    std::vector<std::string> names;
    for (const auto& f : layout.functions) {
        names.push_back(f.name + " " + std::to_string(f.open) + "-" + std::to_string(f.close));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"helper 6-8", "test_alpha 11-14", "test_beta 17-22",
                                               "setup_things 24-24", "START_TEST 27-36"}));
    std::vector<std::string> units;
    for (const auto& u : layout.units) {
        units.push_back(std::to_string(u.line) + " " + u.name);
    }
    // Setup calls, assignments and calls of functions the file does not define are not units.
    EXPECT_EQ(units, (std::vector<std::string>{"30 test_alpha", "31 test_beta", "32 test_beta"}));
    EXPECT_EQ(functionAt(layout, 7), "helper");
    EXPECT_EQ(functionAt(layout, 20), "test_beta");
    EXPECT_EQ(functionAt(layout, 9), "");
}

TEST(Layout, PreparedFileKeepsEveryLineAndGuardsOnlyTheUnits) {
    Layout layout = scanLayout(kFile);
    std::string prepared = prepareSource(kFile, layout);
    EXPECT_EQ(std::count(prepared.begin(), prepared.end(), '\n'),
              std::count(kFile, kFile + std::strlen(kFile), '\n'));
    EXPECT_NE(prepared.find("(winetest_unit(30) ? (void)(test_alpha()) : (void)0);"),
              std::string::npos);
    EXPECT_NE(
        prepared.find("if (b) (winetest_unit(32) ? (void)(test_beta(\n        2)) : (void)0);"),
        std::string::npos);
    EXPECT_NE(prepared.find("BOOL b = setup_things();"), std::string::npos);
    EXPECT_NE(prepared.find("    helper(3);"), std::string::npos);
    EXPECT_EQ(prepared.find("winetest_unit(35)"), std::string::npos);
}

// The round trip is compared through the written text, which covers whatever writeLayout puts out.
// A record without its line numbers makes readLayout return nothing rather than a partial layout.
TEST(Layout, WrittenAndReadBackTheSame) {
    Layout layout = scanLayout(kFile);
    auto back = readLayout(writeLayout(layout));
    ASSERT_TRUE(back);
    EXPECT_EQ(writeLayout(*back), writeLayout(layout));
    EXPECT_FALSE(readLayout("function x"));
}

TEST(Sites, AreTheLinesGivenToTheCheckLocationAndNothingElse) {
    const char* preprocessed =
        "(winetest_at(12, \"a.c\", 12), 0) ? (void)0 : (void)winetest_ok(1, \"x\");\n"
        "(winetest_at( 40 , \"a.c\", line), 0) ? (void)0 : (void)winetest_ok(1, \"x\");\n"
        "(winetest_at(12, \"a.c\", 12), 0) ? (void)0 : (void)winetest_ok(1, \"again\");\n"
        "(winetest_skip_at(50), winetest_at(0, \"a.c\", 50), winetest_skip)(\"s\");\n"
        "my_winetest_at(77, 1);\n";
    EXPECT_EQ(scanSites(preprocessed), (std::set<int>{12, 40}));
}

// ---- Results ----

TEST(Results, ReadsWhatACrashedChildLeftAndDropsItsCutLine) {
    // Each record is one line led by a letter: U opens the unit, P is a pass, F a failure and S a
    // skip. The last record has no newline, which is how a half-written one is told from a whole
    // one. No E record came, so ended stays false.
    UnitRun run = readResults("U 31\nP 12 a.c:12\nF 14 a.c:14 got 3\nF 14 a.c:14 got 4\n"
                              "S 20 a.c:20 no font\nP 16 a.");
    EXPECT_TRUE(run.entered);
    EXPECT_FALSE(run.ended);
    // Asked with count before any indexing, because the [] used below would itself create an entry
    // for a line that is absent.
    EXPECT_EQ(run.sites.count(16), 0u) << "the line cut off by the crash";
    EXPECT_EQ(run.sites[12].passes, 1);
    EXPECT_EQ(run.sites[14].failures, 2);
    EXPECT_EQ(run.sites[14].messages.front(), "a.c:14: got 3");
    ASSERT_EQ(run.skips.size(), 1u);
    EXPECT_EQ(run.skips[0].second, "no font");
    // The signal and the last site are not part of the text a child leaves, so whoever started the
    // child fills them in before asking cutOff for the wording.
    run.signal = 11;
    run.lastSite = 14;
    EXPECT_EQ(cutOff(run), "crashed (signal 11) after line 14");
}

// What the text records comes before the exit code: an M record gives "missing GetDC" even with
// exit code 0, and an H record gives "hung" with its own words although the code is 4. Only
// without either does the exit code speak. An E record with a clean exit gives the empty string,
// meaning nothing was cut off.
TEST(Results, HowAStartEnded) {
    struct Case {
        const char* text;
        int signal;
        int exitCode;
        const char* cut;
    };
    const Case cases[] = {
        {"U 3\nP 5 a.c:5\nE\n", 0, 0, ""},
        {"U 3\nM GetDC\n", 0, 0, "missing GetDC"},
        {"U 3\nH waiting with nothing to wake it\n", 0, 4,
         "hung (waiting with nothing to wake it) after line 5"},
        {"U 3\n", 0, 1, "ended early (exit code 1) after line 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UnitRun run = readResults(c.text);
        run.signal = c.signal;
        run.exitCode = c.exitCode;
        run.lastSite = 5;
        EXPECT_EQ(cutOff(run), c.cut);
    }
}

// ---- Ledgers ----

TEST(Ledgers, ListedRowsNeedACauseAndASource) {
    std::vector<std::string> errors;
    auto listed = readListed("| File | Function | Line | Cause | Source |\n| --- | --- | --- | --- "
                             "| --- |\n| a.c | test_alpha | 13 | no non-client area | CE docs |\n"
                             "| a.c | test_beta | 20 | no source given |  |\n",
                             &errors);
    // The heading row and the row of dashes are neither entries nor errors. The row with an empty
    // Source is reported in errors and left out of the result, so it cannot excuse a failure.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].function, "test_alpha");
    EXPECT_EQ(listed[0].line, 13);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(Ledgers, PendingEntriesSitUnderTheirWords) {
    std::vector<std::string> errors;
    const char* text = "# comment\n\nb.c test_x 9\n## margins are not kept\na.c test_alpha 13\n"
                       "a.c test_beta hung\na.c test_beta sideways\n";
    auto pending = readPending(text, &errors);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].words, "margins are not kept");
    EXPECT_EQ(pending[0].sourceLine, 5);
    EXPECT_EQ(pending[1].what, "hung");
    EXPECT_EQ(errors.size(), 2u) << "an entry without words, and one that is not an entry";
}

TEST(Ledgers, PruningTakesEntriesOffAndHeadingsLeftEmpty) {
    const char* text = "# ledger\n\n## one\na.c f 1\na.c f 2\n\n## two\na.c g 3\n";
    EXPECT_EQ(prunePending(text, {4}), "# ledger\n\n## one\na.c f 2\n\n## two\na.c g 3\n");
    EXPECT_EQ(prunePending(text, {8}), "# ledger\n\n## one\na.c f 1\na.c f 2\n");
}

TEST(Ledgers, NotApplicableIsTheTableUnderItsHeading) {
    std::vector<std::string> errors;
    auto rows = readNotApplicable("## Other\n| a.c | test_x | elsewhere |\n## What cannot apply\n"
                                  "| File | Function | Why |\n| --- | --- | --- |\n"
                                  "| a.c | test_beta | hooks |\n| a.c | test_gamma |  |\n",
                                  &errors);
    // The row under "Other" has the right shape but stands under another heading, so it is passed
    // over without an error. The row for test_gamma has no reason and is an error instead of an
    // entry.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].function, "test_beta");
    EXPECT_EQ(errors.size(), 1u);
}

// ---- Tally ----

UnitResult unit(int line, const char* name, const char* results, int signal = 0) {
    UnitResult u{{line, name}, readResults(results)};
    // A signal is no part of the result text, so it is set apart. lastSite is left as readResults
    // made it, which is why the reasons in these tests carry no "after line" part.
    u.run.signal = signal;
    return u;
}

// Gives a pointer into the tally's own list, valid only while that tally lives and its sites are
// unchanged. A line that is not among the sites gives nullptr, so tests that use the result
// directly must name a line they passed to tally.
const SiteResult* site(const FileTally& t, int line) {
    for (const auto& s : t.sites) {
        if (s.line == line) {
            return &s;
        }
    }
    return nullptr;
}

TEST(Tally, EachSiteHasOneOutcomeWhateverRanIt) {
    Layout layout = scanLayout(kFile);
    std::set<int> sites{7, 13, 20};
    // test_alpha reaches the helper's check (7) and its own (13); the first test_beta fails 20,
    // the second passes it: a site fails when any execution of it failed.
    std::vector<UnitResult> units{unit(31, "test_alpha", "U 31\nP 7 a.c:7\nP 13 a.c:13\nE\n"),
                                  unit(32, "test_beta", "U 32\nF 20 a.c:20 beta\nE\n"),
                                  unit(33, "test_beta", "U 33\nP 20 a.c:20\nE\n")};
    FileTally t = tally("sample.c", layout, sites, units, {}, {}, {});
    ASSERT_EQ(t.sites.size(), 3u);
    EXPECT_EQ(site(t, 7)->outcome, Outcome::Passed);
    EXPECT_EQ(site(t, 7)->owner, "test_alpha") << "counted under the first that reached it";
    EXPECT_EQ(site(t, 20)->outcome, Outcome::Failed);
    EXPECT_EQ(site(t, 20)->reason, "a.c:20: beta");
    Counts c = count(t.sites);
    EXPECT_EQ(summaryLine(c),
              "conformance: 2 passed, 1 failed, 0 listed, 0 could not run (of 3 checks)");
    ASSERT_EQ(t.problems.size(), 1u);
    EXPECT_NE(t.problems[0].find("sample.c:20 test_beta: failed"), std::string::npos);
}

TEST(Tally, SitesNotReachedCouldNotRunAndSayWhy) {
    Layout layout = scanLayout(kFile);
    std::set<int> sites{7, 13, 20};
    std::vector<UnitResult> units{unit(31, "test_alpha", "U 31\nM GetDC\n"),
                                  unit(32, "test_beta", "U 32\nE\n")};
    FileTally t = tally("sample.c", layout, sites, units, {}, {}, {});
    EXPECT_EQ(site(t, 13)->outcome, Outcome::CouldNotRun);
    EXPECT_EQ(site(t, 13)->reason, "missing GetDC");
    EXPECT_EQ(site(t, 20)->reason, "not reached") << "a branch the run did not take";
    EXPECT_EQ(site(t, 7)->owner, "(reached by no test function)");
    EXPECT_TRUE(t.problems.empty()) << "a missing call is not a failure";
}

TEST(Tally, CrashesAndHangsFailUnlessPending) {
    Layout layout = scanLayout(kFile);
    std::vector<UnitResult> units{unit(31, "test_alpha", "U 31\nP 13 a.c:13\n", 11),
                                  unit(32, "test_beta", "U 32\nH waiting\n")};
    FileTally bare = tally("sample.c", layout, {13, 20}, units, {}, {}, {});
    EXPECT_EQ(bare.problems.size(), 2u);
    std::vector<std::string> errors;
    auto pending =
        readPending("## stuck\nsample.c test_alpha crashed\nsample.c test_beta hung\n", &errors);
    FileTally held = tally("sample.c", layout, {13, 20}, units, {}, pending, {});
    EXPECT_TRUE(held.problems.empty());
    // A pending entry silences the problem but leaves the reason for the missing check as it was.
    EXPECT_EQ(site(held, 20)->reason, "hung (waiting)");
}

TEST(Tally, TheListsMustStayTrue) {
    Layout layout = scanLayout(kFile);
    std::vector<std::string> errors;
    auto listed = readListed("| sample.c | test_alpha | 13 | kept | doc |\n"
                             "| sample.c | test_beta | 20 | kept | doc |\n",
                             &errors);
    auto pending = readPending("## wrong\nsample.c helper 7\n", &errors);
    std::vector<UnitResult> units{unit(31, "test_alpha", "U 31\nP 7 a.c:7\nF 13 a.c:13 no\nE\n"),
                                  unit(32, "test_beta", "U 32\nP 20 a.c:20\nE\n")};
    FileTally t = tally("sample.c", layout, {7, 13, 20}, units, listed, pending, {});
    EXPECT_EQ(site(t, 13)->outcome, Outcome::Listed);
    EXPECT_EQ(site(t, 20)->outcome, Outcome::Passed);
    ASSERT_EQ(t.fixed.size(), 1u);
    EXPECT_EQ(t.fixed[0]->function, "helper");
    ASSERT_EQ(t.problems.size(), 2u);
    EXPECT_NE(t.problems[0].find("listed (kept (doc)) but now passes"), std::string::npos);
    EXPECT_NE(t.problems[1].find("1 pending entries of sample.c now pass"), std::string::npos);
    EXPECT_NE(t.problems[1].find("sample.c helper 7"), std::string::npos);
}

TEST(Tally, EveryEntryNamesACheckOrAFunctionOfTheFile) {
    Layout layout = scanLayout(kFile);
    std::vector<std::string> errors;
    auto listed = readListed("| sample.c | test_alpha | 14 | kept | doc |\n"
                             "| other.c | test_alpha | 14 | kept | doc |\n",
                             &errors);
    auto pending =
        readPending("## wrong\nsample.c test_beta 13\nsample.c test_alpha 13\n", &errors);
    auto notApplicable =
        readNotApplicable("## What cannot apply\n| sample.c | test_gamma | hooks |\n", &errors);
    std::vector<UnitResult> units{unit(31, "test_alpha", "U 31\nF 13 a.c:13 no\nE\n")};
    FileTally t = tally("sample.c", layout, {7, 13, 20}, units, listed, pending, notApplicable);
    ASSERT_EQ(t.problems.size(), 3u) << "another file's rows are that file's";
    EXPECT_NE(t.problems[0].find("sample.c test_gamma: cannot apply"), std::string::npos)
        << t.problems[0];
    EXPECT_NE(t.problems[1].find("sample.c test_alpha 14: the list of differences names no check"),
              std::string::npos)
        << t.problems[1];
    EXPECT_NE(t.problems[2].find("sample.c test_beta 13: the pending ledger names no check"),
              std::string::npos)
        << t.problems[2];
    EXPECT_EQ(site(t, 13)->outcome, Outcome::Pending) << "the right entry still holds";
}

TEST(Tally, PendingFailuresCountAsFailedAndAreShownApart) {
    Layout layout = scanLayout(kFile);
    std::vector<std::string> errors;
    auto pending = readPending("## wrong\nsample.c test_alpha 13\n", &errors);
    std::vector<UnitResult> units{unit(31, "test_alpha", "U 31\nF 13 a.c:13 no\nE\n")};
    FileTally t = tally("sample.c", layout, {13}, units, {}, pending, {});
    EXPECT_TRUE(t.problems.empty());
    Counts c = count(t.sites);
    // pending is a part of failed, not an addition to it: the one failing check raises both, and
    // the total stays 1.
    EXPECT_EQ(c.failed, 1);
    EXPECT_EQ(c.pending, 1);
    EXPECT_EQ(countsText(c), "0 passed, 1 failed (1 pending), 0 listed, 0 could not run (of 1)");
}

TEST(Tally, FunctionsThatCannotApplyAreNotCounted) {
    Layout layout = scanLayout(kFile);
    std::vector<std::string> errors;
    auto notApplicable =
        readNotApplicable("## What cannot apply\n| sample.c | test_beta | hooks |\n", &errors);
    FileTally t = tally("sample.c", layout, {13, 20}, {}, {}, {}, notApplicable);
    ASSERT_EQ(t.sites.size(), 1u);
    EXPECT_EQ(t.sites[0].line, 13);
}

// ---- Stubs ----

TEST(Stubs, OnlyCallsNeitherThePlatformNorTheNarrowCLibraryHas) {
    Symbols program = readSymbols("GetDC U\nSendMessageW U\nstrlen U\nwcslen U\n"
                                  "memcpy@GLIBC_2.14 U\nGetModuleHandleA T 10 20\n"
                                  "helper t 30 4\nWinMain T 40 8\n");
    Symbols platform = readSymbols("SendMessageW T 100 10\nGetModuleHandleA T 200 10\n"
                                   "WinMain T 1 1\n");
    Symbols libc = readSymbols("strlen T 1 1\nwcslen T 2 2\nmemcpy T 3 3\n");
    StubPlan plan = planStubs(program, platform.defined, libc.defined);
    // Of the five undefined names, SendMessageW comes from the platform, strlen and memcpy from
    // the C library, the latter matched without its version suffix. wcslen is in the C library too
    // but still gets a stub, because glibc's wide functions work on 4-byte wchar_t while Windows
    // text has 2-byte units.
    EXPECT_EQ(plan.stubs, (std::vector<std::string>{"GetDC", "wcslen"}));
    // Names that both the program and the platform define. WinMain is defined by both as well but
    // is not reported.
    EXPECT_EQ(plan.shadowed, (std::vector<std::string>{"GetModuleHandleA"}));
    std::string source = stubSource(plan);
    EXPECT_NE(source.find(".set GetDC, port_stub_0"), std::string::npos);
    EXPECT_NE(source.find("port_missing(\"wcslen\")"), std::string::npos);
}

// The first letter cannot decide: write and wait begin with w but are narrow, while towupper,
// swprintf and mbstowcs are wide. The checked variant with underscores around the name counts as
// well.
TEST(Stubs, WideCLibraryNamesAreKnown) {
    for (const char* wide : {"wcslen", "wcscmp", "wmemcpy", "swprintf", "towupper", "iswalpha",
                             "mbstowcs", "__wcscpy_chk"}) {
        EXPECT_TRUE(isWideCLibrary(wide)) << wide;
    }
    for (const char* narrow : {"strlen", "write", "wait", "sprintf", "memcpy", "tolower"}) {
        EXPECT_FALSE(isWideCLibrary(narrow)) << narrow;
    }
}

// ---- Control creation data ----

TEST(ControlData, ConvertedScriptLeavesTheDataOutAndSaysWhereItGoes) {
    const char* rc = "/* CONTROL \"c\", 1, \"X\", 0, 0, 0, 1, 1 { 9 }\n"
                     "   a comment */\n"
                     "A DIALOGEX 0, 0, 10, 10\n"
                     "STYLE WS_POPUP\n"
                     "{\n"
                     "    LTEXT \"one\", 1, 0, 0, 5, 5\n"
                     "    PUSHBUTTON \"two\", 2, 0, 0, 5, 5,\n"
                     "        WS_TABSTOP\n"
                     "    CONTROL \"three\", 3, \"X\", 0, 0, 0, 5, 5 { 1, 0x102, 3L }\n"
                     "}\n"
                     "B DIALOG 0, 0, 10, 10\n"
                     "BEGIN\n"
                     "    CONTROL \"one\", 1, \"X\", 0, 0, 0, 5, 5 { -1 }\n"
                     "    CONTROL \"two\", 2, \"X\", 0, 0, 0, 5, 5 { \"text\" }\n"
                     "END\n";
    ConvertedScript c = convertScript(rc);
    ASSERT_EQ(c.data.size(), 2u);
    EXPECT_EQ(c.data[0].dialog, "A");
    // Controls are numbered from 0 within their dialog: LTEXT is 0, PUSHBUTTON 1 and the CONTROL
    // with data 2. Numbering starts again for B.
    EXPECT_EQ(c.data[0].item, 2) << "the continued PUSHBUTTON is one control";
    EXPECT_EQ(c.data[0].line, 9);
    // A plain number takes two bytes and one with an L suffix four, low byte first: 1 gives 1, 0;
    // 0x102 gives 2, 1; 3L gives 3, 0, 0, 0.
    EXPECT_EQ(c.data[0].bytes, (std::vector<std::uint8_t>{1, 0, 2, 1, 3, 0, 0, 0}));
    EXPECT_EQ(c.data[1].dialog, "B");
    EXPECT_EQ(c.data[1].item, 0);
    EXPECT_EQ(c.data[1].bytes, (std::vector<std::uint8_t>{0xFF, 0xFF}));
    ASSERT_EQ(c.errors.size(), 1u);
    EXPECT_EQ(c.errors[0].rfind("14: B's control data", 0), 0u) << c.errors[0];
    EXPECT_NE(c.text.find("CONTROL \"three\", 3, \"X\", 0, 0, 0, 5, 5\n"), std::string::npos);
    EXPECT_EQ(c.text.find("0x102"), std::string::npos);
    EXPECT_NE(c.text.find("{ 9 }"), std::string::npos) << "a comment stays as it is";
    EXPECT_EQ(std::count(c.text.begin(), c.text.end(), '\n'), 15) << "line for line";
    auto back = readControlData(writeControlData(c.data));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].bytes, c.data[0].bytes);
    EXPECT_EQ((*back)[1].dialog, "B");
    // 256 does not fit in a byte, and the next line names a control but gives no bytes; either
    // makes the whole text unreadable.
    EXPECT_FALSE(readControlData("A 0 9 256\n").has_value());
    EXPECT_FALSE(readControlData("A 0 9\n").has_value());
}

// Compiled resources laid out by hand, as a resource compiler writes them.
struct Bytes {
    std::string b;
    // Appends 16 bits, low byte first, whatever the host's own byte order. Like the others it
    // returns the object, so that fields can be chained in the order they are laid out.
    Bytes& w(unsigned v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>((v >> 8) & 0xFF));
        return *this;
    }
    Bytes& d(unsigned v) { return w(v & 0xFFFF).w(v >> 16); }
    // Widens each character to 16 bits and ends with a zero word. The cast keeps a character above
    // 127 from being sign-extended.
    Bytes& text(const char* s) {
        for (; *s != 0; ++s) {
            w(static_cast<unsigned char>(*s));
        }
        return w(0);
    }
    // Pads to a multiple of 4 counted from the start of this buffer, so the buffer must itself be
    // placed at such a multiple when it becomes part of a larger one.
    Bytes& align() {
        while (b.size() % 4 != 0) {
            b.push_back(0);
        }
        return *this;
    }
    Bytes& raw(const std::string& more) {
        b += more;
        return *this;
    }
};
struct Item {
    const char* title;
    std::vector<std::uint8_t> data;
};
// Builds a dialog template in either layout. The two differ in the order and number of the leading
// fields, in the extra font words after the point size, and in the control's id, which is 32 bits
// when extended and 16 otherwise.
std::string dialogTemplate(bool extended, const std::vector<Item>& items) {
    Bytes t;
    if (extended) {
        t.w(1).w(0xFFFF).d(0).d(0).d(0x80000040).w(items.size());
    } else {
        t.d(0x80000040).d(0).w(items.size());
    }
    t.w(0).w(0).w(10).w(10).w(0).w(0).text("Title").w(8);
    if (extended) {
        t.w(400).w(0);
    }
    t.text("Font");
    for (const Item& item : items) {
        // Padding goes before an item and not after its data, so the size word below counts the
        // data alone and the last item ends unpadded.
        t.align();
        if (extended) {
            t.d(0).d(0).d(0x50000000).w(1).w(2).w(3).w(4).d(7);
        } else {
            t.d(0x50000000).d(0).w(1).w(2).w(3).w(4).w(7);
        }
        t.text("CLASS").text(item.title).w(item.data.size());
        for (std::uint8_t byte : item.data) {
            t.b.push_back(static_cast<char>(byte));
        }
    }
    return t.b;
}
// Wraps a body as one compiled resource: data size, header size, header, body, padding. The header
// size includes the two size fields: for "CUSTOM" the inner header is 36 bytes, so 44 is written
// and the body starts at a multiple of 4, as the template's alignment needs. The data size leaves
// out the final padding, which lets resources be joined one after another.
std::string resource(unsigned type, const char* name, const std::string& body) {
    Bytes h;
    h.w(0xFFFF).w(type).text(name).align().d(0).w(0x30).w(0x409).d(0).d(0);
    Bytes e;
    e.d(body.size()).d(8 + h.b.size()).raw(h.b).raw(body).align();
    return e.b;
}

TEST(ControlData, GoesIntoItsDialogsTemplateAndTheItemsAfterItStayAligned) {
    const std::vector<std::uint8_t> odd{1, 0, 2, 0, 3, 0}; // 6 bytes: the next item moves
    for (bool extended : {true, false}) {
        SCOPED_TRACE(extended ? "DIALOGEX" : "DIALOG");
        std::string strings = resource(6, "S", std::string("\x01\x00\x41\x00", 4));
        // The length is given because the text holds zero bytes and would otherwise end at the
        // first. This resource of another type stands on both sides of the dialog and must come
        // through unchanged.
        std::string before =
            strings +
            resource(5, "CUSTOM", dialogTemplate(extended, {{"a", {}}, {"bb", {}}, {"c", {}}})) +
            strings;
        std::string after =
            strings +
            resource(5, "CUSTOM", dialogTemplate(extended, {{"a", {}}, {"bb", odd}, {"c", {}}})) +
            strings;
        std::string error;
        // The name is matched whatever its case. Six bytes do not move the next item by six: in
        // the extended form item "bb" ends at 44 bytes without data and at 50 with it, so the next
        // goes from 44 to 52; in the plain form it goes from 40 to 44. The item's size word and
        // the resource's data size must change as well.
        auto res = putControlData(before, {{"custom", 1, 9, odd}}, &error);
        ASSERT_TRUE(res.has_value()) << error;
        EXPECT_EQ(*res, after);
    }
}

TEST(ControlData, RefusesWhatItCannotPutIn) {
    std::string res = resource(5, "CUSTOM", dialogTemplate(true, {{"a", {}}, {"b", {9, 0}}}));
    struct Case {
        const char* name;
        // The item counts from 0, so item 2 asks for a third control, which is why the message
        // says "not 3".
        ControlData data;
        const char* error;
    } cases[] = {
        {"no such dialog", {"OTHER", 0, 1, {1, 0}}, "no dialog OTHER"},
        {"no such control", {"CUSTOM", 2, 1, {1, 0}}, "CUSTOM has 2 controls, not 3"},
        {"data there already", {"CUSTOM", 1, 1, {1, 0}}, "has creation data already"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(putControlData(res, {c.data}, &error).has_value()) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // The padding at the end is at most 3 bytes, so taking off 6 cuts into the dialog itself. The
    // list of data is empty, which shows that the resources are checked even when there is nothing
    // to put in.
    EXPECT_FALSE(putControlData(res.substr(0, res.size() - 6), {}, &error).has_value());
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
}

// ---- The suite's text ----

TEST(SuiteText, ItsLinesAndItsTestFunctionsInCodeAreFoundCitationsAreNot) {
    SuiteText suite = suiteText(
        {{"sample.c", kFile},
         {"sample.rc", "CAPTION \"A dialog caption long enough to be the suite's own\"\n"}});
    // Only the functions that START_TEST runs as units are taken as the suite's names; helper and
    // setup_things are defined in the file too but are left out.
    EXPECT_EQ(suite.names, (std::set<std::string>{"test_alpha", "test_beta"}))
        << "START_TEST is the framework's";
    struct Case {
        const char* name;
        SourceFile file;
        std::vector<std::string> found;
    } cases[] = {
        {"a line of the suite, spaced otherwise",
         {"ours.md", "x\n  CAPTION  \"A dialog caption long enough to be the suite's own\"\n"},
         {"ours.md:2: a line of the suite's text"}},
        {"a test function called in code",
         {"ours.c", "int a;\nvoid f(void) { test_beta(2); }\n"},
         {"ours.c:2: test_beta, a test function of the suite, in code"}},
        {"cited in a comment, a string and a document",
         {"ours.cpp", "// sample.c test_alpha\n/* test_beta\n */ const char* s = \"test_beta\";\n"},
         {}},
        {"a name in a document", {"notes.md", "sample.c test_alpha 13\n"}, {}},
        {"a short line the suite also has", {"ours.c", "{\n    helper(1);\n}\n"}, {}},
        {"a longer name holding one", {"ours.c", "int test_alphabet;\n"}, {}},
    };
    for (const Case& c : cases) {
        // Lines are compared without regard to spacing and in documents as well as code, but short
        // ones such as "helper(1);" are too common to count. Names count only in code, outside
        // comments and strings, and only whole, so test_alphabet is not test_alpha.
        EXPECT_EQ(suiteTextIn(suite, c.file), c.found) << c.name;
    }
}

} // namespace
