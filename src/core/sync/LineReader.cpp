/*
 * Turns raw stream bytes into lines of repaired UTF-8. Feed keeps its state between calls (a
 * partly matched byte-order mark, the unfinished line, whether the last byte was a CR), so a read
 * may be cut at any point. Finish hands over what is left at the end of the stream.
 */
#include "core/sync/LineReader.h"

namespace kv {

namespace {
constexpr unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
}

bool LineReader::Feed(std::string_view bytes, const std::function<bool(std::string)>& onLine)
{
    std::size_t i = 0;
    while (atStart_ && i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) == kBom[bomMatched_]) {
            ++i;
            if (++bomMatched_ == 3) atStart_ = false;
            continue;
        }
        // Not a byte-order mark after all: what matched so far is text.
        line_.append(reinterpret_cast<const char*>(kBom), bomMatched_);
        atStart_ = false;
    }
    for (; i < bytes.size(); ++i) {
        char c = bytes[i];
        // The CR already ended the line, so the LF of a CR LF is dropped rather than giving an
        // empty line.
        if (c == '\n' && afterCr_) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        if (c == '\n' || c == '\r') {
            std::string line = RepairUtf8(line_);
            line_.clear();
            // A stop asked for by the caller is not a failure: the remaining bytes are dropped and
            // the result is true.
            if (!onLine(std::move(line))) return true;
            continue;
        }
        // A line of exactly maxLineBytes_ passes; one more byte before its end fails.
        if (line_.size() >= maxLineBytes_) return false;
        line_.push_back(c);
    }
    return true;
}

std::optional<std::string> LineReader::Finish()
{
    // A stream that ends inside the mark, such as EF BB alone, is text and comes out as one
    // U+FFFD.
    if (atStart_) {
        line_.append(reinterpret_cast<const char*>(kBom), bomMatched_);
        atStart_ = false;
        bomMatched_ = 0;
    }
    if (line_.empty()) return std::nullopt;
    std::string line = RepairUtf8(line_);
    line_.clear();
    return line;
}

std::string RepairUtf8(std::string_view text)
{
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F; // no UTF-16 surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F; // nothing above U+10FFFF
        }
        if (length == 0) {
            out.append(kReplacement);
            ++i;
            continue;
        }
        // One replacement character for the longest valid beginning of a broken sequence.
        std::size_t k = 1;
        for (; k < length && i + k < n; ++k) {
            unsigned char c = byte(i + k);
            unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
            if (c < min || c > max) break;
        }
        if (k == length) out.append(text.substr(i, length));
        else out.append(kReplacement);
        // E2 82 41 stops at k = 2: one U+FFFD replaces E2 82, and 41 is then read afresh as A.
        i += k;
    }
    return out;
}

} // namespace kv
