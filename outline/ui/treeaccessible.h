// What assistive technology (screen readers and the like) learns of a
// painted memo tree: a tree whose children are its shown memos, each with
// its caption, place and state. Without it the painted tree would be one
// blank widget to them.
#pragma once

namespace bq::ui {

// Makes Qt build the accessible interface of every TTreeViewNone; idempotent.
void installTreeAccessibility();

}  // namespace bq::ui
