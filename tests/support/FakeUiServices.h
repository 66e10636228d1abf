#pragma once
// The services a view model or window under test is built with: the test's engine and runtime, a
// settings store in memory, a localisation of its own and a fixed culture. Nothing process-wide.
#include "ViewModelFakes.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/UiServices.h"


namespace kvtest {

struct FakeUiServices {
    MemorySettingsStore settings;
    kv::LocalizationService loc;
    kv::FixedCulture culture;

    kv::UiServices On(kv::IAudioEngineFacade& engine, const kv::ViewModelRuntime& runtime)
    {
        return {&engine, &settings, &loc, &culture, runtime};
    }
    // For a painted control: the test's engine and clock, the system's timers and threads.
    kv::UiServices On(kv::IAudioEngineFacade& engine, kv::IClock& clock)
    {
        kv::ViewModelRuntime runtime = kv::ViewModelRuntime::System();
        runtime.Clock = &clock;
        return On(engine, runtime);
    }
};

// The services over fakes the test owns; with no theme application unless one is given.
inline kv::UiServices UiServicesOf(kv::IAudioEngineFacade& engine, kv::ISettingsStore& settings,
                                   kv::LocalizationService& loc, const kv::ICulture& culture,
                                   const kv::ViewModelRuntime& runtime, kv::IThemeApplication* themes = nullptr)
{
    return {&engine, &settings, &loc, &culture, runtime, themes};
}

// A program's services with the test's engine, runtime and culture in place of its own.
inline kv::UiServices WithFakes(kv::UiServices services, kv::IAudioEngineFacade& engine,
                                const kv::ViewModelRuntime& runtime, const kv::ICulture& culture)
{
    services.Engine = &engine;
    services.Runtime = runtime;
    services.Culture = &culture;
    return services;
}

} // namespace kvtest
