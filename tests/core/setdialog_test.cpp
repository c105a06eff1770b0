/*
 * Tests the settings dialog's control table and its conversions between a settings record and the
 * dialog's values. Most tests walk kDialogControls and use findSettingProperty to look up the
 * property each control edits in kSettingProperties. SetRead turns a TSetting into DialogValues,
 * and SetData writes them back, returning the number fields it refused. bindingProblems checks the
 * widgets handed over for each control. checkNumbers and numberMessage report bad number text
 * without a record, and clampTabSize bounds tab size text. Records start from DefaulfConf, so only
 * the fields a test changes differ from the defaults.
 */
#include "settings/setdialog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/firststart.h"
#include "model/setting.h"

namespace bq::setdialog {
namespace {

// Each control edits a field of its own kind: a check box a Boolean, a
// number field an integer with a range, a path field the system's text.
TEST(SettingsDialogControls, EachControlEditsAFieldOfItsKind) {
    // Holds each property already seen, so a second control that edits the same property fails the
    // insert below.
    std::set<std::string_view> properties;
    for (const DialogControl& c : kDialogControls) {
        SCOPED_TRACE(std::string(c.control));
        // An unknown property ends the whole test here, because dereferencing the empty optional
        // below would be undefined.
        const auto i = findSettingProperty(c.property);
        ASSERT_TRUE(i.has_value());
        const SettingProperty& p = kSettingProperties[*i];
        EXPECT_TRUE(properties.insert(c.property).second) << "edited twice";
        using T = SettingProperty::Type;
        // Number and Spin controls both need an Integer property for which integerRange yields a
        // range. Text and SystemText differ only in the systemText flag.
        switch (c.kind) {
            case ControlKind::Check:
                EXPECT_EQ(p.type(), T::Boolean);
                break;
            case ControlKind::Number:
            case ControlKind::Spin:
                EXPECT_EQ(p.type(), T::Integer);
                EXPECT_TRUE(integerRange(p).has_value());
                break;
            case ControlKind::Text:
                EXPECT_TRUE(p.type() == T::String && !p.systemText);
                break;
            case ControlKind::SystemText:
                EXPECT_TRUE(p.type() == T::String && p.systemText);
                break;
            case ControlKind::Colour:
                EXPECT_EQ(p.type(), T::Color);
                break;
        }
    }
}

// The dialog hands its widgets over as it builds them; anything but one
// widget of the right kind per control is named, so that no field can drop
// out of the dialog unnoticed.
TEST(SettingsDialogControls, BindingProblemsNameEveryControlNotBoundOnceToItsKind) {
    // Maps each kind to the widget a correct binding uses. Number, Text and SystemText reach
    // LineEdit through default, so any kind not listed also lands there.
    auto holderFor = [](ControlKind k) {
        switch (k) {
            case ControlKind::Check:
                return Holder::Toggle;
            case ControlKind::Spin:
                return Holder::SpinBox;
            case ControlKind::Colour:
                return Holder::Swatch;
            default:
                return Holder::LineEdit;
        }
    };
    std::vector<BoundControl> whole;
    // Binding every control once to its right widget is the baseline that must report nothing.
    // Each case below edits a copy of this list.
    for (const DialogControl& c : kDialogControls) whole.push_back({c.control, holderFor(c.kind)});
    EXPECT_EQ(bindingProblems(whole), std::vector<std::string>{});

    // Removes every binding of one control, which leaves it unbound.
    auto without = [&](std::string_view control) {
        std::vector<BoundControl> v;
        for (const BoundControl& b : whole)
            if (b.control != control) v.push_back(b);
        return v;
    };
    // Takes the vector by value, so each case builds its own copy and whole stays unchanged.
    auto with = [&](std::vector<BoundControl> v, BoundControl extra) {
        v.push_back(extra);
        return v;
    };
    // Problems are compared as ordered vectors, so order is part of the rule. For the renamed
    // widget, the unbound Edit2 comes before the unknown Edit2x. For SpinEdit1, the count message
    // comes before the kind message.
    const struct {
        const char* what;
        std::vector<BoundControl> bound;
        std::vector<std::string> problems;
    } cases[] = {
        {"a renamed widget",
         with(without("Edit2"), {"Edit2x", Holder::LineEdit}),
         {"Edit2: bound to no widget", "Edit2x: no such control"}},
        {"bound twice", with(whole, {"Tch7", Holder::Toggle}), {"Tch7: bound to 2 widgets"}},
        {"a spin box for a number field",
         with(without("Edit7"), {"Edit7", Holder::SpinBox}),
         {"Edit7: bound to a widget that cannot hold its value"}},
        {"an edit box for a colour",
         with(without("Panel6"), {"Panel6", Holder::LineEdit}),
         {"Panel6: bound to a widget that cannot hold its value"}},
        {"a check box for a path",
         with(without("Edit10"), {"Edit10", Holder::Toggle}),
         {"Edit10: bound to a widget that cannot hold its value"}},
        {"twice, once wrongly",
         with(whole, {"SpinEdit1", Holder::LineEdit}),
         {"SpinEdit1: bound to 2 widgets", "SpinEdit1: bound to a widget that cannot hold its value"}},
    };
    for (const auto& c : cases) EXPECT_EQ(bindingProblems(c.bound), c.problems) << c.what;
    // With nothing bound, each control yields exactly one problem, so the count equals the number
    // of controls.
    EXPECT_EQ(bindingProblems({}).size(), kDialogControls.size());
}

// Reading a record into the controls and back gives the same record; the
// fields no control shows stay as they were.
TEST(SettingsDialogControls, ReadThenDataGivesBackTheRecord) {
    // Displayed fields get values unlike the defaults, including a negative position, a non-ASCII
    // path and a colour, so a lost or swapped field shows up as a mismatch.
    TSetting s;
    s.DefaulfConf();
    s.windowH = 777;
    s.windowL = -40;
    s.memopx = 12;
    s.alpha = 17;
    s.tabsize = 199;
    s.saved = true;
    s.memovis = true;
    s.memopop = false;
    s.memohide = false;
    s.tabbt = 0x00123456;
    s.editpath = "/opt/エディタ/bin";
    s.editopt = "-n";
    s.savekey = "Ctrl+W";
    s.lastfile = "/home/a.bqn";
    // back is a fresh record, not a copy of s, so only the fields SetData writes can come to match
    // s. lastfile and padhei act as sentinels.
    TSetting back;
    back.lastfile = "untouched";
    back.padhei = 9;
    // An empty result means every number text that SetRead produced from s was accepted on the way
    // back.
    EXPECT_TRUE(SetData(SetRead(s), back).empty());
    for (const DialogControl& c : kDialogControls) {
        const SettingProperty& p = kSettingProperties[*findSettingProperty(c.property)];
        // Comparing through settingValueText checks every property type, colours and Booleans
        // included, with one text comparison.
        EXPECT_EQ(settingValueText(back, p), settingValueText(s, p)) << c.control;
    }
    EXPECT_EQ(back.lastfile, "untouched");
    EXPECT_EQ(back.padhei, 9);
}

// A first start takes the dialog's initial values as its settings.
TEST(SettingsDialogControls, InitialValuesAreTheDialogsDesignValues) {
    TSetting s;
    s.DefaulfConf();
    // editpath is made non-empty first, so the empty value expected below proves initialValues
    // overwrote it.
    s.editpath = "/usr/bin/editor";
    EXPECT_TRUE(SetData(initialValues(), s).empty());
    EXPECT_TRUE(s.windowPos);
    EXPECT_FALSE(s.windowSet);
    EXPECT_EQ(s.windowH, 400);
    EXPECT_EQ(s.windowW, 250);
    EXPECT_EQ(s.windowL, 300);
    EXPECT_EQ(s.windowT, 200);
    EXPECT_EQ(s.memopx, 5);
    EXPECT_EQ(s.alpha, 220);
    EXPECT_EQ(s.tabsize, 60);
    EXPECT_TRUE(s.memopos);
    EXPECT_FALSE(s.memovis);
    EXPECT_TRUE(s.memopop);
    EXPECT_FALSE(s.memoshow);
    EXPECT_FALSE(s.memohide);
    EXPECT_EQ(s.tabat, 0xFFFFFFu);
    // This is the same raw value that the defaults show as #DDE3EA, since red sits in the low
    // byte.
    EXPECT_EQ(s.tabbt, 0xEAE3DDu);
    EXPECT_EQ(s.editpath, "");
    EXPECT_EQ(s.savekey, "");
}

// "Always shown", "pop up" and "not shown" are one choice: whatever the
// program ships, and whatever an older record holds, the dialog ticks one.
TEST(SettingsDialogControls, TheMemoViewBoxesShowExactlyOneChoice) {
    // Joins the ticked boxes with + in the fixed order Tch9, Tch10, Tch12. One tick gives a bare
    // name, and two give, for example, Tch9+Tch12.
    auto ticked = [](const DialogValues& v) {
        std::string boxes;
        for (const char* box : {"Tch9", "Tch10", "Tch12"})
            if (v.checks.at(box)) boxes += boxes.empty() ? box : std::string("+") + box;
        return boxes;
    };
    TSetting defaults;
    defaults.DefaulfConf();
    EXPECT_EQ(ticked(initialValues()), "Tch10");
    EXPECT_EQ(ticked(SetRead(defaults)), "Tch10");
    EXPECT_EQ(ticked(SetRead(firstStartSettings())), "Tch10");
    // Both the built-in defaults and the first-start record hold exactly one of the three flags
    // set.
    for (const TSetting& s : {defaults, firstStartSettings()})
        EXPECT_EQ(int(s.memoshow) + int(s.memopop) + int(s.memovis), 1);

    // With several flags set, the rows fix a precedence: memoshow beats the others, then memopop,
    // and otherwise Tch12 is ticked. For example, false, true, true yields Tch10.
    const struct {
        bool memoshow, memopop, memovis;
        const char* shown;
    } cases[] = {
        {true, false, false, "Tch9"},   {false, true, false, "Tch10"}, {false, false, true, "Tch12"},
        {false, false, false, "Tch12"},  // nothing ticked: the window never shows
        {true, true, true, "Tch9"},     {false, true, true, "Tch10"},  {true, false, true, "Tch9"},
    };
    for (const auto& c : cases) {
        TSetting s = defaults;
        s.memoshow = c.memoshow;
        s.memopop = c.memopop;
        s.memovis = c.memovis;
        // The failure message prints the three flags as digits, such as 011.
        EXPECT_EQ(ticked(SetRead(s)), c.shown) << c.memoshow << c.memopop << c.memovis;
    }
}

// For each text put into one number field, SetData must either store it or refuse that field
// alone, while still writing the other changes made in the same call.
TEST(SettingsDialogControls, NumberFieldsTakeOnlyIntegersOfTheirRange) {
    // For Edit1, surrounding spaces and a leading plus are accepted, while empty, letters, a
    // decimal, a value below range and an eleven-digit value are refused. Edit3 takes a negative
    // value, and Edit7 and Edit14 probe values at and past their limits.
    const struct {
        const char* control;
        const char* text;
        bool stored;
    } cases[] = {
        {"Edit1", "500", true},  {"Edit1", " 500 ", true}, {"Edit1", "+500", true}, {"Edit1", "", false},
        {"Edit1", "abc", false}, {"Edit1", "5.0", false},  {"Edit1", "99", false},  {"Edit1", "99999999999", false},
        {"Edit3", "-20", true},  {"Edit7", "0", false},    {"Edit7", "3600", true}, {"Edit14", "201", false},
        {"Edit14", "15", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " '" + c.text + "'");
        TSetting s;
        s.DefaulfConf();
        const TSetting before = s;
        DialogValues v = SetRead(s);
        v.texts[c.control] = c.text;
        v.checks["Tch1"] = !before.saved;  // another field, changed in the same go
        const std::vector<NumberProblem> problems = SetData(v, s);
        // saved must flip in both branches, which shows that refusing one number does not abort
        // the whole write.
        EXPECT_EQ(s.saved, !before.saved);
        if (c.stored) {
            EXPECT_TRUE(problems.empty());
            // This relies on each accepted text differing from the default, so storing it must
            // make the record unequal to before.
            EXPECT_FALSE(s == before);
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].control, c.control);
            // The expectation is the untouched record with only saved flipped, so any write to the
            // refused field breaks the equality.
            TSetting expected = before;
            expected.saved = !before.saved;
            EXPECT_EQ(s, expected);  // the refused field kept its value
        }
    }
    TSetting defaults;
    defaults.DefaulfConf();
    DialogValues v = SetRead(defaults);
    v.texts["Edit14"] = "x";
    // checkNumbers reports problems from the dialog values alone, without writing a record.
    const std::vector<NumberProblem> p = checkNumbers(v);
    ASSERT_EQ(p.size(), 1u);
    // The message names the tab size field and its range, 15 to 200.
    EXPECT_EQ(numberMessage(p[0]), "「タブのサイズ」には15から200までの整数を入力してください");
}

TEST(SettingsDialogControls, TabSizeClampsOnlyNumbers) {
    const std::pair<const char*, const char*> cases[] = {
        {"300", "200"}, {"201", "200"},         {"200", "200"},         {"15", "15"},   {"14", "15"}, {"3", "15"},
        {"-5", "15"},   {"99999999999", "200"}, {"-99999999999", "15"}, {"abc", "abc"}, {"", ""},     {"1x", "1x"},
    };
    // Any integer text, eleven-digit values of either sign included, is pulled into 15..200. Text
    // that is not a whole integer, such as empty or 1x, comes back unchanged.
    for (const auto& [in, out] : cases) EXPECT_EQ(clampTabSize(in), out) << in;
}

}  // namespace
}  // namespace bq::setdialog
