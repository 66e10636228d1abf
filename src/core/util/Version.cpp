/*
 * Hands out the KV_PROGRAM_VERSION macro, fixed when this code is compiled.
 */
#include "core/util/Version.h"

namespace kv {

std::string_view ProgramVersion() { return KV_PROGRAM_VERSION; }

} // namespace kv
