/*
 * Saves a set by turning it into text and handing that to an atomic file write, and loads one by
 * reading the file and parsing it. Each step catches standard exceptions and rethrows them nested
 * inside a PersistenceError, so callers see one type with the cause attached.
 */
#include "core/projectfile/PersistenceService.h"

#include "core/projectfile/SetSerializationContext.h"
#include "core/util/AtomicFile.h"
#include "core/util/Console.h"
#include "core/util/RegularFile.h"

#include <exception>
#include <system_error>

namespace kv {


void PersistenceService::SaveSet(const std::filesystem::path& path, const SetDto& set)
{
    WriteSetText(path, SerializeSet(set));
}

std::string PersistenceService::SerializeSet(const SetDto& set)
{
    try {
        return SetSerializationContext::Serialize(set);
    } catch (const std::exception& e) {
        std::throw_with_nested(PersistenceError(std::string("Failed to save set: ") + e.what()));
    }
}

void PersistenceService::WriteSetText(const std::filesystem::path& path, std::string_view text)
{
    try {
        // Thrown inside the try so that it too arrives wrapped as a PersistenceError.
        if (path.empty()) throw std::invalid_argument("The path is empty.");
        WriteFileAtomically(path, text);
    } catch (const std::exception& e) {
        std::throw_with_nested(PersistenceError(std::string("Failed to save set: ") + e.what()));
    }
    WriteConsoleLine("Set saved to: " + path.string());
}

SetDto PersistenceService::LoadSet(const std::filesystem::path& path)
{
    try {
        std::error_code ec;
        // The error_code overload does not throw: a path whose status cannot be determined counts
        // as not existing and ends in SetFileNotFoundError, nested like the rest.
        const auto status = std::filesystem::status(path, ec);
        if (path.empty() || path.native().find('\0') != std::string::npos || !std::filesystem::exists(status)
            || std::filesystem::is_directory(status))
            throw SetFileNotFoundError(path);
        auto set = SetSerializationContext::Deserialize(ReadRegularFile(path, MaxSetFileBytes));
        if (!set) throw std::runtime_error("Deserialized set is null");
        return std::move(*set);
    } catch (const std::exception& e) {
        std::throw_with_nested(PersistenceError(std::string("Failed to load set: ") + e.what()));
    }
}

} // namespace kv
