#pragma once
// A main view model on fakes and a manual runtime, with the show model built.
#include "ManualRuntime.h"
#include "ViewModelFakes.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/MainWindowViewModel.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace kvtest {

struct MainWindowHarness {
    explicit MainWindowHarness(bool withShow = true)
        : vm(std::make_unique<kv::MainWindowViewModel>(loc, settings, link, runtime.Runtime()))
    {
        if (withShow) vm->InitializeGroups();
    }
    ~MainWindowHarness() { vm.reset(); }

    kv::SoundButtonViewModel* Shown(int index) const { return vm->SoundButtons().at(index); }

    // Everything the view model announced, in order, as "changing:Name" / "changed:Name".
    static QStringList Announcements(kv::ObservableObject* obs, const std::function<void()>& action)
    {
        QStringList log;
        auto c1 = QObject::connect(obs, &kv::ObservableObject::propertyChanging,
                                   [&](const QString& n) { log << QStringLiteral("changing:") + n; });
        auto c2 = QObject::connect(obs, &kv::ObservableObject::propertyChanged,
                                   [&](const QString& n) { log << QStringLiteral("changed:") + n; });
        action();
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        return log;
    }

    ManualRuntime runtime;
    kv::LocalizationService loc;
    MemorySettingsStore settings;
    RecordingShowLink link;
    RecordingAudioEngine engine;
    std::unique_ptr<kv::MainWindowViewModel> vm;
};

} // namespace kvtest
