#pragma once
// The services the interface reaches outside itself: the audio engine, the settings, the interface
// texts, the user's culture, the time and threads it runs on and the application that carries the
// theme. The program builds one value at start-up and hands it to every view model and window it
// creates; a test builds one of fakes. The objects behind the pointers outlive every holder of the
// value; none of the pointers is null but the theme's.
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/Runtime.h"

namespace kv {

class ISettingsStore;
class IThemeApplication;
class LocalizationService;

struct UiServices {
    IAudioEngineFacade* Engine = nullptr;
    ISettingsStore* Settings = nullptr;
    LocalizationService* Localization = nullptr;
    // Numbers shown "in the current culture" and the order texts sort in.
    const ICulture* Culture = nullptr;
    ViewModelRuntime Runtime;
    // The resources every colour of the theme is read from, which a theme switch writes. None where no
    // application runs: nothing takes a theme and the cells keep their fallback colours.
    IThemeApplication* Themes = nullptr;
};

} // namespace kv
