// The settings dialog's controls and the settings record fields they edit,
// without any widgets: which control shows which field, the values the
// controls hold before the record ever fills them, the copying both ways,
// and the rule for the numeric fields.
#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/setting.h"

namespace bq::setdialog {

enum class ControlKind {
    Check,       // check box or radio button: a Boolean
    Number,      // edit box holding a decimal integer
    Spin,        // spin box: an integer
    Text,        // edit box holding CP932 text
    SystemText,  // edit box holding a path or command line (the system's bytes)
    Colour,      // colour swatch
};

struct DialogControl {
    std::string_view control;  // component name, e.g. "Tch1", "Edit14"
    ControlKind kind;
    std::string_view property;  // the record's property, e.g. "Psaved"
    std::string_view label;     // UTF-8: how messages name the field
};

// Every control of the dialog that edits a field, page by page.
extern const std::array<DialogControl, 33> kDialogControls;
const DialogControl* findControl(std::string_view control);

// The widget that holds a control's value on screen.
enum class Holder {
    Toggle,    // check box or radio button
    LineEdit,  // edit box, key-capture fields included
    SpinBox,
    Swatch,
};
bool holds(Holder holder, ControlKind kind);

// A widget the dialog bound to a control, under the control's name.
struct BoundControl {
    std::string_view control;
    Holder holder;
};

// Why the bound widgets do not give every control exactly one widget of
// its kind (a control left out, bound twice or to the wrong widget, a
// widget bound under a name no control has), one line each, in the order
// of the dialog; empty when they do. A control left out would otherwise
// keep its field from ever reaching the record, without a word.
std::vector<std::string> bindingProblems(std::span<const BoundControl> bound);

// What the controls hold, by component name. Texts are the field's own
// bytes: CP932 for Text, the system's bytes for SystemText, ASCII digits for
// Number.
struct DialogValues {
    std::map<std::string, bool, std::less<>> checks;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, int, std::less<>> spins;
    std::map<std::string, TColor, std::less<>> colours;
    bool operator==(const DialogValues&) const = default;
};

// The values the controls show before the record has filled them, which a
// first start (no "outline.dat") takes over as its settings.
DialogValues initialValues();

// Record to controls (integers as decimal text).
DialogValues SetRead(const TSetting& setting);

// A numeric field that holds no integer of its field's range.
struct NumberProblem {
    std::string control;  // "Edit7"
    std::string label;    // UTF-8
    std::string text;     // what the field holds
    IntegerRange range;
};

// The numeric fields that cannot be stored, in the order of the dialog.
std::vector<NumberProblem> checkNumbers(const DialogValues& values);

// "「label」には min から max までの整数を入力してください" (UTF-8).
std::string numberMessage(const NumberProblem& problem);

// Controls to record. A numeric field that holds no integer of its range
// leaves its field as it was; those fields are answered. A control missing
// from `values` leaves its field alone too.
std::vector<NumberProblem> SetData(const DialogValues& values, TSetting& setting);

// The tab size field on leaving it: above 200 it becomes "200", below 15
// "15"; anything else, a text that is no number included, stays.
std::string clampTabSize(std::string_view text);

}  // namespace bq::setdialog
