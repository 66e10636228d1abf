// The cue player of the show and what it shows here; cueing and the waveform of the cue on show.
#include "viewmodels/MainWindowViewModel.h"

#include "core/util/Console.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <exception>

namespace kv {

namespace {

const QString kNowPlayingPrefix = QStringLiteral("Now Playing: ");
const QString kCuedPrefix = QStringLiteral("Cued: ");
const QString kFlatWaveform = QStringLiteral("M 0,21 L 500,21");
constexpr int kWaveformPoints = 500;
constexpr double kWaveformWidth = 500;
constexpr double kWaveformHeight = 42;

} // namespace

// --- the cue player ---

class MainWindowViewModel::PlayerDisplay final : public ICueDisplay {
public:
    explicit PlayerDisplay(MainWindowViewModel& vm) : vm_(vm) {}

    SoundButtonViewModel* CuedButton() const override { return vm_.m_CuedButton; }
    void SetCuedButton(SoundButtonViewModel* button) override { vm_.SetCuedButton(button); }
    void Cue(SoundButtonViewModel* button) override { vm_.CueSound(button); }
    void ShowNowPlaying(const QString& text) override { vm_.SetNowPlayingText(text); }
    void ShowWaveform(const QString& filePath, SoundButtonViewModel* button) override
    {
        vm_.LoadWaveformForFile(filePath, button);
    }
    void ShowFadeIndicator(FadeIndicator indicator, bool on) override
    {
        switch (indicator) {
        case FadeIndicator::FadeOut: vm_.SetIsFadeOutActive(on); break;
        case FadeIndicator::Autofade: vm_.SetIsAutofadeActive(on); break;
        case FadeIndicator::Crossfade: vm_.SetIsCrossfadeActive(on); break;
        case FadeIndicator::FadeIn: vm_.SetIsFadeInActive(on); break;
        }
    }
    void ShowCueClock(const SoundButton& cue, double duration, double position) override
    {
        vm_.ShowCueClock(cue, duration, position);
    }
    void ShowRestarted() override
    {
        vm_.SetGlobalPlayProgress(0);
        vm_.SetElapsedTimeText(QStringLiteral("00:00"));
    }
    void ShowSilence() override
    {
        vm_.ResetLevelMeters();
        vm_.SetGlobalPlayProgress(0);
        vm_.SetIsAnyAudioPlaying(false);
    }

private:
    MainWindowViewModel& vm_;
};

void MainWindowViewModel::CreatePlayer()
{
    playerDisplay_ = std::make_unique<PlayerDisplay>(*this);
    const CueSwitches switches{
        .Routing = m_SelectedPlaybackMode,
        .BroadcastVolume = m_BroadcastVolume,
        .MonitorVolume = m_MonitorVolume,
        .MainButtonsVolume = m_MainButtonsVolume,
        .SuperKeysVolume = m_SuperKeysVolume,
        .GlobalDuckingDepth = m_GlobalDuckingDepth,
        .GlobalFadeInTime = m_GlobalFadeInTime,
        .GlobalFadeOutTime = m_GlobalFadeOutTime,
        .GlobalAutofadeTime = m_GlobalAutofadeTime,
        .GlobalCrossfadeTime = m_GlobalCrossfadeTime,
        .IsCueMode = m_IsCueMode,
        .IsSortMode = m_IsSortMode,
        .IsRapidFire = m_IsRapidFire,
        .IsMultiPlay = m_IsMultiPlay,
        .IsFadeIn = m_IsFadeIn,
        .IsFadeOut = m_IsFadeOut,
        .IsAutofade = m_IsAutofade,
        .IsCrossfade = m_IsCrossfade,
        .IsTalkMode = m_IsTalkMode,
        .IsPlaylistMode = m_IsPlaylistMode,
        .ShowPath = m_CurrentFilePath,
    };
    player_ = std::make_unique<CuePlayer>(switches, ShowButtons{*soundButtons_, *superButtons_, *groups_}, *playerDisplay_,
                                          loc_, settings_, runtime_,
                                          []() -> IAudioEngineFacade& { return AudioEngineFacade(); });

    // The standby hears of every fire and stop of everything on the host.
    connect(player_.get(), &CuePlayer::firing, this, [this](SoundButtonViewModel* button) {
        if (link_.IsEnabled() && link_.IsHost()) link_.SendMessageAsync(FireMessage(button).toStdString());
    });
    connect(player_.get(), &CuePlayer::stoppingAll, this, [this] {
        if (link_.IsEnabled() && link_.IsHost()) link_.SendMessageAsync("STOP_ALL");
    });
    connect(player_.get(), &CuePlayer::started, this, [this](SoundButtonViewModel* button) {
        if (m_IsPlaylistMode && !IsSuperButton(button)) {
            if (!playlistPlayedButtons_.contains(QPointer<SoundButtonViewModel>(button)))
                playlistPlayedButtons_.append(button);
            PrecueNextPlaylistButton(button);
        }
    });
}

void MainWindowViewModel::PostToUi(std::function<void(MainWindowViewModel&)> fn)
{
    PostToApplicationThread([self = QPointer<MainWindowViewModel>(this), fn = std::move(fn)] {
        if (self && !self->IsShutDown()) fn(*self);
    });
}

void MainWindowViewModel::PlayButton(SoundButtonViewModel* button) { player_->Fire(button); }

void MainWindowViewModel::UpdateAllPlayingVolumes() { player_->UpdateAllPlayingVolumes(); }

void MainWindowViewModel::UpdatePlayingStreamDevice(SoundButtonViewModel* button, PlaybackMode mode)
{
    player_->UpdatePlayingStreamDevice(button, mode);
}

namespace {

// First playing button: the shown page, then the super buttons, then every page of every group.
SoundButtonViewModel* FindPlayingButton(const QList<SoundButtonViewModel*>& shown,
                                        const QList<SoundButtonViewModel*>& supers, const QList<GroupItem*>& groups)
{
    for (SoundButtonViewModel* b : shown)
        if (b->IsPlaying()) return b;
    for (SoundButtonViewModel* b : supers)
        if (b->IsPlaying()) return b;
    for (GroupItem* group : groups)
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* b : *buttons)
                if (b->IsPlaying()) return b;
    return nullptr;
}

} // namespace

