// control_names_test.cpp - programs' control names: the .names files the build writes (from
// resource.h and the dialogs of the resource script), a scenario's #NAME turned into its id by the
// program the scenario addresses, the errors with the nearest names, and the name a recording
// writes when two dialogs give one id two names.
#include "../support/run_program.h"
#include "control_names.h"
#include "script_parser.h"
#include "script_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace pocket::script {
namespace {

// A program with the shape of stashpoint's names: the pad and the Edit View share some ids.
const char kPadNames[] = "# Control names from resource.h\n"
                         "IDC_SLOTTEXT 1001 IDD_PAD IDD_EDITVIEW\n"
                         "IDC_SLOT1 1002 IDD_PAD IDD_EDITVIEW\n"
                         "IDC_PAD_UNDO 1007 IDD_PAD\n"
                         "IDC_PAD_HIDE 1008 IDD_PAD\n"
                         "IDC_PAD_PASTE 1009 IDD_PAD\n"
                         "IDC_EV_WORKDRAFT 1007 IDD_EDITVIEW\n"
                         "IDC_EV_UNDO 1009 IDD_EDITVIEW\n"
                         "IDC_EV_BACK 1020 IDD_EDITVIEW\n"
                         "\n"
                         "IDC_LOOSE 1500\n";
// Another program, with a name of its own and one that means another control there.
const char kNotesNames[] = "IDC_NOTES_TEXT 100 IDD_NOTES\n"
                           "IDC_SLOTTEXT 100 IDD_NOTES\n";

ControlNames parsed(const char* text) {
    Expected<ControlNames> names = ControlNames::parse(text);
    EXPECT_TRUE(names) << names.error();
    return names ? *names : ControlNames{};
}

TEST(ControlNames, AFileReadsAsItsLines) {
    ControlNames names = parsed(kPadNames);
    ASSERT_EQ(names.all().size(), 9u);
    EXPECT_EQ(names.all()[0], (ControlName{"IDC_SLOTTEXT", 1001, {"IDD_PAD", "IDD_EDITVIEW"}}));
    ASSERT_NE(names.find("IDC_EV_BACK"), nullptr);
    EXPECT_EQ(names.find("IDC_EV_BACK")->id, 1020);
    EXPECT_EQ(names.find("IDC_LOOSE")->dialogs, std::vector<std::string>{});
    EXPECT_EQ(names.find("idc_ev_back"), nullptr) << "names are spelled as resource.h has them";
}

TEST(ControlNames, AFileThatIsNotNamesIsRefusedWithItsLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    } cases[] = {
        {"no id", "IDC_A 1\nIDC_B\n", "line 2: not NAME ID [DIALOG...]"},
        {"not a name", "1001 IDC_A\n", "line 1: not NAME ID [DIALOG...]"},
        {"id not a number", "IDC_A 10x1\n",
         "line 1: the id of IDC_A is not a number from 0 to 65535"},
        {"id too large", "IDC_A 65536\n",
         "line 1: the id of IDC_A is not a number from 0 to 65535"},
        {"negative id", "IDC_A -1\n", "line 1: the id of IDC_A is not a number from 0 to 65535"},
        {"named twice", "IDC_A 1\n# x\nIDC_A 2\n", "line 3: IDC_A is named twice"},
    };
    for (const Case& c : cases) {
        Expected<ControlNames> names = ControlNames::parse(c.text);
        ASSERT_FALSE(names) << c.name;
        EXPECT_EQ(names.error(), c.error) << c.name;
    }
}

TEST(ControlNames, TheNearestNamesAreThoseFewestEditsAway) {
    ControlNames names = parsed(kPadNames);
    EXPECT_EQ(names.nearest("IDC_PAD_PAST"),
              (std::vector<std::string>{"IDC_PAD_PASTE", "IDC_PAD_HIDE", "IDC_PAD_UNDO"}));
    EXPECT_EQ(names.nearest("idc_ev_bak", 1), (std::vector<std::string>{"IDC_EV_BACK"}))
        << "case aside";
}

