// The tally: every check site of a file gets one outcome. A site is a line where a check is
// written (a check inside a macro is at the line where the macro is used); it passed when every
// execution of it passed, failed when one failed, and could not run when no test function reached
// it (cut off by a missing call, a crash or a hang, or in a branch the run did not take). Sites of
// functions that cannot apply are not counted. Each site is counted under one test function: the
// one whose body holds it, else the first that reached it.
#include <algorithm>

#include "conformance.h"

namespace conformance {

void Counts::add(const Counts& other) {
    passed += other.passed;
    failed += other.failed;
    pending += other.pending;
    listed += other.listed;
    couldNotRun += other.couldNotRun;
}

Counts count(const std::vector<SiteResult>& sites, std::string_view owner) {
    Counts c;
    for (const auto& s : sites) {
        if (!owner.empty() && s.owner != owner) {
            continue;
        }
        switch (s.outcome) {
        case Outcome::Passed:
            ++c.passed;
            break;
        case Outcome::Pending:
            ++c.pending;
            ++c.failed;
            break;
        case Outcome::Failed:
            ++c.failed;
            break;
        case Outcome::Listed:
            ++c.listed;
            break;
        case Outcome::CouldNotRun:
            ++c.couldNotRun;
            break;
        }
    }
    return c;
}

std::string summaryLine(const Counts& c) {
    return "conformance: " + std::to_string(c.passed) + " passed, " + std::to_string(c.failed) +
           " failed, " + std::to_string(c.listed) + " listed, " + std::to_string(c.couldNotRun) +
           " could not run (of " + std::to_string(c.total()) + " checks)";
}

std::string countsText(const Counts& c) {
    return std::to_string(c.passed) + " passed, " + std::to_string(c.failed) + " failed (" +
           std::to_string(c.pending) + " pending), " + std::to_string(c.listed) + " listed, " +
           std::to_string(c.couldNotRun) + " could not run (of " + std::to_string(c.total()) + ")";
}

namespace {

const Entry* findEntry(const std::vector<Entry>& entries, const std::string& file,
                       const std::string& function, int line, const std::string& what = "") {
    for (const auto& e : entries) {
        if (e.file == file && e.function == function && e.line == line && e.what == what) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace

FileTally tally(const std::string& file, const Layout& layout, const std::set<int>& sites,
                const std::vector<UnitResult>& units, const std::vector<Entry>& listed,
                const std::vector<Entry>& pending, const std::vector<Entry>& notApplicable) {
    FileTally t;
    t.file = file;
    std::set<std::string> excluded;
    for (const auto& e : notApplicable) {
        if (e.file == file) {
            excluded.insert(e.function);
            if (std::none_of(layout.functions.begin(), layout.functions.end(),
                             [&](const Function& f) { return f.name == e.function; })) {
                t.problems.push_back(file + " " + e.function +
                                     ": cannot apply, says docs/conformance.md, but the file "
                                     "has no such function");
            }
        }
    }
    // An entry that names no check of the file would never match: it is a mistake or stale.
    auto checkEntries = [&](const std::vector<Entry>& entries, const char* ledger) {
        for (const auto& e : entries) {
            if (e.file != file || e.line == 0) {
                continue;
            }
            if (sites.count(e.line) == 0 || functionAt(layout, e.line) != e.function) {
                t.problems.push_back(file + " " + e.function + " " + std::to_string(e.line) + ": " +
                                     ledger + " names no check (the line holds no check " +
                                     "of that function)");
            }
        }
    };
    checkEntries(listed, "the list of differences");
    checkEntries(pending, "the pending ledger");

    for (const auto& u : units) {
        t.skips += static_cast<int>(u.run.skips.size());
        std::string how = cutOff(u.run);
        bool broke =
            u.run.signal != 0 || !u.run.hung.empty() || (u.run.missing.empty() && !u.run.ended);
        if (!broke) {
            continue;
        }
        std::string what = u.run.hung.empty() ? "crashed" : "hung";
        if (findEntry(pending, file, u.unit.name, 0, what) == nullptr) {
            t.problems.push_back(file + ":" + std::to_string(u.unit.line) + " " + u.unit.name +
                                 ": " + how + " (not in the pending ledger as \"" + file + " " +
                                 u.unit.name + " " + what + "\")");
        }
    }
    for (const auto& e : pending) {
        if (e.file != file || e.what.empty()) {
            continue;
        }
        bool stillBroken = false;
        bool ran = false;
        for (const auto& u : units) {
            if (u.unit.name != e.function) {
                continue;
            }
            ran = true;
            stillBroken = stillBroken ||
                          (e.what == "hung"
                               ? !u.run.hung.empty()
                               : (u.run.signal != 0 ||
                                  (!u.run.ended && u.run.missing.empty() && u.run.hung.empty())));
        }
        if (ran && !stillBroken) {
            t.fixed.push_back(&e);
        }
    }

    for (int line : sites) {
        SiteResult r;
        r.line = line;
        r.function = functionAt(layout, line);
        if (excluded.count(r.function) != 0) {
            continue;
        }
        const UnitResult* owner = nullptr;
        for (const auto& u : units) {
            if (u.unit.name == r.function) {
                owner = &u;
                break;
            }
        }
        int passes = 0;
        int failures = 0;
        std::string message;
        for (const auto& u : units) {
            auto it = u.run.sites.find(line);
            if (it == u.run.sites.end()) {
                continue;
            }
            if (owner == nullptr) {
                owner = &u;
            }
            passes += it->second.passes;
            failures += it->second.failures;
            if (message.empty() && !it->second.messages.empty()) {
                message = it->second.messages.front();
            }
        }
        r.owner = owner != nullptr ? owner->unit.name : "(reached by no test function)";
        r.executions = failures;
        const Entry* isListed = findEntry(listed, file, r.function, line);
        const Entry* isPending = findEntry(pending, file, r.function, line);
        std::string where = file + ":" + std::to_string(line) + " " + r.function;
        if (failures > 0) {
            r.reason = message;
            if (isListed != nullptr) {
                r.outcome = Outcome::Listed;
                r.entry = isListed;
            } else if (isPending != nullptr) {
                r.outcome = Outcome::Pending;
                r.entry = isPending;
            } else {
                r.outcome = Outcome::Failed;
                t.problems.push_back(where + ": failed: " + message);
            }
        } else if (passes > 0) {
            r.outcome = Outcome::Passed;
            if (isListed != nullptr) {
                t.problems.push_back(where + ": listed (" + isListed->words +
                                     ") but now passes: take it off the list");
            }
            if (isPending != nullptr) {
                t.fixed.push_back(isPending);
            }
        } else {
            r.outcome = Outcome::CouldNotRun;
            std::string how = owner != nullptr ? cutOff(owner->run) : "";
            if (!how.empty()) {
                r.reason = how;
            } else if (owner != nullptr && !owner->run.skips.empty()) {
                r.reason = "skipped: " + owner->run.skips.front().second;
            } else {
                r.reason = "not reached";
            }
        }
        t.sites.push_back(r);
    }
    if (!t.fixed.empty()) {
        std::string names;
        for (const Entry* e : t.fixed) {
            names += "\n    " + e->file + " " + e->function + " " +
                     (e->line != 0 ? std::to_string(e->line) : e->what) + "  (" + e->words + ")";
        }
        t.problems.push_back(std::to_string(t.fixed.size()) + " pending entries of " + file +
                             " now pass: take them off the ledger (scripts/conformance.sh " +
                             "--prune does):" + names);
    }
    return t;
}

} // namespace conformance
