#include "viewmodels/seams/AudioEngineFacade.h"

#include "core/util/Console.h"
#include "viewmodels/CueWindow.h"

#include <exception>

namespace kv {

namespace {
NullAudioEngineFacade g_nullEngine;
IAudioEngineFacade* g_engine = &g_nullEngine;
} // namespace

IAudioEngineFacade& NoAudioEngine() { return g_nullEngine; }

IAudioEngineFacade& AudioEngineFacade() { return *g_engine; }

void InstallAudioEngineFacade(IAudioEngineFacade* facade) { g_engine = facade ? facade : &g_nullEngine; }

int CreateMonitorStream(IAudioEngineFacade& engine, const std::string& path, const SoundButton& model)
{
    try {
        const int handle = engine.CreateStream(path, &model, engine.MonitorDeviceIndex());
        SetCueLoopWindow(engine, handle, model);
        return handle;
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error opening the monitor stream: ") + e.what());
        return 0;
    }
}

void SetCueLoopWindow(IAudioEngineFacade& engine, int handle, const SoundButton& model)
{
    if (handle == 0 || !model.CustomTrim) return;
    const CueWindow window = CueWindowOf(model, engine.GetDuration(handle));
    engine.SetLoopWindow(handle, window.Start, window.End);
}

} // namespace kv
