// Branch text: the clipboard form of copied memos, and the clipboard
// commands of the memo context menu (copy, copy and cut with the tree, the
// three pastes) that make and read it.
//
// Branch text is a list of lines, each written with CR LF after it. A line
// whose first byte is a period is a heading: it starts a memo, the number n
// of its leading periods gives the memo's depth (1 for the copied memo, 2 for
// its children ...) and the rest of the line is the caption. Every other line,
// the empty one included, is a line of the memo above it. Nothing is escaped:
// a memo whose caption or text starts with a period reads back with another
// shape, as the format always did.
//
// Text travels as CP932 bytes. Clipboard text from other programs is
// converted by the UI, which also tells the user about characters CP932
// cannot hold; everything here receives and gives bytes.
//
// What stays with the UI: reading and writing the system clipboard, asking
// the layered-text question (pasteQuestion, button set 3) when needsQuestion
// says so, and doing what the returned Outcome asks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"
#include "model/tree.h"

namespace bq::branch {

// Tree depths the paste rebuild can place memos at: 0 ... 500.
inline constexpr int kDeepestDepth = 500;

// ----------------------------------------------------------------- writer

// p_copyClick: "." + the memo's caption, then its lines.
std::string copyText(const TreeNode& S);
// p_treecopyClick: S and every memo of its branch in pre-order, each as a
// heading of (its depth - S's depth + 1) periods and the caption, followed
// by its lines. Memos after the branch are never included, also when S is
// the last child of its parent.
std::string treeCopyText(const TreeNode& S);

// ----------------------------------------------------------------- reader

enum class Kind {
    Plain,          // no heading line, or the first line is not one
    SingleHeading,  // the first line is a heading and no other line is
    Layered,        // the first line is a heading and at least one more is
};

// Counts heading lines from the top; a first heading that is not the very
// first line makes the text plain at once.
Kind classify(const std::vector<std::string>& lines);

struct PasteText {
    std::vector<std::string> lines;  // CP932, without line ends
    Kind kind = Kind::Plain;
    // Layered text: the UI asks pasteQuestion(command) before pasting.
    bool needsQuestion() const { return kind == Kind::Layered; }
};

// Splits clipboard bytes into lines (CR LF, CR or LF; a NUL ends the text;
// a final line end makes no extra line) and classifies them.
PasteText readPasteText(std::string_view bytes);

// ---------------------------------------------------------------- commands

enum class PasteCommand {
    AtEnd,    // p_pasteClick: paste at the end of the memo
    NewMemo,  // p_addpasteClick: paste into a new memo
    Child,    // p_addchildClick: create a child memo and paste
};

// The question for layered text (UTF-8), one wording per command.
const char* pasteQuestion(PasteCommand command);

// The answer to that question: Yes keeps the hierarchy, No flattens it,
// Cancel pastes nothing. Ignored for plain text and a single heading.
enum class Answer { Yes, No, Cancel };

using Outcome = bq::Outcome;

// p_treecutClick: the branch text of the selected memo (empty when there is
// none), after which that memo and its branch are deleted for good
// (DeleteAllChild(S, true); nothing goes to the Memo Pad).
std::string treeCut(TreeView& tree, Outcome& outcome);

// A paste onto the tree's selected memo S; nothing without S or without
// lines.
//  - AtEnd: plain text and a single heading (its period removed) are
//    appended to S's text. Layered: Yes rebuilds memos with depth offset -1;
//    No appends every line with the periods of headings removed.
//  - NewMemo: plain text and a single heading (its period removed) become a
//    new last sibling of S, captioned with the first line (an empty first
//    line gives an empty caption) and holding every line. Layered: Yes
//    rebuilds with offset -1; No makes a new last sibling "no caption" that
//    takes the first heading as its caption and every line, headings
//    without their periods, as its text.
//  - Child: as NewMemo, but as the last child of S and Yes with offset 0.
//    S is not expanded.
Outcome paste(TreeView& tree, PasteCommand command, const PasteText& text, Answer answer = Answer::Yes);

// The rebuild behind Yes, from memo S with depth offset k (-1 or 0): each
// heading of n periods aims at tree depth depth(S) + n + k; a memo at that
// depth already current gets a sibling, a shallower current a child (one
// level down, however deep the aim), a deeper current makes the memo a
// sibling of the last memo made at the aimed depth. Other lines go to the
// memo made last. Headings aiming deeper than kDeepestDepth (or than one
// level below S, where S is deeper than that already) are placed at that
// depth. Returns the first memo made.
TreeNode* rebuild(TreeView& tree, TreeNode* S, const std::vector<std::string>& lines, int k);

}  // namespace bq::branch