// A recording names a control by the dialog it is in: of two names for 1007, the one whose
// dialog's named controls are all there.
TEST(ControlNames, ARecordingNamesAControlByItsDialog) {
    ControlNames names = parsed(kPadNames);
    const std::vector<int> pad = {1001, 1002, 1007, 1008, 1009, -1, -1};
    const std::vector<int> editView = {1001, 1002, 1007, 1009, 1020};
    struct Case {
        const char* name;
        int id;
        const std::vector<int>& dialog;
        std::optional<std::string> expected;
    } cases[] = {
        {"one name", 1001, pad, "IDC_SLOTTEXT"},
        {"the pad's Undo", 1007, pad, "IDC_PAD_UNDO"},
        {"the Edit View's Work Draft", 1007, editView, "IDC_EV_WORKDRAFT"},
        {"the Edit View's Undo", 1009, editView, "IDC_EV_UNDO"},
        {"the pad's Paste", 1009, pad, "IDC_PAD_PASTE"},
        {"no name", 1234, pad, std::nullopt},
        {"a dialog that tells neither", 1007, std::vector<int>{1007}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names.nameFor(c.id, c.dialog), c.expected) << c.name;
    }
}

// The scenario's names, as a runner finds them beside the programs' modules.
struct Book {
    std::map<std::u16string, ControlNames> programs;
    NamesOf lookup() {
        return [this](std::u16string_view program) -> const ControlNames* {
            std::u16string key(program);
            if (key.size() > 4 && key.ends_with(u".exe")) {
                key.resize(key.size() - 4);
            }
            auto it = programs.find(key);
            return it == programs.end() ? nullptr : &it->second;
        };
    }
};

std::vector<Command> commandsOf(const std::string& script) {
    ParseResult p = parseScript(script, "n.sim");
    EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.errors.front().describe());
    return p.commands;
}

