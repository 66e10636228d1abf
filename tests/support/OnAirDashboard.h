#pragma once
// A dashboard with a cue on air, set straight on the view model: levels and peaks, 40 % played of a
// generated waveform, a main button and a super key playing at once, 45 s left.
#include "audio/engine/AudioEngine.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <cmath>
#include <vector>

namespace kvtest {

// Path text of a waveform as the engine writes it: 500 peaks of a swelling and fading tone.
inline QString GeneratedWaveformPath()
{
    std::vector<float> peaks(500);
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(peaks.size());
        peaks[i] = static_cast<float>(std::min(1.0, 0.15 + std::sin(t * 3.14159) * (0.55 + 0.4 * std::abs(std::sin(t * 61)))));
    }
    return QString::fromStdString(kv::AudioEngine::GenerateWaveformPathData(peaks, 500, 42));
}

inline void PutCueOnAir(kv::MainWindowViewModel& vm)
{
    vm.SetNowPlayingText(QStringLiteral("Now Playing: Overture"));
    vm.SetWaveformPathData(GeneratedWaveformPath());
    vm.SetGlobalPlayProgress(40);
    vm.SetElapsedTimeText(QStringLiteral("00:30"));
    vm.SetTotalTimeText(QStringLiteral("01:15"));
    vm.SetRemainingTimeText(QStringLiteral("00:45"));
    vm.SetIsTimeRunningOut(true);
    vm.SetTimelineLabel0(QStringLiteral("00:00"));
    vm.SetTimelineLabel1(QStringLiteral("00:18"));
    vm.SetTimelineLabel2(QStringLiteral("00:37"));
    vm.SetTimelineLabel3(QStringLiteral("00:56"));
    vm.SetTimelineLabel4(QStringLiteral("01:15"));
    vm.SetIsAudioPlaying(true);
    vm.SetIsAnyAudioPlaying(true);
    vm.SetIsBothPlaying(true);
    vm.SetLeftOutputLevel(0.3f);
    vm.SetLeftOutputPeak(0.36f);
    vm.SetRightOutputLevel(0.65f);
    vm.SetRightOutputPeak(0.7f);
    vm.SetLeftLevel(0.9f);
    vm.SetLeftPeak(0.95f);
    vm.SetRightLevel(0.65f);
    vm.SetRightPeak(0.72f);
    vm.SetMasterVolume(0.65);
}

} // namespace kvtest
