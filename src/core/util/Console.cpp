/*
 * Prints a diagnostic line, assembled before locking, so the mutex shared by all callers covers
 * only write and flush.
 */
#include "core/util/Console.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kv {

void WriteConsoleLine(std::string_view text)
{
    static std::mutex mutex;
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace kv
