// Cabinets and device folders for the install tests: the real package's description with one
// thing changed, written with the package builder's own cabinet writer.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cab_writer.h"

namespace installtest {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "install-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The package's own description, with `from` replaced by `to` (once) when given.
inline std::string setupXml(const std::string& from = "", const std::string& to = "") {
    std::string xml = readFile(SETUP_XML);
    if (!from.empty()) {
        size_t at = xml.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) {
            xml.replace(at, from.size(), to);
        }
    }
    return xml;
}

inline const char kHelpPage[] = "<html><head><title>Stashpoint Help</title></head></html>";
inline const char kControlNames[] = "IDC_SLOTTEXT 1001 IDD_PAD\n";

// A cabinet like the package's: the description, the program, its help page and its control
// names.
inline void writeStashpointCab(const fs::path& to, const std::string& xml = setupXml()) {
    std::vector<pocket::package::CabinetFile> files{{"_setup.xml", xml},
                                                    {"STASHP~1.001", readFile(STASHPOINT_MODULE)},
                                                    {"STASHP~1.002", kHelpPage},
                                                    {"STASHP~1.003", kControlNames}};
    auto failed = pocket::package::writeCabinet(to, files);
    ASSERT_FALSE(failed) << *failed;
}

// A program's description written from its parts: the files it extracts (each from a cabinet
// entry named SOURCE), its shortcuts and its registry values (strings).
struct ProgramFile {
    std::string folder, name, source;
};
struct ProgramShortcut {
    std::string folder, name, target;
};
struct ProgramValue {
    std::string key, name, text;
};
inline std::string programXml(const std::string& app, const std::vector<ProgramFile>& files,
                              const std::vector<ProgramValue>& values = {},
                              const std::vector<ProgramShortcut>& shortcuts = {}) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<wap-provisioningdoc>\n"
                      "  <characteristic type=\"Install\">\n"
                      "    <parm name=\"InstallPhase\" value=\"install\" />\n"
                      "    <parm name=\"AppName\" value=\"" +
                      app +
                      "\" />\n"
                      "    <parm name=\"InstallDir\" value=\"%CE1%\\" +
                      app + "\" translation=\"install\" />\n  </characteristic>\n";
    if (!files.empty() || !shortcuts.empty()) {
        xml += "  <characteristic type=\"FileOperation\">\n";
        for (const ProgramFile& f : files) {
            xml += "    <characteristic type=\"" + f.folder +
                   "\" translation=\"install\">\n      <characteristic type=\"" + f.name +
                   "\"><characteristic type=\"Extract\"><parm name=\"Source\" value=\"" + f.source +
                   "\" /></characteristic></characteristic>\n    </characteristic>\n";
        }
        for (const ProgramShortcut& s : shortcuts) {
            xml += "    <characteristic type=\"" + s.folder +
                   "\" translation=\"install\">\n      <characteristic type=\"" + s.name +
                   "\"><characteristic type=\"Shortcut\"><parm name=\"Source\" value=\"" +
                   s.target +
                   "\" translation=\"install\" /></characteristic></characteristic>\n"
                   "    </characteristic>\n";
        }
        xml += "  </characteristic>\n";
    }
    if (!values.empty()) {
        xml += "  <characteristic type=\"Registry\">\n";
        for (const ProgramValue& v : values) {
            xml += "    <characteristic type=\"" + v.key + "\"><parm name=\"" + v.name +
                   "\" value=\"" + v.text + "\" datatype=\"string\" /></characteristic>\n";
        }
        xml += "  </characteristic>\n";
    }
    return xml + "</wap-provisioningdoc>\n";
}

// A cabinet of that description with an entry for each source (its content names it).
inline void writeProgramCab(const fs::path& to, const std::string& xml,
                            const std::vector<std::string>& sources) {
    std::vector<pocket::package::CabinetFile> entries{{"_setup.xml", xml}};
    for (const std::string& s : sources) {
        entries.push_back({s, "the file " + s});
    }
    auto failed = pocket::package::writeCabinet(to, entries);
    ASSERT_FALSE(failed) << *failed;
}

// Every file under a folder with its content, and the hive's text: what "unchanged" compares.
inline std::string treeOf(const fs::path& root) {
    std::string out;
    std::error_code ec;
    std::vector<std::string> lines;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = fs::relative(it->path(), root).string();
        if (rel.rfind("staging", 0) == 0 || rel == "device.lock") {
            continue;
        }
        lines.push_back(rel +
                        (it->is_regular_file()
                             ? " " + std::to_string(std::hash<std::string>{}(readFile(it->path())))
                             : "/"));
    }
    std::sort(lines.begin(), lines.end());
    for (const auto& l : lines) {
        out += l + "\n";
    }
    return out;
}

} // namespace installtest
