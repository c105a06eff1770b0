/*
 * Maps each settings-dialog control to a field of the TSetting record through its property name,
 * and moves values between the record and a DialogValues snapshot that holds no widgets. The table
 * kDialogControls drives every step. bindingProblems checks the bound widgets against it, SetRead
 * fills DialogValues from the record, and SetData checks the numeric texts with checkNumbers
 * before writing back. The field templates reach the record member through the property table, so
 * each control's kind must agree with the member type its property stores.
 */
#include "settings/setdialog.h"

#include <charconv>
#include <optional>
#include <variant>

#include "model/messages.h"

namespace bq::setdialog {

namespace {

using K = ControlKind;

// Precondition: c.property names an entry that findSettingProperty finds, because its result is
// dereferenced without a check.
const SettingProperty& propertyOf(const DialogControl& c) {
    return kSettingProperties[*findSettingProperty(c.property)];
}

// Reaches the record member for a control through the property's member pointer. T must be the
// type held in the property's field variant, or std::get throws std::bad_variant_access.
template <typename T>
T& field(TSetting& s, const DialogControl& c) {
    return s.*std::get<T TSetting::*>(propertyOf(c).field);
}

template <typename T>
const T& field(const TSetting& s, const DialogControl& c) {
    return s.*std::get<T TSetting::*>(propertyOf(c).field);
}

// Drops only spaces and tabs at both ends. Any other whitespace stays, and decimal then rejects
// the text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Parses the whole trimmed text as a base-10 int and accepts one leading '+', since from_chars
// itself takes only '-'. Example: " +42 " gives 42. "4x", "" and digits beyond the int range give
// nullopt, because from_chars must consume every character and report no error.
std::optional<int> decimal(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

// The component names here are the keys of DialogValues and of the bound-widget list. The kind
// decides which DialogValues map and which member type a control uses.
const std::array<DialogControl, 33> kDialogControls = {{
    // General.
    {"Trad1", K::Check, "PwindowPos", "終了時のサイズと位置"},
    {"Trad2", K::Check, "PwindowSet", "サイズと位置を指定"},
    {"Edit1", K::Number, "PwindowH", "ウィンドウの高さ"},
    {"Edit2", K::Number, "PwindowW", "ウィンドウの幅"},
    {"Edit3", K::Number, "PwindowL", "ウィンドウのX"},
    {"Edit4", K::Number, "PwindowT", "ウィンドウのY"},
    {"Edit5", K::SystemText, "Ptempdir", "テンポラリフォルダ"},
    {"Tch1", K::Check, "Psaved", "閉じるときは、確認ダイアログを表示せずに上書きする"},
    {"Tch2", K::Check, "Pbootopen", "起動後、最後に開いていたファイルを開く"},
    {"Tch13", K::Check, "Pwinol", "カスタムウィンドウを使用する"},
    // Tree and memo.
    {"Tch3", K::Check, "Ptreeselect", "選択メモの位置を保存する"},
    {"Tch4", K::Check, "Ptreeexp", "ツリーの折りたたみを保存する"},
    {"Tch5", K::Check, "Popenexp", "開いたとき全てのツリーを展開する"},
    {"Tch6", K::Check, "Pselexp", "選択メモのツリーのみ展開し、他は閉じる"},
    {"Tch7", K::Check, "Pdelmemo", "削除メモはMemoPadに移す"},
    {"Tch8", K::Check, "Pmemopos", "ノートとの位置を保つ"},
    {"Tch9", K::Check, "Pmemoshow", "メモは常に表示"},
    {"Tch12", K::Check, "Pmemovis", "メモは表示しない"},
    {"Tch10", K::Check, "Pmemopop", "ノートのメモをクリックでポップアップ"},
    {"Tch11", K::Check, "Pmemohide", "ノートーとメモから離れたら消す"},
    {"Edit7", K::Number, "Pmemopx", "メモを消すまでの秒数"},
    {"SpinEdit1", K::Spin, "Palpha", "透明度"},
    // Note tabs.
    {"Tch14", K::Check, "Ptabwheel", "ホイールスクロールで切り替え"},
    {"Tch15", K::Check, "Ptabdel", "確認ダイアログを表示せずに削除する"},
    {"Edit14", K::Number, "Ptabsize", "タブのサイズ"},
    {"Panel4", K::Colour, "Ptabat", "アクティブタブのタブ"},
    {"Panel5", K::Colour, "Ptabaf", "アクティブタブのフォント"},
    {"Panel7", K::Colour, "Ptabbt", "非アクティブタブのタブ"},
    {"Panel6", K::Colour, "Ptabbf", "非アクティブタブのフォント"},
    // External editor.
    {"Edit10", K::SystemText, "Peditpath", "パス"},
    {"Edit11", K::SystemText, "Peditopt", "起動オプション"},
    {"Edit12", K::Text, "Psavekey", "保存ショートカットキー"},
    {"Edit13", K::Text, "Pquitkey", "終了ショートカットキー"},
}};

// Linear search over the table; returns nullptr when no control has that name.
const DialogControl* findControl(std::string_view control) {
    for (const DialogControl& c : kDialogControls)
        if (c.control == control) return &c;
    return nullptr;
}

// Which widget can carry each control kind: Number, Text and SystemText all live in line edits.
bool holds(Holder holder, ControlKind kind) {
    switch (kind) {
        case K::Check:
            return holder == Holder::Toggle;
        case K::Number:
        case K::Text:
        case K::SystemText:
            return holder == Holder::LineEdit;
        case K::Spin:
            return holder == Holder::SpinBox;
        case K::Colour:
            return holder == Holder::Swatch;
    }
    // Reached only for a kind value outside the enumerators.
    return false;
}

// Reports problems control by control in table order, then the names bound under no known control,
// in the order given. One control can yield two lines: Edit1 bound twice, once to a toggle, gives
// "Edit1: bound to 2 widgets" and "Edit1: bound to a widget that cannot hold its value".
std::vector<std::string> bindingProblems(std::span<const BoundControl> bound) {
    std::vector<std::string> problems;
    for (const DialogControl& c : kDialogControls) {
        int times = 0;
        bool fits = true;
        for (const BoundControl& b : bound)
            if (b.control == c.control) {
                ++times;
                fits = fits && holds(b.holder, c.kind);
            }
        const std::string name(c.control);
        if (times == 0) problems.push_back(name + ": bound to no widget");
        if (times > 1) problems.push_back(name + ": bound to " + std::to_string(times) + " widgets");
        if (times > 0 && !fits) problems.push_back(name + ": bound to a widget that cannot hold its value");
    }
    for (const BoundControl& b : bound)
        if (!findControl(b.control)) problems.push_back(std::string(b.control) + ": no such control");
    return problems;
}

// Of the three memo view boxes only Tch10 starts on, which matches the single choice SetRead
// makes. Trad1 and Trad2 start opposite to each other.
DialogValues initialValues() {
    DialogValues v;
    for (auto [name, on] : {std::pair{"Trad1", true},
                            {"Trad2", false},
                            {"Tch1", false},
                            {"Tch2", false},
                            {"Tch13", false},
                            {"Tch3", true},
                            {"Tch4", true},
                            {"Tch5", false},
                            {"Tch6", false},
                            {"Tch7", true},
                            {"Tch8", true},
                            {"Tch9", false},
                            {"Tch12", false},
                            {"Tch10", true},
                            {"Tch11", false},
                            {"Tch14", true},
                            {"Tch15", false}})
        v.checks[name] = on;
    for (auto [name, text] : {std::pair{"Edit1", "400"},
                              {"Edit2", "250"},
                              {"Edit3", "300"},
                              {"Edit4", "200"},
                              {"Edit5", ""},
                              {"Edit7", "5"},
                              {"Edit14", "60"},
                              {"Edit10", ""},
                              {"Edit11", ""},
                              {"Edit12", ""},
                              {"Edit13", ""}})
        v.texts[name] = text;
    v.spins["SpinEdit1"] = 220;
    v.colours["Panel4"] = 0xFFFFFF;
    v.colours["Panel5"] = 0x000000;
    v.colours["Panel7"] = 0xEAE3DD;
    v.colours["Panel6"] = 0x000000;
    return v;
}

// Copies every control from the record first, then overrides the three memo boxes so that exactly
// one of them is set.
DialogValues SetRead(const TSetting& s) {
    DialogValues v;
    for (const DialogControl& c : kDialogControls) {
        const std::string name(c.control);
        switch (c.kind) {
            case K::Check:
                v.checks[name] = field<bool>(s, c);
                break;
            case K::Number:
                v.texts[name] = std::to_string(field<std::int32_t>(s, c));
                break;
            case K::Spin:
                v.spins[name] = field<std::int32_t>(s, c);
                break;
            case K::Text:
            case K::SystemText:
                v.texts[name] = field<std::string>(s, c);
                break;
            case K::Colour:
                v.colours[name] = field<TColor>(s, c);
                break;
        }
    }
    // The three memo view boxes are one choice. A record holding more than
    // one (written before they were kept apart) shows the one that acts:
    // always shown wins over popping up, which wins over not shown.
    const char* chosen = s.memoshow ? "Tch9" : s.memopop ? "Tch10" : "Tch12";
    // Example: with memoshow and memopop both true, only Tch9 is set. With neither set, Tch12 is
    // on whatever memovis holds.
    for (const char* box : {"Tch9", "Tch10", "Tch12"}) v.checks[box] = std::string_view(box) == chosen;
    return v;
}

// Checks only the Number controls present in values; a missing one is skipped, not reported.
std::vector<NumberProblem> checkNumbers(const DialogValues& values) {
    std::vector<NumberProblem> problems;
    for (const DialogControl& c : kDialogControls) {
        if (c.kind != K::Number) continue;
        auto it = values.texts.find(c.control);
        if (it == values.texts.end()) continue;
        // The range comes from the property's integerRange. A Number control's property must have
        // one, because the result is dereferenced.
        const IntegerRange range = *integerRange(propertyOf(c));
        const std::optional<int> n = decimal(it->second);
        // A text is rejected when it is no whole integer or lies outside [min, max], both bounds
        // included. The problem keeps the text as typed, untrimmed.
        if (!n || *n < range.min || *n > range.max)
            problems.push_back({std::string(c.control), std::string(c.label), it->second, range});
    }
    return problems;
}

// Joins the msg pieces around the label and the range's bounds, written as decimal numbers.
std::string numberMessage(const NumberProblem& p) {
    return std::string(msg::kNumberFieldOpen) + p.label + msg::kNumberFieldMiddle + std::to_string(p.range.min) +
           msg::kNumberFieldTo + std::to_string(p.range.max) + msg::kNumberFieldClose;
}

// Checking runs first so that each refused Number field can be skipped. Every other control
// present in values is still written, so the record can be updated in part while problems are
// returned.
std::vector<NumberProblem> SetData(const DialogValues& values, TSetting& s) {
    std::vector<NumberProblem> problems = checkNumbers(values);
    auto refused = [&](std::string_view control) {
        for (const NumberProblem& p : problems)
            if (p.control == control) return true;
        return false;
    };
    for (const DialogControl& c : kDialogControls) {
        switch (c.kind) {
            case K::Check:
                // The memo boxes are written as they stand, with none of the reconciling SetRead
                // does.
                if (auto it = values.checks.find(c.control); it != values.checks.end()) field<bool>(s, c) = it->second;
                break;
            case K::Number:
                if (auto it = values.texts.find(c.control); it != values.texts.end() && !refused(c.control))
                    field<std::int32_t>(s, c) = *decimal(it->second);
                break;
            case K::Spin:
                if (auto it = values.spins.find(c.control); it != values.spins.end())
                    field<std::int32_t>(s, c) = it->second;
                break;
            case K::Text:
            case K::SystemText:
                if (auto it = values.texts.find(c.control); it != values.texts.end())
                    field<std::string>(s, c) = it->second;
                break;
            case K::Colour:
                if (auto it = values.colours.find(c.control); it != values.colours.end())
                    field<TColor>(s, c) = it->second;
                break;
        }
    }
    return problems;
}

// A text that decimal accepts is clamped to 15..200. One left inside that range is returned
// untouched, spacing included, so " 60 " stays " 60 ".
std::string clampTabSize(std::string_view text) {
    std::optional<int> n = decimal(text);
    // Digits too many for an integer are still far beyond one end.
    if (!n) {
        const std::string_view t = trim(text);
        const bool negative = !t.empty() && t.front() == '-';
        // Skips one sign character, if any, so only the digits remain to test. Example:
        // "99999999999" overflows, is all digits and becomes 201, giving "200". "-99999999999"
        // becomes -1, giving "15". "12a" comes back unchanged.
        const std::string_view digits = t.substr(!t.empty() && (t.front() == '-' || t.front() == '+'));
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::string(text);
        n = negative ? -1 : 201;
    }
    if (*n > 200) return "200";
    if (*n < 15) return "15";
    return std::string(text);
}

}  // namespace bq::setdialog
