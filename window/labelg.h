// Geometry and colours of the gradient label, free of any toolkit so that
// the exact arithmetic can be tested.
#pragma once

#include <cstdint>

namespace bq {

// Colour value 0x00BBGGRR.
std::uint32_t gradientLineColor(std::uint32_t start, std::uint32_t end, int i, int n);

// Rounds a / 2 to the nearest integer, halves to even.
int halfToEven(int twice);

enum class LabelAlign { Left, Right, Center };
enum class LabelLayout { Top, Center };

struct LabelTextPos {
    int x;
    int y;
};
LabelTextPos labelTextPos(int width, int height, int textWidth, int textHeight, LabelAlign align, LabelLayout layout);

// The colours every gradient label of the program is given (0x00BBGGRR).
// The start colour is the label's own colour; titles change it with the
// application's activation.
namespace labelg {
inline constexpr std::uint32_t kDefaultGradation = 16711680;  // pure blue

inline constexpr std::uint32_t kDialogTitleActive = 8086858;      // #4A657B
inline constexpr std::uint32_t kDialogTitleInactive = 11836803;   // #839DB4
inline constexpr std::uint32_t kDialogTitleGradation = 12432275;  // #93B3BD

inline constexpr std::uint32_t kMainTitleActive = 11042406;     // #667EA8
inline constexpr std::uint32_t kMainTitleInactive = 11836803;   // #839DB4
inline constexpr std::uint32_t kMainTitleGradation = 15328216;  // #D8E3E9

inline constexpr std::uint32_t kPadHeaderStart = 15393757;      // #DDE3EA
inline constexpr std::uint32_t kPadHeaderGradation = 12889745;  // #91AEC4

inline constexpr std::uint32_t kSettingsHeadingStart = 13160660;     // #D4D0C8
inline constexpr std::uint32_t kSettingsHeadingGradation = 7171437;  // #6D6D6D
}  // namespace labelg

}  // namespace bq
