#pragma once
// The calls the view models make on the audio engine, by stream handle (0 = none).
// Until an engine is installed, a facade that does nothing answers.
#include <string>

namespace kv {

class SoundButton;

class IAudioEngineFacade {
public:
    virtual ~IAudioEngineFacade() = default;
    // Stops a stream and its monitor partner; the streams stay allocated.
    virtual bool Stop(int handle, int monitorHandle) = 0;
    // Stops and releases a stream and its monitor partner.
    virtual bool FreeStream(int handle, int monitorHandle) = 0;
    // Sets or clears the loop flag of one live stream.
    virtual bool SetLoopFlag(int handle, bool loop) = 0;
    // Opens a stream of the file for the button's settings (none: plain) on a device (-1: default); 0 on failure.
    virtual int CreateStream(const std::string& path, const SoundButton* button, int deviceIndex) = 0;
    // Length of the stream in seconds; 0 for an unknown handle.
    virtual double GetDuration(int handle) = 0;
};

class NullAudioEngineFacade final : public IAudioEngineFacade {
public:
    bool Stop(int, int) override { return false; }
    bool FreeStream(int, int) override { return false; }
    bool SetLoopFlag(int, bool) override { return false; }
    int CreateStream(const std::string&, const SoundButton*, int) override { return 0; }
    double GetDuration(int) override { return 0; }
};

// The process-wide engine facade. Installing nullptr restores the one that does nothing.
IAudioEngineFacade& AudioEngineFacade();
void InstallAudioEngineFacade(IAudioEngineFacade* facade);

} // namespace kv
