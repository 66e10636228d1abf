#pragma once
// A seeded generator whose sequence is the same with every standard library: the engine is
// fully specified by the standard, the mapping to ranges is ours (std distributions are not).
#include <cstdint>
#include <random>

namespace kv::util {

class ReproducibleRandom {
public:
    explicit ReproducibleRandom(std::uint32_t seed) : engine_(seed) {}

    // Uniform in [0, 1).
    double NextDouble() { return static_cast<double>(engine_()) / 4294967296.0; }

    // Uniform in [low, high); low when the range is empty.
    double NextDouble(double low, double high) { return low + (high - low) * NextDouble(); }

    // Uniform integer in [low, high); low when the range is empty.
    int NextInt(int low, int high)
    {
        if (high <= low)
            return low;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
        return static_cast<int>(low + static_cast<std::int64_t>((static_cast<std::uint64_t>(engine_()) * span) >> 32));
    }

private:
    std::mt19937 engine_;
};

} // namespace kv::util
