#pragma once
// Failure of the JSON writer or reader: bad syntax, a value of the wrong kind, a number that
// cannot be written. The message describes the failure and where it is.
#include <stdexcept>
#include <string>

namespace kv {

class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace kv
