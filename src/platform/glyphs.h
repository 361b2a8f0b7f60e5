// The code page 437 glyphs the screens draw with: the double-line box and
// the block characters.
#pragma once

#include <cstdint>

namespace platform::glyph {

constexpr std::uint8_t DoubleTopLeft = 201;
constexpr std::uint8_t DoubleTopRight = 187;
constexpr std::uint8_t DoubleBottomLeft = 200;
constexpr std::uint8_t DoubleBottomRight = 188;
constexpr std::uint8_t DoubleHorizontal = 205;
constexpr std::uint8_t DoubleVertical = 186;

constexpr std::uint8_t FullBlock = 219;
constexpr std::uint8_t LowerHalfBlock = 220;
constexpr std::uint8_t LeftHalfBlock = 221;
constexpr std::uint8_t RightHalfBlock = 222;

}  // namespace platform::glyph
