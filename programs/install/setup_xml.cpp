// _setup.xml read with expat into a small element tree (no document type, no entities beyond
// the predefined ones, bounded depth and size), then interpreted characteristic by
// characteristic.
#include "install/setup_xml.h"

#include <expat.h>

#include <charconv>
#include <map>
#include <memory>

#include "registry/text.h"
#include "store/store.h"

namespace pocket::install {

namespace {

constexpr int kMaxDepth = 16;
constexpr size_t kMaxElements = 10000;
constexpr size_t kMaxAppName = 70;

// The names the device keeps for its devices, alone or with an extension ("CON", "nul.txt").
constexpr std::u16string_view kReservedNames[] = {u"CON", u"PRN", u"AUX", u"NUL"};
constexpr std::u16string_view kNumberedReservedNames[] = {u"COM", u"LPT"};

// A program's name is a folder's name and a key's name, and what Remove Programs lists: it must
// name something (not only dots and blanks), not end in a dot or a blank (the device drops those
// and would take it for another name), and not be a name the device reserves.
std::optional<std::string> checkProgramName(std::u16string_view name) {
    if (name.find_first_not_of(u". ") == std::u16string_view::npos) {
        return "names nothing";
    }
    if (name.back() == u'.' || name.back() == u' ') {
        return "ends in a dot or a blank";
    }
    std::u16string_view stem = name.substr(0, name.find(u'.'));
    for (std::u16string_view reserved : kReservedNames) {
        if (registry::equalsNoCase(stem, reserved)) {
            return "is a name the device reserves";
        }
    }
    for (std::u16string_view reserved : kNumberedReservedNames) {
        if (stem.size() == 4 && registry::equalsNoCase(stem.substr(0, 3), reserved) &&
            stem[3] >= u'0' && stem[3] <= u'9') {
            return "is a name the device reserves";
        }
    }
    return std::nullopt;
}

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<std::unique_ptr<Element>> children;
    int line = 0;
    const std::string* attribute(const std::string& key) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? nullptr : &it->second;
    }
};

struct TreeBuilder {
    XML_Parser parser = nullptr;
    std::unique_ptr<Element> root;
    std::vector<Element*> open;
    size_t elements = 0;
    std::optional<SetupError> refused;

    void refuse(std::string message) {
        if (!refused) {
            refused =
                SetupError{static_cast<int>(XML_GetCurrentLineNumber(parser)), std::move(message)};
        }
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* b = static_cast<TreeBuilder*>(data);
    if (b->open.size() >= kMaxDepth) {
        b->refuse("the elements nest deeper than " + std::to_string(kMaxDepth));
        return;
    }
    if (++b->elements > kMaxElements) {
        b->refuse("more than " + std::to_string(kMaxElements) + " elements");
        return;
    }
    auto element = std::make_unique<Element>();
    element->name = name;
    element->line = static_cast<int>(XML_GetCurrentLineNumber(b->parser));
    for (size_t i = 0; attributes[i] != nullptr; i += 2) {
        element->attributes[attributes[i]] = attributes[i + 1];
    }
    Element* raw = element.get();
    if (b->open.empty()) {
        b->root = std::move(element);
    } else {
        b->open.back()->children.push_back(std::move(element));
    }
    b->open.push_back(raw);
}

void XMLCALL endElement(void* data, const XML_Char*) {
    static_cast<TreeBuilder*>(data)->open.pop_back();
}

void XMLCALL startDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<TreeBuilder*>(data)->refuse("a document type declaration is not allowed");
}

void XMLCALL entityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                               const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<TreeBuilder*>(data)->refuse("an entity declaration is not allowed");
}