void MainWindowViewModel::CueSound(SoundButtonViewModel* button)
{
    if (!button || !button->HasFile()) return;

    if (m_CuedButton == button) {
        SetCuedButton(nullptr);
        ResetTimeTexts();
        ResetLevelMeters();
        SetGlobalPlayProgress(0);
        SoundButtonViewModel* playing = FindPlayingButton(soundButtons_->toList(), superButtons_->toList(), groups_->toList());
        SetNowPlayingText(playing ? kNowPlayingPrefix + playing->DisplayTitle() : Text("label_now_playing_none"));
        LoadWaveformForFile(QString(), nullptr);
        return;
    }

    SetCuedButton(button);
    SoundButtonViewModel* playing = FindPlayingButton(soundButtons_->toList(), superButtons_->toList(), groups_->toList());
    if (!playing) {
        SetNowPlayingText(kCuedPrefix + button->DisplayTitle());
        LoadWaveformForFile(button->FilePath(), button);
    } else {
        SetNowPlayingText(kNowPlayingPrefix + playing->DisplayTitle() + QStringLiteral(" (Cued: ")
                          + button->DisplayTitle() + QLatin1Char(')'));
    }
}

void MainWindowViewModel::PlayCuedOrStop() { player_->PlayCuedOrStop(); }

void MainWindowViewModel::StopAll() { player_->StopAll(); }

// --- waveform ---

void MainWindowViewModel::LoadWaveformForFile(const QString& filePath, SoundButtonViewModel* button)
{
    // Results can come back out of order; only the newest request may show.
    const quint64 request = ++waveformRequest_;
    if (filePath.isEmpty()) {
        SetWaveformPathData(kFlatWaveform);
        return;
    }
    SoundButtonViewModel* source = button ? button : m_CuedButton;
    double start = 0;
    double end = 0;
    if (source && source->Model().CustomTrim) {
        start = source->Model().CueStart;
        end = source->Model().CueEnd;
    }
    IAudioEngineFacade* engine = &AudioEngineFacade();
    runtime_.Executor->Run([self = QPointer<MainWindowViewModel>(this), engine, path = filePath.toStdString(), start,
                            end, request] {
        std::string text;
        try {
            text = engine->GenerateWaveformPathData(engine->GetWaveformPeaks(path, kWaveformPoints, start, end),
                                                    kWaveformWidth, kWaveformHeight);
        } catch (const std::exception& e) {
            WriteConsoleLine(std::string("Error loading waveform: ") + e.what());
            return;
        }
        PostToApplicationThread([self, text = QString::fromStdString(text), request] {
            if (self && !self->shutDown_ && self->waveformRequest_ == request) self->SetWaveformPathData(text);
        });
    });
}

} // namespace kv
