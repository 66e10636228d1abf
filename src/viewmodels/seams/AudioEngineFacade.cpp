/*
 * Supplies one shared do-nothing engine and opens monitor streams, limiting a trimmed cue's loop
 * to its window. A standard exception while opening is logged and becomes handle 0.
 */
#include "viewmodels/seams/AudioEngineFacade.h"

#include "core/util/Console.h"
#include "viewmodels/session/CueWindow.h"

#include <exception>

namespace kv {

IAudioEngineFacade& NoAudioEngine()
{
    static NullAudioEngineFacade none;
    return none;
}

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
    // Handle 0 from a refused stream ends here, before its duration is asked for; an untrimmed cue
    // gets no window.
    if (handle == 0 || !model.CustomTrim) return;
    const CueWindow window = CueWindowOf(model, engine.GetDuration(handle));
    engine.SetLoopWindow(handle, window.Start, window.End);
}

} // namespace kv