// Interprets the tree. Each failure names the line of the element it is about.
class Reader {
  public:
    std::variant<SetupDescription, SetupError> read(const Element& root) {
        if (root.name != "wap-provisioningdoc") {
            return SetupError{root.line,
                              "the document is a <" + root.name + ">, not a <wap-provisioningdoc>"};
        }
        const Element* install = nullptr;
        for (const auto& child : root.children) {
            if (child->name != "characteristic") {
                return SetupError{child->line, "<" + child->name + "> is not a characteristic"};
            }
            const std::string* type = child->attribute("type");
            if (type != nullptr && *type == "Install") {
                if (install != nullptr) {
                    return SetupError{child->line, "a second Install characteristic"};
                }
                install = child.get();
            }
        }
        if (install == nullptr) {
            return SetupError{root.line, "there is no Install characteristic"};
        }
        if (auto e = readInstall(*install)) {
            return *e;
        }
        for (const auto& child : root.children) {
            const std::string type = child->attribute("type") ? *child->attribute("type") : "";
            std::optional<SetupError> e;
            if (type == "Install") {
                continue;
            }
            if (type == "FileOperation") {
                e = readFileOperation(*child);
            } else if (type == "Registry") {
                e = readRegistry(*child);
            } else {
                e = SetupError{child->line, "the characteristic \"" + type +
                                                "\" is not one the device installs"};
            }
            if (e) {
                return *e;
            }
        }
        if (auto e = checkCounts(*install)) {
            return *e;
        }
        return out_;
    }

  private:
    SetupDescription out_;
    std::map<std::string, std::pair<std::string, int>> counts_; // NumFiles and the like

    static std::optional<std::u16string> text(const std::string& utf8) {
        return text::utf8ToUtf16(utf8);
    }

    // A value as its translation attribute says: "install" replaces the CE strings and
    // %InstallDir%, "filesystem" (and "install") collapses doubled backslashes.
    std::variant<std::u16string, SetupError> translated(const Element& e,
                                                        const std::string& value) const {
        const std::string* translation = e.attribute("translation");
        auto wide = text(value);
        if (!wide) {
            return SetupError{e.line, "the value \"" + value + "\" is not well-formed UTF-8"};
        }
        if (translation == nullptr) {
            return *wide;
        }
        if (*translation != "install" && *translation != "filesystem") {
            return SetupError{e.line, "the translation \"" + *translation + "\" is unknown"};
        }
        std::u16string s = *wide;
        if (*translation == "install") {
            std::u16string replaced;
            size_t at = 0;
            while (at < s.size()) {
                size_t open = s.find(u'%', at);
                if (open == std::u16string::npos) {
                    replaced += s.substr(at);
                    break;
                }
                size_t close = s.find(u'%', open + 1);
                if (close == std::u16string::npos) {
                    return SetupError{e.line, "an unclosed % in \"" + value + "\""};
                }
                replaced += s.substr(at, open - at);
                std::u16string name = s.substr(open + 1, close - open - 1);
                auto expansion = expand(name);
                if (!expansion) {
                    return SetupError{e.line, "%" + text::utf16ToUtf8(name) +
                                                  "% is not a string the device knows"};
                }
                replaced += *expansion;
                at = close + 1;
            }
            s = replaced;
        }
        std::u16string collapsed;
        for (char16_t c : s) {
            if (!(c == u'\\' && !collapsed.empty() && collapsed.back() == u'\\')) {
                collapsed += c;
            }
        }
        return collapsed;
    }

    std::optional<std::u16string> expand(const std::u16string& name) const {
        static const std::pair<const char16_t*, const char16_t*> kStrings[] = {
            {u"CE1", u"\\Program Files"},
            {u"CE2", u"\\Windows"},
            {u"CE4", u"\\Windows\\StartUp"},
            {u"CE5", u"\\My Documents"},
            {u"CE8", u"\\Program Files\\Games"},
            {u"CE11", u"\\Windows\\Start Menu\\Programs"},
            {u"CE14", u"\\Windows\\Start Menu\\Programs\\Games"},
            {u"CE15", u"\\Windows\\Fonts"},
            {u"CE17", u"\\Windows\\Start Menu"},
        };
        for (const auto& [key, folder] : kStrings) {
            if (name == key) {
                return std::u16string(folder);
            }
        }
        if (name == u"InstallDir" && !out_.installDir.empty()) {
            return out_.installDir;
        }
        if (name == u"AppName" && !out_.appName.empty()) {
            return out_.appName;
        }
        return std::nullopt;
    }

