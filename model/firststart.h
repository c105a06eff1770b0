// The settings a new user starts with.
#pragma once

#include "model/setting.h"

namespace bq {

// What the settings dialog shows before it was ever filled from a record,
// copied into the record as its OK button would (the first show without
// "outline.dat" does this). The dialog's text fields that start empty (the
// external editor, its options and keys, the temporary folder) leave the
// record's values alone: an empty save key would leave the external editor
// unable to save.
void applySettingsDialogInitialValues(TSetting& setting);

// The memo view window's place on a first start: beside the main window's
// restored place, at its top, at the memo view's design size.
inline constexpr int kMemoViewGap = 16;  // room for the main window's frame
inline constexpr int kMemoViewWidth = 250;
inline constexpr int kMemoViewHeight = 300;
void placeMemoViewBesideMainWindow(TSetting& setting);

// A pad shown for the first time shows a few rows under its header, not
// only the header (the built-in default 0 leaves each pad at its least).
inline constexpr int kFirstPadHeight = 120;

// The record shipped as the default "outline.dat": the built-in defaults,
// the settings dialog's first values, the memo view beside the main window
// and pads of a usable height, as a first start would have them.
TSetting firstStartSettings(const SettingEnvironment& env = {});

}  // namespace bq
