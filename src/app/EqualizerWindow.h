#pragma once
// The master equaliser window. The tree is built first, then its own new view model is set; every
// change goes straight to the audio engine and stays in force after the window closes. UI thread only.
#include "app/ToolWindow.h"
#include "viewmodels/seams/UiServices.h"

namespace kv {

class EqualizerWindow : public ToolWindow {
    Q_OBJECT

public:
    EqualizerWindow(QQmlEngine& engine, const UiServices& services, const ToolWindowOptions& options);

    // Puts the master equaliser back to its defaults.
    Q_INVOKABLE void OnResetClick();
    Q_INVOKABLE void OnCloseClick();
};

} // namespace kv