    std::variant<std::u16string, SetupError> devicePath(const Element& e,
                                                        const std::string& value) const {
        auto path = translated(e, value);
        if (auto* bad = std::get_if<SetupError>(&path)) {
            return *bad;
        }
        auto split = store::splitDevicePath(std::get<std::u16string>(path));
        if (auto* bad = std::get_if<store::PathError>(&split)) {
            return SetupError{e.line, bad->message};
        }
        return store::joinDevicePath(std::get<std::vector<std::u16string>>(split));
    }

    // The <parm> children of an element, by name; a child of another kind is an error.
    static std::optional<SetupError> parms(const Element& e, std::vector<const Element*>& out) {
        for (const auto& child : e.children) {
            if (child->name != "parm") {
                return SetupError{child->line, "<" + child->name + "> where a parm belongs"};
            }
            if (child->attribute("name") == nullptr || child->attribute("value") == nullptr) {
                return SetupError{child->line, "a parm without a name or a value"};
            }
            out.push_back(child.get());
        }
        return std::nullopt;
    }

    std::optional<SetupError> readInstall(const Element& install) {
        std::vector<const Element*> list;
        if (auto e = parms(install, list)) {
            return e;
        }
        std::string phase;
        const Element* dirParm = nullptr;
        for (const Element* p : list) {
            const std::string& name = *p->attribute("name");
            const std::string& value = *p->attribute("value");
            if (name == "InstallPhase") {
                phase = value;
            } else if (name == "AppName") {
                auto app = text(value);
                if (!app || app->empty() || app->size() > kMaxAppName) {
                    return SetupError{p->line, "the AppName must be 1 to 70 characters"};
                }
                if (auto bad = store::checkName(*app)) {
                    return SetupError{p->line, "the AppName cannot name a folder: " + bad->message};
                }
                if (auto bad = checkProgramName(*app)) {
                    return SetupError{p->line, "the AppName \"" + value + "\" " + *bad};
                }
                out_.appName = *app;
            } else if (name == "InstallDir") {
                dirParm = p;
            } else if (name == "NoUninstall") {
                out_.noUninstall = value == "1";
            } else if (name == "ProcessorType") {
                uint32_t n = 0;
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
                if (ec != std::errc() || end != value.data() + value.size()) {
                    return SetupError{p->line,
                                      "the ProcessorType \"" + value + "\" is not a number"};
                }
                out_.processorType = n;
            } else if (name.rfind("Num", 0) == 0) {
                counts_[name] = {value, p->line};
            } else {
                return SetupError{p->line, "the Install parm \"" + name + "\" is unknown"};
            }
        }
        if (phase != "install") {
            return SetupError{install.line, "the InstallPhase must be \"install\""};
        }
        if (out_.appName.empty()) {
            return SetupError{install.line, "the Install characteristic names no AppName"};
        }
        if (dirParm == nullptr) {
            return SetupError{install.line, "the Install characteristic names no InstallDir"};
        }
        auto dir = devicePath(*dirParm, *dirParm->attribute("value"));
        if (auto* bad = std::get_if<SetupError>(&dir)) {
            return *bad;
        }
        out_.installDir = std::get<std::u16string>(dir);
        if (out_.installDir == u"\\") {
            return SetupError{dirParm->line, "the InstallDir cannot be the root"};
        }
        return std::nullopt;
    }

