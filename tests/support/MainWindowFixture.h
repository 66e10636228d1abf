#pragma once
// A main view model on fakes and a manual runtime, with the show model built.
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "ViewModelFakes.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/mvvm/UiSlices.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>

#include <functional>
#include <memory>

namespace kvtest {

struct MainWindowHarness {
    explicit MainWindowHarness(bool withShow = true) : MainWindowHarness(withShow, nullptr, nullptr) {}
    // The show plays on the given engine (a real one) instead of the recording fake.
    MainWindowHarness(bool withShow, kv::IAudioEngineFacade& showEngine)
        : MainWindowHarness(withShow, &showEngine, nullptr)
    {
    }
    // The cells read their colours from the given application's theme, and a theme switch writes it.
    MainWindowHarness(bool withShow, kv::IThemeApplication& themes) : MainWindowHarness(withShow, nullptr, &themes) {}

    // Runs the work queued for worker threads and what it posted back to the UI thread, until
    // nothing is left.
    void Drain()
    {
        do {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        } while (runtime.RunQueuedWork() > 0 || kv::UiSlices::Pending() > 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    // Moves virtual time on in steps of the status tick, letting what each tick posted run after it.
    void Run(std::chrono::milliseconds duration)
    {
        using namespace std::chrono_literals;
        for (auto left = duration; left > 0ms; left -= std::min(left, 100ms)) {
            runtime.Advance(std::min(left, 100ms));
            Drain();
        }
    }
    ~MainWindowHarness() { vm.reset(); }

    // The services the view model runs on: the harness's fakes.
    kv::UiServices Services()
    {
        return UiServicesOf(showEngine_ ? *showEngine_ : engine, settings, loc, culture, runtime.Runtime(), themes_);
    }

    kv::SoundButtonViewModel* Shown(int index) const { return vm->SoundButtons().at(index); }

    // A button of the shown page, and a super button, given a file.
    kv::SoundButtonViewModel* Cue(int index, const QString& name = QStringLiteral("cue")) const
    {
        kv::SoundButtonViewModel* b = Shown(index);
        b->SetFilePath(QStringLiteral("/audio/") + name + QStringLiteral(".wav"));
        return b;
    }
    kv::SoundButtonViewModel* Super(int i, const QString& name = QStringLiteral("jingle")) const
    {
        kv::SoundButtonViewModel* b = vm->SuperButtons().at(i);
        b->SetFilePath(QStringLiteral("/audio/") + name + QStringLiteral(".wav"));
        return b;
    }
    void Route(kv::PlaybackMode mode) const { vm->SetSelectedPlaybackMode(vm->PlaybackModes().at(static_cast<int>(mode))); }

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
    kv::FixedCulture culture; // the user's culture, changeable by the test
    kv::LocalizationService loc;
    MemorySettingsStore settings;
    RecordingShowLink link;
    RecordingAudioEngine engine;

private:
    MainWindowHarness(bool withShow, kv::IAudioEngineFacade* showEngine, kv::IThemeApplication* themes)
        : engine([this] { return runtime.Now(); }), showEngine_(showEngine), themes_(themes),
          vm(std::make_unique<kv::MainWindowViewModel>(Services(), link))
    {
        if (withShow) vm->InitializeGroups();
    }
    kv::IAudioEngineFacade* showEngine_;
    kv::IThemeApplication* themes_;

public:
    std::unique_ptr<kv::MainWindowViewModel> vm;
};

// The main window's side of a save in the audio settings: its device lists show what opened.
inline std::function<void(const QString&, const QString&)> OpenedIn(kv::MainWindowViewModel& vm)
{
    return [&vm](const QString& broadcast, const QString& monitor) { vm.ShowOpenedDevices(broadcast, monitor); };
}

} // namespace kvtest
