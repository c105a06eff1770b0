// Writes the fuzz targets' seed inputs, each made by the program's own
// writers, into OUT/<target>/: bq_fuzz_seeds OUT.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "files/layered.h"
#include "files/markdown.h"
#include "files/notefile.h"
#include "files/opml.h"
#include "files/recovery.h"
#include "fuzz/fuzzinput.h"
#include "model/document.h"
#include "model/iconini.h"
#include "model/inifile.h"
#include "model/setting.h"
#include "model/settingstream.h"
#include "outline/branchtext.h"
#include "settings/shortcut.h"
#include "window/commandtable.h"

namespace {

using namespace bq;
namespace fs = std::filesystem;

// Adds a memo under `parent` with the given caption and one text line for each entry of `lines`;
// the caption and every line pass through sj first.
TreeNode* memo(TreeView& tv, TreeNode* parent, std::string_view caption, std::vector<std::string_view> lines = {}) {
    TreeNode* n = newMemo(tv.AddChild(parent, sj(caption)));
    for (std::string_view line : lines) n->data()->FText.push_back(sj(line));
    return n;
}

// Two notes with nested memos, Japanese text, an icon, a selected and an
// expanded memo, an empty line and one link to a file.
void sample(Document& doc, bool withLink) {
    int tabcount = 0;
    doc.setTitle(0, sj("メモ"));
    TreeView& a = doc.note(0).tree;
    TreeNode* top = memo(a, nullptr, "はじめに", {"一行目", "", "三行目 ~ wave"});
    TreeNode* child = memo(a, top, "子メモ", {"text"});
    // Image index 5 gives the seed its one memo with an icon.
    child->setImageIndex(5);
    memo(a, child, "孫", {});
    top->data()->Fexpand = 1;
    TreeNode* second = memo(a, nullptr, "二つ目", {".period line", "\t tab"});
    // Only with `withLink` does a memo get FFile "a.txt"; notefile_fuzz resolves that path through
    // its linkedFiles callback, and BuildNoteFile-based saves treat this memo's text as the linked
    // file's content.
    if (withLink) memo(a, second, "link", {})->data()->FFile = "a.txt";
    // With `child` selected and note 1 made active below, the written file carries a selection and
    // an active note other than the first.
    a.Select(child);
    Note& n = doc.addNote(sj("二冊目"), tabcount);
    memo(n.tree, nullptr, "other", {"x"});
    doc.setActive(1);
}

// Creating the folder on each call means no target directory has to exist beforehand. Binary mode
// keeps CR LF bytes exactly as given, and a failed open or write throws, which main turns into
// exit code 1.
void write(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder, is accepted; anything else exits with code 2.
    if (argc != 2) {
        std::cerr << "usage: bq_fuzz_seeds OUT\n";
        return 2;
    }
    const fs::path out = argv[1];
    try {
        // The note file: option byte, file, linked files.
        {
            Document doc;
            sample(doc, false);
            // The first byte is the load options notefile_fuzz reads. 0 leaves every bit clear:
            // selection and expansion applied, linked files read, no add mode.
            write(out / "notefile_fuzz", "plain", std::string(1, '\0') + BuildNoteFile(doc));
            // 0x07 sets bits 1, 2 and 4: no selection, no expansion, and add mode.
            write(out / "notefile_fuzz", "add-no-select", std::string(1, '\x07') + BuildNoteFile(doc));
            Document linked;
            sample(linked, true);
            // The note file and two linked contents are joined by kPartSeparator. notefile_fuzz
            // hashes "a.txt" modulo 4, mapping it to one of these two contents, or to a missing or
            // an unreadable file.
            write(out / "notefile_fuzz", "linked",
                  std::string(1, '\0') + fuzz::joinParts({BuildNoteFile(linked), sj("リンク先\r\n二行目\r\n"), "b\n"}));
            // 0x18 sets bits 8 and 16: linked files are not read and unread links are kept, so no
            // linked contents follow.
            write(out / "notefile_fuzz", "links-kept", std::string(1, '\x18') + BuildNoteFile(linked));
        }
        // Layered text: several notes (titles as root lines) and one note.
        {
            Document doc;
            sample(doc, true);
            write(out / "layered_fuzz", "notes", layered::exclass(doc));
            // Deleting the second note leaves one, giving the single-note form of the export.
            doc.deleteNote(1);
            write(out / "layered_fuzz", "one-note", layered::exclass(doc));
        }
        // OPML and Markdown: the program's own, and what other programs write.
        {
            Document doc;
            sample(doc, false);
            write(out / "opml_fuzz", "notes.opml", opml::write(doc, "sample"));
            write(out / "markdown_fuzz", "notes.md", markdown::write(doc));
            // Hand-written input in the shape other programs produce, beside the program's own
            // output above.
            write(out / "opml_fuzz", "foreign.opml",
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE opml [<!ENTITY e \"x\">]>\n"
                  "<opml version=\"1.0\"><head><title>t</title></head><body>\n"
                  "<outline title=\"a\" type=\"rss\"><outline text=\"b &amp; &#233;\"><note>n\n<![CDATA[<c>]]></note>"
                  "</outline></outline></body></opml>\n");
            write(out / "markdown_fuzz", "foreign.md",
                  "intro\n\n# T\n\n### skip\n\n1. one\n   * two\n\n     text\n\n> quote\n\n```c\ncode\n```\n"
                  "Setext\n---\n\n- <!---->\n\n  under\n");
        }
        // Branch text: choice byte, clipboard bytes.
        {
            Document doc;
            sample(doc, false);
            const TreeNode* top = doc.note(0).tree.GetFirstNode();
            // branchtext_fuzz takes choice % 3 as the command and (choice / 3) % 3 as the answer.
            // So 0, 1 and 2 give AtEnd, NewMemo and Child with Yes, 4 gives NewMemo with No, and 8
            // gives Child with Cancel.
            for (char choice : {0, 1, 2, 4, 8})
                write(out / "branchtext_fuzz", "tree-" + std::to_string(int(choice)),
                      std::string(1, choice) + branch::treeCopyText(*top));
            // Choice 1 pastes this single-memo copy as NewMemo with Yes.
            write(out / "branchtext_fuzz", "single", std::string(1, '\x01') + branch::copyText(*top));
            // Text that is not a copied branch; choice 2 pastes it as Child with Yes.
            write(out / "branchtext_fuzz", "plain", std::string(1, '\x02') + sj("ただの\r\nテキスト\n"));
        }
        // outline.dat: the defaults and a used record.
        {
            TSetting s;
            // Defaults come first, so the "used" record differs from them only in the fields set
            // below.
            s.DefaulfConf();
            write(out / "settingstream_fuzz", "defaults", writeSettingStream(s));
            s.lastfile = "/home/u/メモ.bqn";
            s.tooldock = {"vtfilet", "0", "0", "TBDock1", "vtmemot", "120", "0", "TBDock1"};
            s.windowLL = -20;
            write(out / "settingstream_fuzz", "used", writeSettingStream(s));
        }
        // icon.ini and key.ini.
        {
            IniFile icons;
            writeIconIni(icons, allIconsVisible());
            write(out / "ini_fuzz", "icon.ini", icons.toText());
            IconVisibility some = allIconsVisible();
            some.memoToolbar = false;
            some.items["addup"] = false;
            IniFile hidden;
            writeIconIni(hidden, some);
            write(out / "ini_fuzz", "icon-hidden.ini", hidden.toText());
            write(out / "ini_fuzz", "key.ini", defaultKeyIni());
            // The path keeps leading and trailing spaces, so ini_fuzz's check that infoText and
            // parseInfo give back the same Info has to carry them.
            recovery::Info info{" /home/u/メモ 100%.bqn ", TFileTypes::fLayer, "2024/01/02 03:04:05"};
            write(out / "ini_fuzz", "recovery.ini", recovery::infoText(info));
        }
        write(out / "catalogue_fuzz", "icon.dat", buildIconDat());
        // Shortcut texts: value bytes, then a text.
        for (const char* text : {"Ctrl+S", "Shift+Ctrl+F5", "Alt+Left", "^PgDn", "Ins", "Shift+Ctrl+Enter", "F8"}) {
            // The value is split into its low byte, the key code, and its high byte, the modifier
            // bits. These are the two bytes shortcut_fuzz reads before the text, and each seed
            // file is named by its text.
            const ShortCut v = TextToShortCut(text);
            write(out / "shortcut_fuzz", text,
                  std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)} + ShortCutToText(v));
        }
        write(out / "cp932_fuzz", "text", sj("日本語のテキスト、半角ｶﾅ、～①\r\n二行目\rthree\n"));
        write(out / "cp932_fuzz", "raw", std::string("\x81\x7f\xa0\xfd\x82", 5));
        write(out / "unicode_fuzz", "text", std::string(1, '\0') + "café ©😀 絵文字\r\n二行目\n");
        write(out / "unicode_fuzz", "bytes", std::string(1, '\1') + sj("日本語\r\n") + "\x80\xff\xc3");
    } catch (const std::exception& e) {
        // Any exception from a writer or from write ends the run with a message and exit code 1.
        std::cerr << "bq_fuzz_seeds: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
