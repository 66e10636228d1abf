#pragma once
// The services the interface reaches outside itself: the audio engine, the settings, the interface
// texts, the user's culture and the time and threads it runs on. The program builds one value at
// start-up and hands it to every view model and window it creates; a test builds one of fakes.
// The objects behind the pointers outlive every holder of the value; none of the pointers is null.
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/Runtime.h"

namespace kv {

class ISettingsStore;
class LocalizationService;

struct UiServices {
    IAudioEngineFacade* Engine = nullptr;
    ISettingsStore* Settings = nullptr;
    LocalizationService* Localization = nullptr;
    // Numbers shown "in the current culture" and the order texts sort in.
    const ICulture* Culture = nullptr;
    ViewModelRuntime Runtime;
};

} // namespace kv
