// mkpackage: builds a package folder for the Application Manager: Setup.ini and the cabinet it
// names, holding the setup description (_setup.xml) and the files it extracts. Both descriptions
// are read back with the readers the Application Manager and the device use, so a package that
// the device would refuse is never built.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cab_writer.h"
#include "install/setup_xml.h"
#include "registry/text.h"
#include "setup_ini.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] = "usage: mkpackage --setup-xml FILE --setup-ini FILE --out DIR "
                          "[--file NAME=PATH]...\n"
                          "Writes DIR/Setup.ini and the cabinet it names; each NAME is a file "
                          "the setup description extracts.\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "mkpackage: %s\n", message.c_str());
    return 2;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int run(int argc, char** argv) {
    fs::path setupXml, setupIni, out;
    std::map<std::string, fs::path> files; // by the name in the cabinet
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        std::string value = argv[++i];
        if (a == "--setup-xml") {
            setupXml = value;
        } else if (a == "--setup-ini") {
            setupIni = value;
        } else if (a == "--out") {
            out = value;
        } else if (a == "--file" && value.find('=') != std::string::npos) {
            files[value.substr(0, value.find('='))] = value.substr(value.find('=') + 1);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (setupXml.empty() || setupIni.empty() || out.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    auto xml = readFile(setupXml);
    if (!xml) {
        return fail("cannot read " + setupXml.string());
    }
    auto description = pocket::install::parseSetupXml(*xml);
    if (auto* bad = std::get_if<pocket::install::SetupError>(&description)) {
        return fail(setupXml.string() + ": " + bad->describe());
    }
    auto ini = readFile(setupIni);
    if (!ini) {
        return fail("cannot read " + setupIni.string());
    }
    auto parsedIni = pocket::appmgr::parseSetupIni(*ini);
    if (auto* bad = std::get_if<pocket::appmgr::IniError>(&parsedIni)) {
        return fail(setupIni.string() + ":" + std::to_string(bad->line) + ": " + bad->message);
    }
    const auto& cabs = std::get<pocket::appmgr::SetupIni>(parsedIni).cabFiles;
    if (cabs.size() != 1) {
        return fail(setupIni.string() + " must name one cabinet");
    }

    std::vector<pocket::package::CabinetFile> content{{"_setup.xml", *xml}};
    std::map<std::string, bool> used;
    for (const auto& f : std::get<pocket::install::SetupDescription>(description).files) {
        std::string source = pocket::text::utf16ToUtf8(f.source);
        auto it = files.find(source);
        if (it == files.end()) {
            return fail("the description extracts " + source + ", which no --file gives");
        }
        if (used[source]) {
            continue;
        }
        used[source] = true;
        auto bytes = readFile(it->second);
        if (!bytes) {
            return fail("cannot read " + it->second.string());
        }
        content.push_back({source, *bytes});
    }
    for (const auto& [name, path] : files) {
        if (!used[name]) {
            return fail("--file " + name + " is not extracted by the description");
        }
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        return fail("cannot make " + out.string() + ": " + ec.message());
    }
    if (auto failed = pocket::package::writeCabinet(out / cabs[0], content)) {
        return fail(*failed);
    }
    fs::path iniOut = out / "Setup.ini";
    fs::path partial = out / "Setup.ini.partial";
    {
        std::ofstream o(partial, std::ios::binary);
        o << *ini;
        if (!o.flush()) {
            return fail("cannot write " + iniOut.string());
        }
    }
    fs::rename(partial, iniOut, ec);
    if (ec) {
        return fail("cannot write " + iniOut.string() + ": " + ec.message());
    }
    return 0;
}

// A file-system failure that surfaced as an exception is reported like any other.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
