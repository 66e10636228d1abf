#pragma once
// Diagnostic lines on standard output. Services report caught failures here and carry on.
#include <string_view>

namespace kv {

// Writes the text and a line break as one unit, so lines from several threads never interleave.
void WriteConsoleLine(std::string_view text);

} // namespace kv
