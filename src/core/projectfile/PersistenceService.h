#pragma once
// Writes a show's records to its project file and reads them back. Unlike the other services it
// raises its failures: "Failed to save set: ..." and "Failed to load set: ...", each with the
// inner failure nested as its cause (std::rethrow_if_nested).
#include "core/projectfile/Dtos.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv {

class PersistenceError : public std::runtime_error {
public:
    explicit PersistenceError(const std::string& message) : std::runtime_error(message) {}
};

// No file at the path: the message is "Set file not found".
class SetFileNotFoundError : public std::runtime_error {
public:
    explicit SetFileNotFoundError(std::filesystem::path path)
        : std::runtime_error("Set file not found"), path_(std::move(path))
    {
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class PersistenceService {
public:
    // A show is a few MB at most; anything larger is refused before it is read.
    static constexpr std::size_t MaxSetFileBytes = 64 * 1024 * 1024;

    // The whole text is made first, then written through a temporary file renamed over the target,
    // so any failure leaves an existing file byte for byte as it was. Console line on success.
    static void SaveSet(const std::filesystem::path& path, const SetDto& set);
    // The two halves of SaveSet, for a caller that compares the text before writing it; each raises
    // "Failed to save set: ..." as SaveSet does.
    static std::string SerializeSet(const SetDto& set);
    static void WriteSetText(const std::filesystem::path& path, std::string_view text);

    // Never returns an absent set: a `null` document fails with "Deserialized set is null".
    static SetDto LoadSet(const std::filesystem::path& path);
};

} // namespace kv
