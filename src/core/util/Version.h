#pragma once
// The running program's version, as the build states it ("major.minor.build").
#include <string_view>

namespace kv {

std::string_view ProgramVersion();

} // namespace kv
