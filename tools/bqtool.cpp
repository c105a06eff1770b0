// bqtool: command-line access to the program's files, for checking and
// repairing them without the user interface.
//
// Each verb is one row of kVerbs: the words that name it, its arguments,
// one line of help and the function that runs it.

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/layered.h"
#include "files/markdown.h"
#include "files/notefile.h"
#include "files/opml.h"
#include "model/cp932.h"
#include "model/document.h"
#include "model/fileio.h"
#include "model/firststart.h"
#include "model/iconini.h"
#include "model/messages.h"
#include "model/setting.h"
#include "model/settingstream.h"
#include "model/syspath.h"
#include "window/commandtable.h"

namespace {

using Args = std::span<const std::string>;

// Exit codes: 0 done, 1 the file or the job failed, 2 the command line is wrong.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int settingsDump(Args args) {
    const std::string& path = args[0];
    const bq::FileReadResult file = bq::readWholeFile(path);
    if (!file.ok) {
        std::cerr << "bqtool: " << file.error << '\n';
        return kExitFailed;
    }
    bq::TSetting setting;
    const bq::SettingStreamResult result = bq::readSettingStream(file.bytes, setting);
    for (std::size_t index : result.readOrder) {
        const bq::SettingProperty& property = bq::kSettingProperties[index];
        // The record holds CP932, and paths as the file system's bytes; the
        // terminal wants UTF-8.
        const std::string value = bq::settingValueText(setting, property);
        std::cout << bq::settingStreamName(property) << '='
                  << (property.systemText ? bq::syspath::forDisplay(value) : bq::cp932::toUtf8(value)) << '\n';
    }
    std::cout.flush();
    for (const auto& problem : result.problems)
        std::cerr << "bqtool: " << path << ": " << bq::describeProblem(problem) << '\n';
    return result.clean() ? 0 : kExitFailed;
}

// The editor path and the temporary folder depend on the machine the
// program runs on; they are left empty here (and so left out of the file),
// and the program fills them in at start-up.
int settingsDefaults(Args args) {
    bq::TSetting setting;
    setting.DefaulfConf();
    const bq::FileWriteResult written = bq::writeFileAtomic(args[0], bq::writeSettingStream(setting));
    if (!written.ok) {
        std::cerr << "bqtool: " << written.error << '\n';
        return kExitFailed;
    }
    return 0;
}

// The "opt/default/" folder shipped beside the program: every new user's
// settings folder is seeded from it. Written from the code at build time so
// the shipped files can never disagree with the program.
int seedFolder(Args args) {
    const std::string folder = args[0].empty() || args[0].back() == '/' ? args[0] : args[0] + "/";
    if (!bq::dirExists(folder)) {
        std::cerr << "bqtool: no such folder: " << folder << '\n';
        return kExitFailed;
    }
    const bq::TSetting setting = bq::firstStartSettings();
    bq::IniFile icons;
    bq::writeIconIni(icons, bq::allIconsVisible());
    const std::pair<std::string, std::string> files[] = {
        {"outline.dat", bq::writeSettingStream(setting)},
        {"icon.ini", icons.toText()},
        {"key.ini", bq::defaultKeyIni()},
        {"icon.dat", bq::buildIconDat()},
    };
    for (const auto& [name, bytes] : files) {
        const bq::FileWriteResult written = bq::writeFileAtomic(folder + name, bytes);
        if (!written.ok) {
            std::cerr << "bqtool: " << written.error << '\n';
            return kExitFailed;
        }
    }
    return 0;
}

int catalogue(Args args) {
    const bq::FileWriteResult written = bq::writeFileAtomic(args[0], bq::buildIconDat());
    if (!written.ok) {
        std::cerr << "bqtool: " << written.error << '\n';
        return kExitFailed;
    }
    return 0;
}

// Reads a note file as the program does, saying on standard error why it
// could not or what was wrong in it. Linked files are read. Returns the
// exit code so far: 0, or kExitFailed when there were problems; -1 when
// the file could not be read at all.
int readNoteFile(const std::string& path, bq::Document& doc) {
    int tabcount = 0;
    const bq::LoadResult loaded = bq::LoadTreeviewFromFile(doc, tabcount, nullptr, path, "");
    if (!loaded.ok()) {
        std::cerr << "bqtool: " << path << ": "
                  << (loaded.status == bq::LoadStatus::ReadError ? loaded.error : "not a readable note file") << '\n';
        return -1;
    }
    for (const auto& problem : loaded.problems)
        std::cerr << "bqtool: " << path << ":" << problem.line << ": " << problem.message << '\n';
    return loaded.problems.empty() ? 0 : kExitFailed;
}

