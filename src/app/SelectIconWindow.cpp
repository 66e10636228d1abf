/*
 * Connects the icon picker dialog to its view model: search text and tile clicks go straight to
 * it, and its closeRequested signal closes the window.
 */
#include "app/SelectIconWindow.h"

#include "viewmodels/tools/selecticon/SelectIconViewModel.h"

namespace kv {

SelectIconWindow::SelectIconWindow(QQmlEngine& engine, GroupItem* group, const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("dialogs/SelectIconWindow.qml"), std::make_unique<SelectIconViewModel>(group), options)
{
    connect(Picker(), &SelectIconViewModel::closeRequested, this, &ToolWindow::Close);
    Load();
}

// The cast holds because the constructor hands the base a SelectIconViewModel.
SelectIconViewModel* SelectIconWindow::Picker() const { return static_cast<SelectIconViewModel*>(ViewModel()); }

void SelectIconWindow::OnSearchTextChanged(const QString& text) { Picker()->UpdateList(text); }

void SelectIconWindow::OnIconSelected(QObject* item) { Picker()->OnIconSelected(item); }

} // namespace kv
