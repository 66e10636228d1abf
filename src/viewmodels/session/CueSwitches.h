#pragma once
// The operator's switches, volumes and fade times a cue start or stop reads. The values live with the
// properties the window binds; the parts read them through these references and never write them.
#include "viewmodels/ShowModel.h"

#include <QString>

#include <functional>

namespace kv {

struct CueSwitches {
    PlaybackModeItem* const& Routing;
    const double& BroadcastVolume;
    const double& MonitorVolume;
    const double& MainButtonsVolume;
    const double& SuperKeysVolume;
    const double& GlobalDuckingDepth;
    const double& GlobalFadeInTime;
    const double& GlobalFadeOutTime;
    const double& GlobalAutofadeTime;
    const double& GlobalCrossfadeTime;
    const bool& IsCueMode;
    const bool& IsSortMode;
    const bool& IsRapidFire;
    const bool& IsMultiPlay;
    const bool& IsFadeIn;
    const bool& IsFadeOut;
    const bool& IsAutofade;
    const bool& IsCrossfade;
    const bool& IsTalkMode;
    // The open show's file, beside which a cue's relative file is looked for.
    // Read from the show document, which owns it.
    std::function<QString()> ShowPath;
};

} // namespace kv