// Reads a note file as the program does and writes it back, so a file can
// be checked against what the program would save. Linked files are read but
// never written.
int noteRoundtrip(Args args) {
    bq::Document doc;
    const int read = readNoteFile(args[0], doc);
    if (read < 0) return kExitFailed;
    const bq::FileWriteResult written = bq::WriteNoteFile(doc, args[1]);
    if (!written.ok) {
        std::cerr << "bqtool: " << written.error << '\n';
        return kExitFailed;
    }
    return read;
}

// The text encoding --encoding names: Shift_JIS unless it says UTF-8.
bq::TextEncoding gEncoding = bq::TextEncoding::Cp932;

bool parseEncoding(std::string_view name, bq::TextEncoding& out) {
    std::string folded;
    for (char c : name)
        if (c != '-' && c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (folded == "utf8") {
        out = bq::TextEncoding::Utf8;
        return true;
    }
    if (folded == "shiftjis" || folded == "sjis" || folded == "cp932") {
        out = bq::TextEncoding::Cp932;
        return true;
    }
    return false;
}

// Characters an export or import turned into '?', and what could not hold
// them (the encoding --encoding names, unless given).
void reportLost(const std::vector<char32_t>& lost, const char* heldBy = nullptr) {
    if (lost.empty()) return;
    std::string shown;
    for (char32_t c : lost) shown += bq::utf8Codec().fromUtf32(std::u32string(1, c));
    std::cerr << "bqtool: written as '?', not held by " << (heldBy ? heldBy : bq::codecFor(gEncoding).name()) << ": "
              << shown << '\n';
}

// A note file read as the program reads it (linked files too, so their
// text is exported) and handed to `write`, which says what it lost.
int exportNoteFile(Args args, const char* heldBy,
                   const std::function<bq::FileWriteResult(const bq::Document&, std::vector<char32_t>*)>& write) {
    bq::Document doc;
    const int read = readNoteFile(args[0], doc);
    if (read < 0) return kExitFailed;
    std::vector<char32_t> lost;
    const bq::FileWriteResult written = write(doc, &lost);
    if (!written.ok) {
        std::cerr << "bqtool: " << written.error << '\n';
        return kExitFailed;
    }
    reportLost(lost, heldBy);
    return read;
}

// An imported document written as a note file, as a save would write it.
int writeImported(const bq::Document& doc, const std::string& path) {
    const bq::FileWriteResult written = bq::writeFileAtomic(path, bq::BuildNoteFile(doc));
    if (!written.ok) {
        std::cerr << "bqtool: " << written.error << '\n';
        return kExitFailed;
    }
    return 0;
}

// A note file as layered text, as "階層付きテキストで保存" writes it, in
// Shift_JIS or as --encoding says.
int exportLayered(Args args) {
    return exportNoteFile(args, nullptr, [&](const bq::Document& doc, std::vector<char32_t>* lost) {
        return bq::layered::exclassToFile(doc, args[1], gEncoding, lost);
    });
}

// Layered text as a note file of one note, as "階層付きテキストを開く" followed
// by a save would make it.
int importLayered(Args args) {
    bq::Document doc;
    doc.setEncoding(gEncoding);
    const bq::layered::ImportResult imported = bq::layered::inclassFromFile(doc, nullptr, args[0]);
    if (!imported.ok()) {
        std::cerr << "bqtool: " << args[0] << ": "
                  << (imported.status == bq::layered::ImportStatus::ReadError
                          ? imported.message + ": " + imported.detail
                          : std::string(bq::msg::kNotLayeredText))
                  << '\n';
        return kExitFailed;
    }
    reportLost(imported.unmappable);
    return writeImported(doc, args[1]);
}

// The name of a file without its folder and extension: an OPML file's title.
std::string baseTitle(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// A note file as OPML or Markdown, as "OPMLで保存" and "Markdownで保存" write
// it.
int exportOpml(Args args) {
    return exportNoteFile(args, "OPML", [&](const bq::Document& doc, std::vector<char32_t>* lost) {
        return bq::opml::writeToFile(doc, args[1], baseTitle(args[0]), lost);
    });
}

int exportMarkdown(Args args) {
    return exportNoteFile(args, "Markdown", [&](const bq::Document& doc, std::vector<char32_t>* lost) {
        return bq::markdown::writeToFile(doc, args[1], lost);
    });
}

// OPML or Markdown as a note file, as "OPMLを開く" followed by a save would
// make it.
int importOutline(Args args, bool opml) {
    bq::Document doc;
    doc.setEncoding(gEncoding);
    int tabcount = 0;
    const bq::interchange::ImportResult imported =
        opml ? bq::opml::readFile(doc, tabcount, args[0]) : bq::markdown::readFile(doc, tabcount, args[0]);
    if (!imported.ok()) {
        std::cerr << "bqtool: " << args[0] << ": " << imported.message
                  << (imported.detail.empty() ? "" : ": " + imported.detail) << '\n';
        return kExitFailed;
    }
    reportLost(imported.unmappable);
    return writeImported(doc, args[1]);
}

int importOpml(Args args) { return importOutline(args, true); }
int importMarkdown(Args args) { return importOutline(args, false); }

// A note file as the program reads it, without touching any other file:
// linked files are neither read nor written.
struct NoteFileView {
    bq::Document doc;
    bq::LoadResult result;
};

bool readNoteFileView(const std::string& path, NoteFileView& view) {
    int tabcount = 0;
    bq::LoadOptions options;
    options.readLinkedFiles = false;
    options.keepUnreadLinks = true;
    view.result = bq::LoadTreeviewFromFile(view.doc, tabcount, nullptr, path, "", options);
    if (view.result.ok()) return true;
    std::cerr << "bqtool: " << path << ": "
              << (view.result.status == bq::LoadStatus::ReadError ? view.result.error
                                                                  : bq::refusalMessage(view.result.status))
              << '\n';
    return false;
}

void printProblems(const std::string& path, const bq::LoadResult& result) {
    for (const auto& problem : result.problems)
        std::cerr << "bqtool: " << path << ":" << problem.line << ": " << problem.message << '\n';
}

// One memo a line, so that a control byte in a caption or path cannot
// break the line or the columns: backslash and bytes below 0x20 escaped.
std::string oneLine(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (b < 0x20 || b == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int noteDump(Args args) {
    NoteFileView view;
    if (!readNoteFileView(args[0], view)) return kExitFailed;
    for (int i = 0; i < view.doc.noteCount(); ++i) {
        const bq::TreeView& tree = view.doc.note(i).tree;
        for (const bq::TreeNode* n = tree.GetFirstNode(); n; n = n->getNext()) {
            const bq::TNodeText* d = n->data();
            std::string flags;
            if (tree.Selected() == n) flags += "selected";
            if (d && d->Fexpand != 0) flags += flags.empty() ? "expanded" : ",expanded";
            std::cout << i << '\t' << n->level() << '\t' << oneLine(view.doc.codec().toUtf8(n->text())) << '\t'
                      << n->imageIndex() << '\t' << (flags.empty() ? "-" : flags) << '\t' << (d ? d->FText.size() : 0)
                      << '\t' << oneLine(d ? d->FFile : std::string()) << '\n';
        }
    }
    std::cout.flush();
    printProblems(args[0], view.result);
    return view.result.problems.empty() ? 0 : kExitFailed;
}

int noteCheck(Args args) {
    NoteFileView view;
    if (!readNoteFileView(args[0], view)) return kExitFailed;
    printProblems(args[0], view.result);
    return view.result.problems.empty() ? 0 : kExitFailed;
}

struct Verb {
    std::vector<std::string_view> words;
    std::vector<std::string_view> arguments;
    std::string_view help;
    int (*run)(Args);
};

const std::vector<Verb> kVerbs = {
    {{"settings", "dump"},
     {"FILE"},
     "print every property of an outline.dat file as name=value, in file order",
     settingsDump},
    {{"settings", "defaults"}, {"OUT"}, "write the built-in default settings as an outline.dat file", settingsDefaults},
    {{"roundtrip"},
     {"FILE", "OUT"},
     "read a note file as the program does and write it to OUT as the program would save it",
     noteRoundtrip},
    {{"dump"},
     {"FILE"},
     "print every memo of a note file, one a line: note, level, caption, icon, flags, line count, link",
     noteDump},
    {{"check"},
     {"FILE"},
     "read a note file as the program does; exit 0 when it is sound, 1 with its problems and their lines",
     noteCheck},
    {{"export-layered"},
     {"IN.bqn", "OUT.txt"},
     "write a note file as layered text (--encoding Shift_JIS, the default, or UTF-8)",
     exportLayered},
    {{"import-layered"},
     {"IN.txt", "OUT.bqn"},
     "read layered text (Shift_JIS, or UTF-8 told from its bytes) into one note and write it as a note file "
     "(--encoding Shift_JIS, the default, or UTF-8)",
     importLayered},
    {{"export-opml"}, {"IN.bqn", "OUT.opml"}, "write a note file as OPML 2.0 (UTF-8)", exportOpml},
    {{"import-opml"},
     {"IN.opml", "OUT.bqn"},
     "read OPML into a document and write it as a note file (--encoding Shift_JIS, the default, or UTF-8)",
     importOpml},
    {{"export-md"}, {"IN.bqn", "OUT.md"}, "write a note file as Markdown (CommonMark, UTF-8)", exportMarkdown},
    {{"import-md"},
     {"IN.md", "OUT.bqn"},
     "read Markdown into a document and write it as a note file (--encoding Shift_JIS, the default, or UTF-8)",
     importMarkdown},
    {{"catalogue"}, {"OUT"}, "write the command catalogue (icon.dat)", catalogue},
    {{"seed"},
     {"FOLDER"},
     "write the default settings folder: outline.dat, icon.ini, key.ini and icon.dat",
     seedFolder},
};

std::string usageLine(const Verb& verb) {
    std::string line = "bqtool";
    for (auto word : verb.words) line += " " + std::string(word);
    for (auto argument : verb.arguments) line += " " + std::string(argument);
    return line;
}

void printHelp(std::ostream& out) {
    std::vector<std::pair<std::string, std::string_view>> rows;
    for (const Verb& verb : kVerbs) rows.emplace_back(usageLine(verb), verb.help);
    rows.emplace_back("bqtool --help", "show this help");
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    out << "usage: bqtool VERB [ARGUMENTS]\n\nverbs:\n";
    for (const auto& [line, help] : rows)
        out << "  " << line << std::string(width - line.size() + 2, ' ') << help << '\n';
}

bool startsWith(Args args, const std::vector<std::string_view>& words) {
    if (args.size() < words.size()) return false;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (args[i] != words[i]) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> all(argv + 1, argv + argc);
    for (std::size_t i = 0; i < all.size();) {
        std::string_view value;
        std::size_t taken = 0;
        if (all[i] == "--encoding" && i + 1 < all.size()) {
            value = all[i + 1];
            taken = 2;
        } else if (all[i].starts_with("--encoding=")) {
            value = std::string_view(all[i]).substr(11);
            taken = 1;
        }
        if (taken == 0) {
            ++i;
            continue;
        }
        if (!parseEncoding(value, gEncoding)) {
            std::cerr << "bqtool: unknown encoding: " << value << " (Shift_JIS or UTF-8)\n";
            return kExitUsage;
        }
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(i + taken));
    }
    const Args args(all);
    if (args.empty()) {
        printHelp(std::cerr);
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(std::cout);
        return 0;
    }
    for (const Verb& verb : kVerbs) {
        if (!startsWith(args, verb.words)) continue;
        const Args rest = args.subspan(verb.words.size());
        if (rest.size() != verb.arguments.size()) {
            std::cerr << "usage: " << usageLine(verb) << '\n';
            return kExitUsage;
        }
        return verb.run(rest);
    }
    std::string given;
    for (const auto& word : args) given += (given.empty() ? "" : " ") + word;
    std::cerr << "bqtool: unknown verb: " << given << "\n(bqtool --help lists the verbs)\n";
    return kExitUsage;
}
