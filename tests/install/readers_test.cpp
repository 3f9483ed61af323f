// Setup.ini and _setup.xml read or refused as data, and cabinets that are missing, cut short,
// corrupt, for another processor or naming files outside their folder refused by the check the
// Application Manager and the device both make.
#include "install_support.h"

#include "../support/case_name.h"
#include "install/cabinet.h"
#include "install/installer.h"
#include "registry/text.h"
#include "setup_ini.h"

using namespace installtest;

namespace {

const char kIni[] = "[CEAppManager]\nVersion = 1.0\nComponent = Stashpoint\n\n[Stashpoint]\n"
                    "Description = Stashpoint\nCabFiles = Stashpoint.cab\n";

TEST(SetupIni, ReadsTheDocumentedFormat) {
    auto parsed = pocket::appmgr::parseSetupIni(
        "; comment\r\n[ceappmanager]\r\nVERSION=1.0\r\ncomponent = Games\r\n[Games]\r\n"
        "Description = \"Game Pack\"\r\nUninstall = Game Pack\r\n"
        "CabFiles = SH3\\gamepack.cab, MIPS\\gamepack.cab\r\n");
    ASSERT_TRUE(std::holds_alternative<pocket::appmgr::SetupIni>(parsed))
        << std::get<pocket::appmgr::IniError>(parsed).message;
    const auto& ini = std::get<pocket::appmgr::SetupIni>(parsed);
    EXPECT_EQ(ini.component, "Games");
    EXPECT_EQ(ini.description, "Game Pack");
    EXPECT_EQ(ini.uninstall, "Game Pack");
    EXPECT_EQ(ini.cabFiles, (std::vector<std::string>{"SH3/gamepack.cab", "MIPS/gamepack.cab"}));
}

struct IniCase {
    std::string name;
    std::string text;
    int line;            // of the error
    std::string message; // a part of it
};

class SetupIniRefuses : public ::testing::TestWithParam<IniCase> {};

TEST_P(SetupIniRefuses, WithTheLineAndTheReason) {
    const IniCase& c = GetParam();
    auto parsed = pocket::appmgr::parseSetupIni(c.text);
    ASSERT_TRUE(std::holds_alternative<pocket::appmgr::IniError>(parsed)) << c.name;
    const auto& e = std::get<pocket::appmgr::IniError>(parsed);
    EXPECT_EQ(e.line, c.line) << c.name << ": " << e.message;
    EXPECT_NE(e.message.find(c.message), std::string::npos) << c.name << ": " << e.message;
}

std::string iniWith(const std::string& from, const std::string& to) {
    std::string s = kIni;
    s.replace(s.find(from), from.size(), to);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Install, SetupIniRefuses,
    ::testing::Values(
        IniCase{"empty", "", 0, "no [CEAppManager]"},
        IniCase{"binary", std::string("[CEAppManager]\n\0x", 17), 2, "not a text file"},
        IniCase{"no section", "Version = 1.0\n", 1, "before the first [section]"},
        IniCase{"stray line", iniWith("Component", "Component\nrubbish"), 3, "neither a [section]"},
        IniCase{"unclosed header", iniWith("[Stashpoint]", "[Stashpoint"), 5, "closing ]"},
        IniCase{"version", iniWith("1.0", "2.0"), 2, "not 1.0"},
        IniCase{"no component", iniWith("Component = Stashpoint\n", ""), 1, "no component"},
        IniCase{"component section missing", iniWith("[Stashpoint]", "[Other]"), 3,
                "[Stashpoint] is missing"},
        IniCase{"no description", iniWith("Description = Stashpoint\n", ""), 5, "no description"},
        IniCase{"no cabinets", iniWith("CabFiles = Stashpoint.cab", "CabFiles ="), 5,
                "no cabfiles"},
        IniCase{"parent folder", iniWith("Stashpoint.cab", "..\\Stashpoint.cab"), 7,
                "leaves the package folder"},
        IniCase{"absolute", iniWith("Stashpoint.cab", "\\etc\\x.cab"), 7, "starts at the root"},
        IniCase{"drive", iniWith("Stashpoint.cab", "C:\\x.cab"), 7, "names a drive"},
        IniCase{"too large", std::string(70000, ';'), 0, "larger than 64 KiB"}),
    testsupport::CaseName{});

TEST(SetupXml, TheBuildsDescriptionReadsAsTheInstallItDescribes) {
    auto parsed = pocket::install::parseSetupXml(setupXml());
    ASSERT_TRUE(std::holds_alternative<pocket::install::SetupDescription>(parsed))
        << std::get<pocket::install::SetupError>(parsed).describe();
    const auto& d = std::get<pocket::install::SetupDescription>(parsed);
    EXPECT_EQ(d.appName, u"Stashpoint");
    EXPECT_EQ(d.installDir, u"\\Program Files\\Stashpoint");
    EXPECT_EQ(d.processorType, pocket::install::kDeviceProcessor);
    ASSERT_EQ(d.files.size(), 3u);
    EXPECT_EQ(d.files[0].folder, u"\\Program Files\\Stashpoint");
    EXPECT_EQ(d.files[0].name, u"stashpoint.exe");
    EXPECT_EQ(d.files[1].folder, u"\\Program Files\\Stashpoint");
    EXPECT_EQ(d.files[1].name, u"stashpoint.names");
    EXPECT_EQ(d.files[2].folder, u"\\Windows");
    ASSERT_EQ(d.shortcuts.size(), 1u);
    EXPECT_EQ(d.shortcuts[0].folder, u"\\Windows\\Start Menu\\Programs");
    EXPECT_EQ(d.shortcuts[0].target, u"\\Program Files\\Stashpoint\\stashpoint.exe");
    ASSERT_EQ(d.registry.size(), 1u);
    EXPECT_EQ(d.registry[0].text, u"\\Program Files\\Stashpoint\\stashpoint.exe");
    for (const auto& v : d.registry) {
        EXPECT_EQ(v.key.find(u"Quorvane"), std::u16string::npos)
            << "the package writes nothing under the program's own key";
    }
}

struct XmlCase {
    std::string name;
    std::string from, to; // the change to the package's description
    std::string message;
};

class SetupXmlRefuses : public ::testing::TestWithParam<XmlCase> {};

TEST_P(SetupXmlRefuses, WithTheReason) {
    const XmlCase& c = GetParam();
    auto parsed = pocket::install::parseSetupXml(setupXml(c.from, c.to));
    ASSERT_TRUE(std::holds_alternative<pocket::install::SetupError>(parsed)) << c.name;
    std::string said = std::get<pocket::install::SetupError>(parsed).describe();
    EXPECT_NE(said.find(c.message), std::string::npos) << c.name << ": " << said;
}

INSTANTIATE_TEST_SUITE_P(
    Install, SetupXmlRefuses,
    ::testing::Values(
        XmlCase{"not well-formed", "</wap-provisioningdoc>", "</wap>", "not well-formed XML"},
        XmlCase{"document type", "<wap-provisioningdoc>",
                "<!DOCTYPE x [<!ENTITY a \"b\">]><wap-provisioningdoc>", "document type"},
        XmlCase{"another kind of characteristic", "type=\"Registry\"", "type=\"Email\"",
                "not one the device installs"},
        XmlCase{"parent folder as a file name", "type=\"stashpoint.exe\"", "type=\"..\"",
                "leaves its folder"},
        XmlCase{"a folder in a file name", "type=\"stashpoint.exe\"", "type=\"..\\x.exe\"",
                "which a file name cannot hold"},
        XmlCase{"parent folder in a folder", "type=\"%CE2%\"", "type=\"%CE2%\\..\\..\"",
                "leaves its folder"},
        XmlCase{"relative folder", "type=\"%CE2%\"", "type=\"Windows\"", "not a device path"},
        XmlCase{"drive", "type=\"%CE2%\"", "type=\"C:\\Windows\"", "not a device path"},
        XmlCase{"unknown string", "%CE11%", "%CE99%", "%CE99% is not a string"},
        XmlCase{"count that lies", "\"NumFiles\" value=\"3\"", "\"NumFiles\" value=\"4\"",
                "NumFiles says 4"},
        XmlCase{"unknown operation", "type=\"Extract\"", "type=\"Delete\"", "not one the device"},
        XmlCase{"no app name", "<parm name=\"AppName\" value=\"Stashpoint\" />", "", "no AppName"},
        XmlCase{"integer out of range", "datatype=\"string\"", "datatype=\"integer\"",
                "out of its range"},
        XmlCase{"processor not a number", "value=\"8664\"", "value=\"x86\"", "not a number"},
        // Program names the device could not tell apart or cannot hold as a name.
        XmlCase{"a name of dots", "value=\"Stashpoint\" />", "value=\"...\" />", "names nothing"},
        XmlCase{"a blank name", "value=\"Stashpoint\" />", "value=\" \" />", "names nothing"},
        XmlCase{"a device's name", "value=\"Stashpoint\" />", "value=\"CON\" />",
                "a name the device reserves"},
        XmlCase{"a device's name in small letters", "value=\"Stashpoint\" />", "value=\"com1\" />",
                "a name the device reserves"},
        XmlCase{"a device's name with an extension", "value=\"Stashpoint\" />",
                "value=\"nul.txt\" />", "a name the device reserves"},
        XmlCase{"a name ending in a dot", "value=\"Stashpoint\" />", "value=\"Stashpoint.\" />",
                "ends in a dot or a blank"},
        XmlCase{"a name ending in a blank", "value=\"Stashpoint\" />", "value=\"Stashpoint \" />",
                "ends in a dot or a blank"}),
    testsupport::CaseName{});

TEST(SetupXml, NestingAndSizeAreBounded) {
    std::string deep = "<wap-provisioningdoc>";
    for (int i = 0; i < 40; ++i) {
        deep += "<characteristic type=\"x\">";
    }
    auto parsed = pocket::install::parseSetupXml(deep);
    ASSERT_TRUE(std::holds_alternative<pocket::install::SetupError>(parsed));
    EXPECT_NE(std::get<pocket::install::SetupError>(parsed).message.find("nest deeper"),
              std::string::npos);
    auto big = pocket::install::parseSetupXml(std::string(pocket::install::kMaxSetupXml + 1, ' '));
    ASSERT_TRUE(std::holds_alternative<pocket::install::SetupError>(big));
}

struct CabCase {
    std::string name;
    std::string message;
    std::function<void(const fs::path&)> make;
};

class CabinetRefused : public ::testing::TestWithParam<CabCase> {};

TEST_P(CabinetRefused, ByTheCheckWithTheReason) {
    const CabCase& c = GetParam();
    TempDir dir;
    fs::path cab = dir.path / "Stashpoint.cab";
    c.make(cab);
    auto checked = pocket::install::checkCabinet(cab);
    ASSERT_TRUE(std::holds_alternative<std::string>(checked)) << c.name;
    EXPECT_NE(std::get<std::string>(checked).find(c.message), std::string::npos)
        << c.name << ": " << std::get<std::string>(checked);
}

void cut(const fs::path& cab, double keep) {
    writeStashpointCab(cab);
    fs::resize_file(cab, static_cast<uintmax_t>(static_cast<double>(fs::file_size(cab)) * keep));
}

void corrupt(const fs::path& cab) {
    writeStashpointCab(cab);
    std::string bytes = readFile(cab);
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    writeFile(cab, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Install, CabinetRefused,
    ::testing::Values(
        CabCase{"missing", "is missing", [](const fs::path&) {}},
        CabCase{"not a cabinet", "not a cabinet",
                [](const fs::path& p) { writeFile(p, std::string(200, 'x')); }},
        CabCase{"header only", "cannot be read", [](const fs::path& p) { cut(p, 0.001); }},
        CabCase{"truncated", "truncated", [](const fs::path& p) { cut(p, 0.6); }},
        CabCase{"corrupt", "corrupt", corrupt},
        CabCase{"another processor", "is for processor 2577",
                [](const fs::path& p) {
                    writeStashpointCab(p, setupXml("value=\"8664\"", "value=\"2577\""));
                }},
        CabCase{"a description that is not well-formed", "not well-formed XML",
                [](const fs::path& p) { writeStashpointCab(p, "<wap-provisioningdoc>"); }},
        CabCase{"no description", "no setup description",
                [](const fs::path& p) {
                    ASSERT_FALSE(pocket::package::writeCabinet(p, {{"STASHP~1.001", "x"}}));
                }},
        CabCase{"a file it extracts is not in it", "lacks STASHP~1.009",
                [](const fs::path& p) {
                    writeStashpointCab(p, setupXml("STASHP~1.002", "STASHP~1.009"));
                }},
        // The device takes / and \\ for the same separator and compares names without case.
        CabCase{"one name stored twice with either separator", "twice",
                [](const fs::path& p) {
                    // The writer stores '\\' only: the second name gets its '/' afterwards.
                    ASSERT_FALSE(pocket::package::writeCabinet(
                        p, {{"_setup.xml", setupXml()}, {"sub\\a", "x"}, {"SUB_A", "y"}}));
                    std::string bytes = readFile(p);
                    size_t at = bytes.find("SUB_A");
                    ASSERT_NE(at, std::string::npos);
                    bytes[at + 3] = '/';
                    writeFile(p, bytes);
                }},
        CabCase{"a stored name leaving its folder", "leaves its folder",
                [](const fs::path& p) {
                    ASSERT_FALSE(pocket::package::writeCabinet(
                        p, {{"_setup.xml", setupXml()}, {"..\\..\\evil", "x"}}));
                }}),
    testsupport::CaseName{});

// A name is found as the device finds it: "sub/file" is "SUB\\FILE".
TEST(Cabinet, FindsANameAsTheDeviceComparesPaths) {
    TempDir dir;
    fs::path cab = dir.path / "a.cab";
    ASSERT_FALSE(
        pocket::package::writeCabinet(cab, {{"_setup.xml", setupXml()}, {"sub\\file", "x"}}));
    auto opened = pocket::install::Cabinet::open(cab);
    ASSERT_TRUE(std::holds_alternative<pocket::install::Cabinet>(opened))
        << std::get<std::string>(opened);
    const auto& c = std::get<pocket::install::Cabinet>(opened);
    for (std::u16string_view name : {u"sub\\file", u"SUB\\FILE", u"sub/file", u"Sub/File"}) {
        const pocket::install::CabinetEntry* e = c.find(name);
        ASSERT_NE(e, nullptr) << pocket::text::utf16ToUtf8(name);
        EXPECT_EQ(e->size, 1u);
    }
    EXPECT_EQ(c.find(u"sub"), nullptr);
    EXPECT_EQ(c.find(u"file"), nullptr);
}

} // namespace
