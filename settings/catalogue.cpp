/*
 * Turns the catalogue's bytes into the two lists the settings dialog shows. readRecords cuts the
 * CP932 lines into six-line records, skipping or stopping on bad input. buildChooser places the
 * kept records in a TreeView and flattens it back into a pre-order list with parent indices.
 * buildToolbar lists every record that carries a toolbar picture under its category. Both builders
 * read the same record vector, and buildChooser's map points into it, so the vector must stay
 * unchanged while they run.
 */
#include "settings/catalogue.h"

#include <charconv>
#include <unordered_map>

#include "model/cp932.h"
#include "model/document.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "model/tree.h"

namespace bq::catalogue {

namespace {

constexpr std::size_t kRecordLines = 6;

// Every byte up to and including the space counts as blank, so the CR of a CR LF ending and any
// control byte go. CP932 bytes are all above the space, so no double-byte character is cut.
std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// from_chars takes no leading '+', so one is dropped first. The whole trimmed text must be the
// number: " +12 " gives 12, while "12a", "+" and an empty line fail.
bool number(std::string_view s, int& value) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

struct Record {
    std::string name;
    int level = 0;
    TNodeSet set;
    int image = 0;
};

// Reads the records up to the end or the stop; tells whether it stopped.
bool readRecords(const std::vector<std::string>& lines, std::vector<Record>& records, std::vector<Problem>& problems) {
    // Records start every six lines from the first, so one line out of step shifts every later
    // record. A blank first line skips its whole block of six, not only that line.
    for (std::size_t r = 0; r < lines.size(); r += kRecordLines) {
        const std::string_view head = trim(lines[r]);
        const int line = static_cast<int>(r) + 1;
        if (head.empty()) continue;
        // Returning true here is the only way the toolbar is dropped. An incomplete record below
        // only breaks the loop, so the toolbar is still built.
        if (head.front() != '.') {
            problems.push_back({line, msg::kCatalogueNoPeriod});
            return true;
        }
        if (r + kRecordLines > lines.size()) {
            problems.push_back({line, msg::kCatalogueIncomplete});
            break;
        }
        Record rec;
        // Counts the leading periods: "..Open" gives periods 2, level 1 and name "Open". A line of
        // periods only gives npos, which is clamped to the length, so the name is empty.
        const std::size_t periods = head.find_first_not_of('.');
        rec.level = static_cast<int>(std::min(periods, head.size())) - 1;
        rec.name = std::string(head.substr(std::min(periods, head.size())));
        rec.set.Fmenu = std::string(trim(lines[r + 2]));
        rec.set.Ftool = std::string(trim(lines[r + 3]));
        // The hint keeps its surrounding blanks, unlike the other text lines.
        rec.set.Fhint = lines[r + 5];
        // A bad number is reported on its own line (one or four after the record's first) and
        // drops only this record; reading goes on.
        if (!number(lines[r + 1], rec.set.Fkey)) {
            problems.push_back({line + 1, msg::kCatalogueNotNumber});
            continue;
        }
        if (!number(lines[r + 4], rec.image)) {
            problems.push_back({line + 4, msg::kCatalogueNotNumber});
            continue;
        }
        records.push_back(std::move(rec));
    }
    return false;
}

// Places the records as the chooser does, in a tree that keeps pre-order
// positions, and lists the result in pre-order.
std::vector<ChooserItem> buildChooser(const std::vector<Record>& records) {
    TreeView tree;
    // Lets the walk below find each node's record. The pointers point into records.
    std::unordered_map<const TreeNode*, const Record*> recordOf;
    std::vector<int> lastAt;  // per level: pre-order position of the last item made there
    auto positionAt = [&](int level) {
        return static_cast<std::size_t>(level) < lastAt.size() ? lastAt[static_cast<std::size_t>(level)] : 0;
    };
    int lo = 0;
    for (const Record& rec : records) {
        TreeNode* made = nullptr;
        if (rec.level == 0) {
            made = tree.Add(nullptr, rec.name);
        } else if (rec.set.Fkey == 0) {
            // Left out without a trace: were it to count as the level before,
            // the command after a category's first, unbindable, command would
            // go after the last command of the category before.
            continue;
        } else {
            // The anchor is the last item made at the shallower of this level and lo. Tracing
            // ".File", "..Open", "..Save": Open has lo 0, so its anchor is File and it becomes
            // File's child. Save has lo 1, so its anchor is Open and it is added at Open.
            TreeNode* anchor = tree.itemOrNull(positionAt(rec.level < lo ? rec.level : lo));
            if (!anchor)
                made = tree.Add(nullptr, rec.name);
            else if (rec.level > lo)
                made = tree.AddChild(anchor, rec.name);
            else
                made = tree.Add(anchor, rec.name);
        }
        // Growing with zeros makes an unseen level mean position 0, just as positionAt does.
        if (lastAt.size() <= static_cast<std::size_t>(rec.level))
            lastAt.resize(static_cast<std::size_t>(rec.level) + 1, 0);
        lastAt[static_cast<std::size_t>(rec.level)] = made->absoluteIndex();
        recordOf[made] = &rec;
        // lo moves only for records actually placed; the continue above skips this line.
        lo = rec.level;
    }

    std::vector<ChooserItem> items;
    std::vector<int> itemAtLevel;  // the latest item listed at each tree level
    // In pre-order the latest item listed one level up is the node's parent, which gives
    // item.parent as a list index. item.level comes from the tree, not the file, so a command
    // placed as a root gets level 0.
    walkTree<const TreeNode>(tree, [&](const TreeNode* node, int level) {
        const Record& rec = *recordOf.at(node);
        ChooserItem item;
        item.name = rec.name;
        item.level = level;
        item.parent = level > 0 ? itemAtLevel[static_cast<std::size_t>(level) - 1] : -1;
        item.imageIndex = rec.set.Fmenu.empty() ? -1 : rec.image;
        item.selectedIndex = rec.image;
        item.data = rec.set;
        if (itemAtLevel.size() <= static_cast<std::size_t>(level))
            itemAtLevel.resize(static_cast<std::size_t>(level) + 1);
        itemAtLevel[static_cast<std::size_t>(level)] = static_cast<int>(items.size());
        items.push_back(std::move(item));
        return true;
    });
    return items;
}

std::vector<ToolbarRow> buildToolbar(const std::vector<Record>& records) {
    std::vector<ToolbarRow> rows;
    // Commands before the first category record fall under firstCategory.
    std::string category = firstCategory();
    for (const Record& rec : records) {
        if (rec.level == 0) category = rec.name;
        // Level and Fkey do not matter here. Categories, and commands left out of the chooser,
        // still become rows when their picture is neither 0 nor 32.
        if (rec.image == 0 || rec.image == 32) continue;
        rows.push_back({rec.name, category, rec.set.Fmenu, rec.set.Ftool, rec.set.Fhint, rec.image});
    }
    return rows;
}

}  // namespace

std::string firstCategory() { return sj("ファイル"); }

CommandCatalogue readCommandCatalogue(std::string_view bytes) {
    CommandCatalogue out;
    std::vector<Record> records;
    // Problems go straight into the result, so a read that stops reports the stop and anything
    // found before it.
    const bool stopped = readRecords(cp932::splitLines(bytes), records, out.problems);
    out.chooser = buildChooser(records);
    if (!stopped) out.toolbar = buildToolbar(records);
    return out;
}

CommandCatalogue readCommandCatalogueFile(const std::string& path) {
    TextFileRead read = readTextFile(path);
    if (!read.ok) {
        CommandCatalogue out;
        out.error = msg::kCatalogueNotRead;
        // Chooser, toolbar and problems stay empty, so ok() fails only through error.
        out.detail = read.message + ": " + read.detail;
        return out;
    }
    return readCommandCatalogue(read.bytes);
}

}  // namespace bq::catalogue
