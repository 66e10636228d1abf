// The operator's settings between runs: read once at start-up, written by the saving hooks after.
#include "viewmodels/MainWindowViewModel.h"

#include "core/util/Console.h"
#include "core/util/NumberText.h"
#include "viewmodels/SettingNumbers.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace kv {

namespace {

// Letter case and surrounding blanks do not matter, so " true " gives true. Other text, including
// "1" and empty text, gives nullopt, which lets the caller tell a missing flag from a false one.
std::optional<bool> ParseBool(const std::string& text)
{
    const QString t = QString::fromStdString(text).trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// Compares with PlaybackModeName, the function SaveApplicationSettings writes with, so a saved
// name is found again. The match is exact apart from surrounding blanks. A further mode must join
// this list, or its saved name is not recognised here.
std::optional<PlaybackMode> ParsePlaybackModeName(const std::string& text)
{
    const QString t = QString::fromStdString(text).trimmed();
    for (PlaybackMode mode : {PlaybackMode::SpeakersOnly, PlaybackMode::HeadphonesOnly, PlaybackMode::Both})
        if (t == PlaybackModeName(mode)) return mode;
    return std::nullopt;
}

std::string BoolText(bool value) { return value ? "True" : "False"; }

} // namespace

// Reads key by key and applies the values through the property setters. A save set off by one of
// these setters returns at once while settingsLoaded_ is still false, so half-read settings do not
// replace the stored ones.
void MainWindowViewModel::LoadApplicationSettings(const QString& projectPath)
{
    // An exception ends the reading at that point: values applied before it stay, later keys are
    // skipped.
    try {
        auto text = [this](const char* key) { return settings_.GetSetting(key, ""); };
        // A number, else `fallback`; without a fallback the property keeps its value.
        auto number = [&](const char* key, std::optional<double> fallback) {
            // The result may be dereferenced unchecked only where the call passes a fallback; with
            // std::nullopt it can be empty.
            std::optional<double> value = ParseSettingNumber(text(key));
            return value ? value : fallback;
        };
        auto flag = [&](const char* key) { return ParseBool(text(key)); };
        // Negative fade times make no sense as durations; they count as no fade.
        auto fadeTime = [&](const char* key, double fallback) { return std::max(0.0, *number(key, fallback)); };
        // Rows or columns below 1 would empty every page; absurd sizes would exhaust memory.
        auto gridSize = [&](const char* key, int fallback) {
            // Unreadable text and values below 1 both end in the fallback: with a fallback of 6, a
            // stored 0 or -3 gives 6.
            const int value = ParseSettingInt(text(key)).value_or(fallback);
            return value < 1 ? fallback : std::min(value, MaxGridDimension);
        };

        if (auto v = number("BroadcastVolume", std::nullopt)) SetBroadcastVolume(*v);
        SetMonitorVolume(*number("MonitorVolume", 50.0));

        const std::string modeText = text("PlaybackMode");
        std::optional<PlaybackMode> mode = ParsePlaybackModeName(modeText);
        // The number is tried only when the name matched nothing, so no more than one of the two
        // is set and the loop tests by that one.
        std::optional<int> modeNumber = mode ? std::nullopt : ParseSettingInt(modeText);
        PlaybackModeItem* modeItem = nullptr;
        if (mode || modeNumber) {
            for (PlaybackModeItem* item : playbackModes_->toList()) {
                if ((mode && item->Mode() == *mode) || (modeNumber && item->ModeValue() == *modeNumber)) {
                    modeItem = item;
                    break;
                }
            }
            // A readable mode that no item of the list carries selects the first item, not the
            // IsMonitorMode fallback.
            if (!modeItem) modeItem = playbackModes_->first();
        } else {
            // Reached when the text is neither a known name nor a number. IsMonitorMode then
            // decides: True selects headphones only, False or an unreadable flag selects speakers
            // only.
            const PlaybackMode fallback =
                flag("IsMonitorMode").value_or(false) ? PlaybackMode::HeadphonesOnly : PlaybackMode::SpeakersOnly;
            for (PlaybackModeItem* item : playbackModes_->toList()) {
                if (item->Mode() == fallback) {
                    modeItem = item;
                    break;
                }
            }
        }
        if (modeItem) SetSelectedPlaybackMode(modeItem);

        if (auto v = flag("IsMultiPlay")) SetIsMultiPlay(*v);
        if (auto v = flag("IsAutofade")) SetIsAutofade(*v);
        if (auto v = flag("IsCrossfade")) SetIsCrossfade(*v);
        if (auto v = flag("IsFadeIn")) SetIsFadeIn(*v);
        if (auto v = flag("IsFadeOut")) SetIsFadeOut(*v);
        // A stored -2 becomes 0, a missing value becomes the 1.5 given here.
        SetGlobalFadeInTime(fadeTime("GlobalFadeInTime", 1.5));
        SetGlobalAutofadeTime(fadeTime("GlobalAutofadeTime", 1.0));
        SetGlobalCrossfadeTime(fadeTime("GlobalCrossfadeTime", 1.0));
        SetGlobalFadeOutTime(fadeTime("GlobalFadeOutTime", 2.0));
        SetGlobalDuckingDepth(*number("GlobalDuckingDepth", 70.0));
        SetSuperKeysVolume(*number("SuperKeysVolume", 100.0));
        SetMainButtonsVolume(*number("MainButtonsVolume", 100.0));

        auto& engine = Engine();
        for (int band = 0; band < 10; ++band) {
            const std::string key = "EqGain_" + std::to_string(band);
            // Keys run from EqGain_0 to EqGain_9. A band without a readable number gets no call,
            // so its gain is not touched.
            if (auto gain = ParseSettingNumber(settings_.GetSetting(key, "")))
                engine.SetEqGain(band, static_cast<float>(*gain), false);
        }

        SetAutoCellHeight(flag("AutoCellHeight").value_or(true));
        SetCellHeight(*number("CellHeight", 76.0));
        SetCellFontSize(*number("CellFontSize", 11.0));
        SetPageFontSize(*number("PageFontSize", 13.0));
        SetGridRows(gridSize("GridRows", 6));
        SetGridColumns(gridSize("GridColumns", 8));
        if (auto v = flag("IsPlaylistStopAtEnd")) SetIsPlaylistStopAtEnd(*v);
        if (auto v = flag("IsPlaylistShuffle")) SetIsPlaylistShuffle(*v);

        SetThemeResources(QString::fromStdString(settings_.GetSetting("Theme", "Default Dark")));
        SwitchLanguage(QString::fromStdString(settings_.GetSetting("Language", "en")));

        if (auto v = flag("IsDoubleClickToPlay")) SetIsDoubleClickToPlay(*v);
        SetIsShowTimer(flag("IsShowTimer").value_or(false));

        // No path given: the last project. An empty path given opens nothing.
        const QString path =
            projectPath.isNull() ? QString::fromStdString(settings_.GetSetting("LastSetFilePath", "")) : projectPath;
        // Opened last, when the grid size and the other properties already have their stored
        // values. A path that is gone or names a directory is passed over without a message.
        if (!path.isEmpty() && QFileInfo(path).isFile()) LoadSet(path);
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error loading settings: ") + e.what());
    }
    // Stands after the catch, so a load that broke off midway also lets later saves through.
    settingsLoaded_ = true;
}

// Theme, Language, IsDoubleClickToPlay and the EqGain_ keys are read at load but not written here.
// A setting added here needs its reading twin in LoadApplicationSettings under the same key.
void MainWindowViewModel::SaveApplicationSettings()
{
    // Stored values are never overwritten before they have been read once.
    if (!settingsLoaded_) return;
    try {
        auto number = [this](const char* key, double value) {
            // A value that is no number cannot be written back as one; the stored one stays.
            if (std::isfinite(value)) settings_.SaveSetting(key, FormatRoundTrip(value));
        };
        auto flag = [this](const char* key, bool value) { settings_.SaveSetting(key, BoolText(value)); };

        number("BroadcastVolume", m_BroadcastVolume);
        number("MonitorVolume", m_MonitorVolume);
        // Both, or no selection, writes False. Loading turns to this flag only when PlaybackMode
        // itself cannot be read.
        flag("IsMonitorMode", m_SelectedPlaybackMode && m_SelectedPlaybackMode->Mode() == PlaybackMode::HeadphonesOnly);
        // Without a selection the stored mode name stays as it is.
        if (m_SelectedPlaybackMode)
            settings_.SaveSetting("PlaybackMode", PlaybackModeName(m_SelectedPlaybackMode->Mode()).toStdString());
        flag("IsMultiPlay", m_IsMultiPlay);
        flag("IsAutofade", m_IsAutofade);
        flag("IsCrossfade", m_IsCrossfade);
        flag("IsFadeIn", m_IsFadeIn);
        flag("IsFadeOut", m_IsFadeOut);
        number("GlobalFadeInTime", m_GlobalFadeInTime);
        number("GlobalFadeOutTime", m_GlobalFadeOutTime);
        number("GlobalAutofadeTime", m_GlobalAutofadeTime);
        number("GlobalCrossfadeTime", m_GlobalCrossfadeTime);
        number("GlobalDuckingDepth", m_GlobalDuckingDepth);
        number("SuperKeysVolume", m_SuperKeysVolume);
        number("MainButtonsVolume", m_MainButtonsVolume);
        flag("AutoCellHeight", m_AutoCellHeight);
        number("CellHeight", m_CellHeight);
        number("CellFontSize", m_CellFontSize);
        number("PageFontSize", m_PageFontSize);
        settings_.SaveSetting("GridRows", std::to_string(m_GridRows));
        settings_.SaveSetting("GridColumns", std::to_string(m_GridColumns));
        flag("IsShowTimer", m_IsShowTimer);
        flag("IsPlaylistStopAtEnd", IsPlaylistStopAtEnd());
        flag("IsPlaylistShuffle", IsPlaylistShuffle());
        document_->RememberAsLastSet();
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error saving settings: ") + e.what());
    }
}

} // namespace kv
