#pragma once
// How the dashboard looks under the present theme and window: the retro skin, the compact
// layouts, the dashboard's height, whether the side meters show and whether the master meter's
// backlight is on (its switch writes it; the HUD's circuit lines follow it). A theme switch sets
// it directly, and announces here the backlight every analog meter takes; the window binds it
// through the main view model.
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/mvvm/ViewModelBase.h"

namespace kv {

class OutputLook : public ViewModelBase {
    Q_OBJECT
    KV_PROPERTY(bool, IsRetroSkin, isRetroSkinChanged, false);
    KV_PROPERTY(bool, IsCompactDashboard, isCompactDashboardChanged, false);
    KV_PROPERTY(bool, IsUltraCompactDashboard, isUltraCompactDashboardChanged, false);
    KV_SIMPLE_PROPERTY(double, TopDashboardHeight, topDashboardHeightChanged, 245.0);
    KV_SIMPLE_PROPERTY(bool, IsVuVisible, isVuVisibleChanged, true);
    KV_SIMPLE_PROPERTY(bool, IsMasterBacklightOn, isMasterBacklightOnChanged, true);
    KV_DERIVED_PROPERTY(bool, IsCenterClockVisible, isCenterClockVisibleChanged)
    KV_DERIVED_PROPERTY(bool, ShowDiagnosticMeters, showDiagnosticMetersChanged)
    KV_DERIVED_PROPERTY(bool, ShowSideVuMeters, showSideVuMetersChanged)
    KV_DERIVED_PROPERTY(Qt::Alignment, LeftVuAlignment, leftVuAlignmentChanged)
    KV_DERIVED_PROPERTY(Qt::Alignment, RightVuAlignment, rightVuAlignmentChanged)

public:
    explicit OutputLook(QObject* parent = nullptr) : ViewModelBase(parent) {}

    // Window state: normal 0, minimised 1, maximised 2, full screen 3. A retro dashboard shows its
    // side meters only in a maximised window.
    void OnWindowStateChanged(int windowState);

    // A theme switch puts the backlight of every analog meter shown with this look into the theme's
    // state. An event, not a state: each meter keeps the operator's clicks until the next switch, and
    // a meter made afterwards starts lit.
    void ResetVuBacklights(bool on) { emit vuBacklightsReset(on); }

signals:
    void vuBacklightsReset(bool on);
};

} // namespace kv