TEST(NameResolver, ANameBecomesTheIdOfTheProgramTheScenarioAddresses) {
    Book book;
    book.programs[u"stashpoint"] = parsed(kPadNames);
    book.programs[u"notes"] = parsed(kNotesNames);
    struct Case {
        const char* name;
        std::string script;
        std::vector<int> ids; // the id each command's target has, in order
    } cases[] = {
        {"its own program", "start stashpoint\ntap #IDC_PAD_PASTE\n", {1009}},
        {"numbers stay", "start stashpoint\ntap #1009\ntap #IDC_SLOT1\n", {1009, 1002}},
        {"the program started last decides",
         "start notes\nstart stashpoint\ntap #IDC_SLOTTEXT\n",
         {1001}},
        {"the other program started last",
         "start stashpoint\nstart notes\nexpect text #IDC_SLOTTEXT \"\"\n",
         {100}},
        {"a name only another program has",
         "start notes\nstart stashpoint\ntap #IDC_NOTES_TEXT\n",
         {100}},
        {"a program without names leaves the others'",
         "start stashpoint\nstart PegHelp.exe x.htm\ntap #IDC_PAD_HIDE\n",
         {1008}},
        {"before any start, the one program that has it",
         "tap #IDC_EV_BACK\nstart stashpoint\n",
         {1020}},
        {"inside in", "start stashpoint\nin \"Stashpoint\" tap #IDC_PAD_UNDO\n", {1007}},
        {"points of a control", "start stashpoint\ntap-at #IDC_SLOTTEXT 2 3\n", {1001}},
    };
    for (const Case& c : cases) {
        std::vector<Command> commands = commandsOf(c.script);
        std::vector<ParseError> errors = NameResolver(book.lookup()).resolve(commands, "n.sim");
        ASSERT_TRUE(errors.empty()) << c.name << ": " << errors.front().describe();
        std::vector<int> ids;
        for (const Command& command : commands) {
            const Action* action = &command.action;
            if (const In* in = std::get_if<In>(action)) {
                action = &in->command->action;
            }
            if (const Tap* t = std::get_if<Tap>(action)) {
                ids.push_back(t->target.id);
            } else if (const TapAt* t = std::get_if<TapAt>(action)) {
                ids.push_back(t->within->id);
            } else if (const ExpectText* t = std::get_if<ExpectText>(action)) {
                ids.push_back(t->target.id);
            } else {
                continue;
            }
        }
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

TEST(NameResolver, AResolvedNameKeepsItsNameForTheReports) {
    Book book;
    book.programs[u"stashpoint"] = parsed(kPadNames);
    std::vector<Command> commands = commandsOf("start stashpoint\ntap #IDC_PAD_PASTE\n");
    ASSERT_TRUE(NameResolver(book.lookup()).resolve(commands, "n.sim").empty());
    const Target& target = std::get<Tap>(commands[1].action).target;
    EXPECT_EQ(target.kind, Target::Kind::Id);
    EXPECT_EQ(target.id, 1009);
    EXPECT_EQ(describeTarget(target), "#IDC_PAD_PASTE");
}

TEST(NameResolver, ANameTheProgramsDoNotHaveIsAnErrorOfItsLineWithTheNearestNames) {
    Book book;
    book.programs[u"stashpoint"] = parsed(kPadNames);
    book.programs[u"notes"] = parsed(kNotesNames);
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> errors;
        bool withNames = true;
    } cases[] = {
        {"a misspelling",
         "start stashpoint\ntap #IDC_PAD_PAST\nexpect text #IDC_SLOTTEXT \"\"\ntap #IDC_EV_BAK\n",
         {"n.sim:2: no control named #IDC_PAD_PAST in stashpoint; nearest: #IDC_PAD_PASTE, "
          "#IDC_PAD_HIDE, #IDC_PAD_UNDO",
          "n.sim:4: no control named #IDC_EV_BAK in stashpoint; nearest: #IDC_EV_BACK, "
          "#IDC_EV_UNDO, #IDC_LOOSE"}},
        {"two programs, two ids, before either is started",
         "tap #IDC_SLOTTEXT\nstart notes\nstart stashpoint\n",
         {"n.sim:1: #IDC_SLOTTEXT names different controls: notes 100, stashpoint 1001"}},
        {"a program without names of its own",
         "start PegHelp.exe\ntap #IDC_HELP\nstart stashpoint\n",
         {"n.sim:2: no control named #IDC_HELP in the programs this scenario starts; nearest: "
          "#IDC_LOOSE, #IDC_SLOT1, #IDC_EV_BACK"}},
        {"no program has names",
         "start PegHelp.exe\ntap #IDC_X\n",
         {"n.sim:2: no program this scenario starts has control names, so #IDC_X names nothing "
          "(the build writes PROGRAM.names beside a program's module)"}},
    };
    for (const Case& c : cases) {
        std::vector<Command> commands = commandsOf(c.script);
        std::vector<std::string> errors;
        for (const ParseError& e : NameResolver(book.lookup()).resolve(commands, "n.sim")) {
            errors.push_back(e.describe());
        }
        EXPECT_EQ(errors, c.errors) << c.name;
    }
}

// Programs the runner started itself (the console's stashpoint) are addressed like started ones.
TEST(NameResolver, ProgramsAlreadyRunningAreAddressedToo) {
    Book book;
    book.programs[u"stashpoint"] = parsed(kPadNames);
    std::vector<Command> commands = commandsOf("tap #IDC_PAD_HIDE\n");
    NameResolver resolver(book.lookup(), {u"stashpoint"});
    ASSERT_TRUE(resolver.resolve(commands, "console").empty());
    EXPECT_EQ(std::get<Tap>(commands[0].action).target.id, 1008);
    // A later line goes on from what the earlier ones started.
    std::vector<Command> next = commandsOf("tap #IDC_EV_BACK\n");
    ASSERT_TRUE(resolver.resolve(next, "console").empty());
    EXPECT_EQ(std::get<Tap>(next[0].action).target.id, 1020);
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The build's names of stashpoint: every IDC_ name of device/res/resource.h with its number.
TEST(ControlNamesFile, TheBuildWritesEveryControlNameOfResourceH) {
    ControlNames names = parsed(fileText(STASHPOINT_NAMES).c_str());
    const std::string header = fileText(STASHPOINT_RESOURCE_H);
    const std::regex define("#define (IDC_[A-Z0-9_]+) ([0-9]+)");
    std::size_t count = 0;
    for (std::sregex_iterator it(header.begin(), header.end(), define), end; it != end; ++it) {
        const std::string name = (*it)[1];
        const ControlName* found = names.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->id, std::stoi((*it)[2])) << name;
        ++count;
    }
    EXPECT_GT(count, 10u);
    EXPECT_EQ(names.all().size(), count) << "the file names resource.h's controls alone";
    EXPECT_EQ(names.find("IDC_PAD_UNDO")->dialogs, std::vector<std::string>{"IDD_PAD"});
    EXPECT_EQ(names.find("IDC_EV_WORKDRAFT")->dialogs, std::vector<std::string>{"IDD_EDITVIEW"});
    EXPECT_EQ(names.find("IDC_SLOTTEXT")->dialogs,
              (std::vector<std::string>{"IDD_PAD", "IDD_EDITVIEW"}));
}

// The dialogs of a script: DIALOG and DIALOGEX, BEGIN/END and braces; a name inside a caption is
// no control of the dialog, and names outside dialogs are none either.
TEST(ControlNamesFile, DialogsAreReadFromTheScript) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "control_names_script";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "resource.h") << "#define IDD_ONE 101\n"
                                         "#define IDC_A 1001\n"
                                         "  #  define IDC_B   1002 // a comment\n"
                                         "#define IDC_C 1003\n"
                                         "#define IDC_STATIC (-1)\n"
                                         "#define IDS_TEXT 7\n";
    std::ofstream(dir / "one.rc")
        << "#include \"resource.h\"\n"
           "STRINGTABLE\nBEGIN\n    IDS_TEXT \"IDC_C\"\nEND\n"
           "IDD_ONE DIALOG 0, 0, 10, 10\nCAPTION \"IDC_C; \"\"quoted\"\"\"\nBEGIN\n"
           "    EDITTEXT IDC_A, 1, 1, 5, 5\n"
           "    PUSHBUTTON \"IDC_C\", IDC_B, 1, 1, 5, 5\n"
           "END\n"
           "IDD_TWO DIALOGEX 0, 0, 10, 10\n{\n    CONTROL \"x\", IDC_B, \"Button\", 0, 1, 1, 5, "
           "5\n}\n";
    const std::filesystem::path out = dir / "one.names";
    testsupport::ProgramRun run = testsupport::runProgram(
        CMAKE_COMMAND,
        {"-DHEADER=" + (dir / "resource.h").string(), "-DRC=" + (dir / "one.rc").string(),
         "-DOUTPUT=" + out.string(), "-P", CONTROL_NAMES_SCRIPT});
    ASSERT_EQ(run.code, 0) << run.output;
    ControlNames names = parsed(fileText(out).c_str());
    ASSERT_EQ(names.all().size(), 3u);
    EXPECT_EQ(names.all()[0], (ControlName{"IDC_A", 1001, {"IDD_ONE"}}));
    EXPECT_EQ(names.all()[1], (ControlName{"IDC_B", 1002, {"IDD_ONE", "IDD_TWO"}}));
    EXPECT_EQ(names.all()[2], (ControlName{"IDC_C", 1003, {}}));
}

} // namespace
} // namespace pocket::script
