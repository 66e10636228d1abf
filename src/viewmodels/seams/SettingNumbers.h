#pragma once
// Numbers read from the settings store. They are written in the invariant form; values written
// in the user's own number format (for example "80,5") are still understood.
#include <optional>
#include <string>

namespace kv {

std::optional<double> ParseSettingNumber(const std::string& text);
// Whole numbers that fit an int; anything else is no number.
std::optional<int> ParseSettingInt(const std::string& text);

} // namespace kv
