#include "viewmodels/seams/AudioEngineFacade.h"

#include "core/util/Console.h"

#include <exception>

namespace kv {

namespace {
NullAudioEngineFacade g_nullEngine;
IAudioEngineFacade* g_engine = &g_nullEngine;
} // namespace

IAudioEngineFacade& AudioEngineFacade() { return *g_engine; }

void InstallAudioEngineFacade(IAudioEngineFacade* facade) { g_engine = facade ? facade : &g_nullEngine; }

int CreateMonitorStream(IAudioEngineFacade& engine, const std::string& path, const SoundButton& model)
{
    try {
        return engine.CreateStream(path, &model, engine.MonitorDeviceIndex());
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error opening the monitor stream: ") + e.what());
        return 0;
    }
}

} // namespace kv
