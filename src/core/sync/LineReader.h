#pragma once
// Splits the bytes of a text connection into lines: a line ends at LF, CR or CR LF (also when the two
// arrive in different reads), and a UTF-8 byte-order mark at the very start is skipped.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

class LineReader {
public:
    // A line longer than maxLineBytes (without its end) makes Feed fail.
    explicit LineReader(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

    // Calls onLine with every line completed by these bytes, in order, until it returns false.
    // Returns false when the current line grew past the limit.
    bool Feed(std::string_view bytes, const std::function<bool(std::string)>& onLine);

    // End of the stream: the text after the last line end, if there is any.
    std::optional<std::string> Finish();

private:
    std::string line_;
    std::size_t maxLineBytes_;
    std::size_t bomMatched_ = 0;
    bool atStart_ = true;
    bool afterCr_ = false;
};

// The text with every malformed UTF-8 sequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);

} // namespace kv