    std::optional<SetupError> readFileOperation(const Element& operation) {
        for (const auto& folderElement : operation.children) {
            const std::string* type = folderElement->attribute("type");
            if (folderElement->name != "characteristic" || type == nullptr) {
                return SetupError{folderElement->line, "a folder characteristic without a type"};
            }
            auto folder = devicePath(*folderElement, *type);
            if (auto* bad = std::get_if<SetupError>(&folder)) {
                return *bad;
            }
            const std::u16string& dir = std::get<std::u16string>(folder);
            for (const auto& item : folderElement->children) {
                if (auto e = readFolderItem(dir, *item)) {
                    return e;
                }
            }
        }
        return std::nullopt;
    }

    std::optional<SetupError> readFolderItem(const std::u16string& dir, const Element& item) {
        const std::string* type = item.attribute("type");
        if (item.name != "characteristic" || type == nullptr) {
            return SetupError{item.line, "a file characteristic without a type"};
        }
        if (*type == "MakeDir") {
            out_.folders.push_back(dir);
            return std::nullopt;
        }
        auto name = translated(item, *type);
        if (auto* bad = std::get_if<SetupError>(&name)) {
            return *bad;
        }
        const std::u16string& fileName = std::get<std::u16string>(name);
        if (auto bad = store::checkName(fileName)) {
            return SetupError{item.line, "the file \"" + *type + "\": " + bad->message};
        }
        if (item.children.size() != 1 || item.children[0]->name != "characteristic") {
            return SetupError{item.line, "the file \"" + *type + "\" needs one operation"};
        }
        const Element& op = *item.children[0];
        const std::string opType = op.attribute("type") ? *op.attribute("type") : "";
        std::vector<const Element*> list;
        if (auto e = parms(op, list)) {
            return e;
        }
        if (list.size() != 1 || *list[0]->attribute("name") != "Source") {
            return SetupError{op.line, "the " + opType + " of \"" + *type + "\" needs one Source"};
        }
        if (opType == "Extract") {
            auto source = text(*list[0]->attribute("value"));
            if (!source || source->empty()) {
                return SetupError{list[0]->line, "an Extract without a Source file"};
            }
            out_.files.push_back({dir, fileName, *source});
        } else if (opType == "Shortcut") {
            auto target = devicePath(*list[0], *list[0]->attribute("value"));
            if (auto* bad = std::get_if<SetupError>(&target)) {
                return *bad;
            }
            out_.shortcuts.push_back({dir, fileName, std::get<std::u16string>(target)});
        } else {
            return SetupError{op.line, "the file operation \"" + opType +
                                           "\" is not one the device installs"};
        }
        return std::nullopt;
    }

    std::optional<SetupError> readRegistry(const Element& registry) {
        for (const auto& keyElement : registry.children) {
            const std::string* type = keyElement->attribute("type");
            if (keyElement->name != "characteristic" || type == nullptr) {
                return SetupError{keyElement->line, "a registry key characteristic without a type"};
            }
            auto key = translated(*keyElement, *type);
            if (auto* bad = std::get_if<SetupError>(&key)) {
                return *bad;
            }
            const std::u16string& keyPath = std::get<std::u16string>(key);
            if (auto e = checkKey(*keyElement, keyPath)) {
                return e;
            }
            std::vector<const Element*> list;
            if (auto e = parms(*keyElement, list)) {
                return e;
            }
            for (const Element* p : list) {
                if (auto e = readValue(keyPath, *p)) {
                    return e;
                }
            }
        }
        return std::nullopt;
    }

