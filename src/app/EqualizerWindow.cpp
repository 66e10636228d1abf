/*
 * Builds the equaliser window from its QML file and only then gives it a view model, made from the
 * caller's services.
 */
#include "app/EqualizerWindow.h"

#include "viewmodels/tools/equalizer/EqualizerViewModel.h"

#include <QIcon>

namespace kv {

EqualizerWindow::EqualizerWindow(QQmlEngine& engine, const UiServices& services, const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("EqualizerWindow.qml"), nullptr, options)
{
    Load();
    Window()->setIcon(QIcon(QStringLiteral(":/Assets/korvalinde_logo.png")));
    SetViewModel(std::make_unique<EqualizerViewModel>(services));
}

void EqualizerWindow::OnResetClick()
{
    // The cast gives null when no equaliser view model is set, and the click then does nothing.
    if (auto* vm = qobject_cast<EqualizerViewModel*>(ViewModel())) vm->Reset();
}

void EqualizerWindow::OnCloseClick() { Close(); }

} // namespace kv
