#pragma once
// Test control of the audio library: manual clocks, captured output, a replaced device list.
#include "audio/lib/AudioLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv::audio::testing {

struct TestDevice {
    std::string name;
    std::string driver = "test";
    std::uint32_t flags = kDeviceEnabled;
    int sampleRate = 0;      // 0: the rate asked for at init
    bool manualClock = true;
};

// Frees everything, then makes devices 1.. the given silent test devices (0 stays "No sound").
void replaceDevices(const std::vector<TestDevice>& devices);
// Frees everything and lists the system's devices again.
void restoreDevices();

bool setManualClock(int device, bool manual);
// Renders frames on a device under the manual clock; returns once every sync that fired
// meanwhile has been delivered.
bool advance(int device, std::int64_t frames);
bool setCapture(int device, bool on);
std::vector<float> takeCaptured(int device); // stereo frames rendered since the last take
bool setPeriod(int device, int frames);
int period(int device);
std::uint64_t underruns(int device);
std::uint64_t framesRendered(int device);

} // namespace kv::audio::testing