    static std::optional<SetupError> checkKey(const Element& e, const std::u16string& key) {
        static const char16_t* kRoots[] = {u"HKLM\\",
                                           u"HKCU\\",
                                           u"HKCR\\",
                                           u"HKEY_LOCAL_MACHINE\\",
                                           u"HKEY_CURRENT_USER\\",
                                           u"HKEY_CLASSES_ROOT\\"};
        bool rooted = false;
        for (const char16_t* root : kRoots) {
            std::u16string_view r(root);
            if (key.size() > r.size() && registry::equalsNoCase(key.substr(0, r.size()), r)) {
                rooted = true;
            }
        }
        if (!rooted || key.find(u"\\\\") != std::u16string::npos || key.back() == u'\\') {
            return SetupError{e.line, "\"" + text::utf16ToUtf8(key) +
                                          "\" is not a registry key under a root key"};
        }
        for (char16_t c : key) {
            if (registry::isControl(c)) {
                return SetupError{e.line, "a registry key name holds a control character"};
            }
        }
        return std::nullopt;
    }

    std::optional<SetupError> readValue(const std::u16string& key, const Element& p) {
        auto name = text(*p.attribute("name"));
        if (!name) {
            return SetupError{p.line, "a registry value name that is not well-formed UTF-8"};
        }
        const std::string* datatype = p.attribute("datatype");
        std::string kind = datatype != nullptr ? *datatype : "string";
        SetupRegistryValue value;
        value.key = key;
        value.name = *name;
        if (kind == "string") {
            auto v = translated(p, *p.attribute("value"));
            if (auto* bad = std::get_if<SetupError>(&v)) {
                return *bad;
            }
            value.text = std::get<std::u16string>(v);
        } else if (kind == "integer" || kind == "boolean") {
            const std::string& v = *p.attribute("value");
            int32_t n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || v.empty() ||
                (kind == "boolean" && n != 0 && n != 1)) {
                return SetupError{p.line, "the " + kind + " \"" + v + "\" is out of its range"};
            }
            value.isNumber = true;
            value.number = static_cast<uint32_t>(n);
        } else {
            return SetupError{p.line,
                              "the datatype \"" + kind + "\" is not one the device installs"};
        }
        out_.registry.push_back(std::move(value));
        return std::nullopt;
    }

    std::optional<SetupError> checkCounts(const Element& install) const {
        const std::pair<const char*, size_t> actual[] = {
            {"NumDirs", out_.folders.size()},
            {"NumFiles", out_.files.size()},
            {"NumShortcuts", out_.shortcuts.size()},
            {"NumRegVals", out_.registry.size()},
        };
        for (const auto& [name, line] : counts_) {
            bool known = name == "NumRegKeys";
            for (const auto& [countName, count] : actual) {
                if (name == countName) {
                    known = true;
                    if (line.first != std::to_string(count)) {
                        return SetupError{line.second, name + " says " + line.first +
                                                           ", the description has " +
                                                           std::to_string(count)};
                    }
                }
            }
            if (!known) {
                return SetupError{line.second, "the Install parm \"" + name + "\" is unknown"};
            }
        }
        (void)install;
        return std::nullopt;
    }
};

} // namespace

std::string SetupError::describe() const {
    return line > 0 ? "_setup.xml:" + std::to_string(line) + ": " + message
                    : "_setup.xml: " + message;
}

std::variant<SetupDescription, SetupError> parseSetupXml(std::string_view bytes) {
    if (bytes.size() > kMaxSetupXml) {
        return SetupError{0, "the description is larger than 1 MiB"};
    }
    TreeBuilder builder;
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                        XML_ParserFree);
    if (!parser) {
        return SetupError{0, "the XML reader cannot start"};
    }
    builder.parser = parser.get();
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetStartDoctypeDeclHandler(parser.get(), startDoctype);
    XML_SetEntityDeclHandler(parser.get(), entityDeclaration);
    XML_Status status =
        XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    if (builder.refused) {
        return *builder.refused;
    }
    if (status != XML_STATUS_OK) {
        return SetupError{static_cast<int>(XML_GetCurrentLineNumber(parser.get())),
                          std::string("not well-formed XML: ") +
                              XML_ErrorString(XML_GetErrorCode(parser.get()))};
    }
    if (!builder.root) {
        return SetupError{0, "the description is empty"};
    }
    return Reader().read(*builder.root);
}

} // namespace pocket::install
