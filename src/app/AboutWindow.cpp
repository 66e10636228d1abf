/*
 * Puts up the about box: the constructor loads its QML, Open then shows it, and the close click
 * goes to Close().
 */
#include "app/AboutWindow.h"

namespace kv {

AboutWindow::AboutWindow(QQmlEngine& engine, QWindow* owner)
    : ToolWindow(engine, QStringLiteral("dialogs/AboutWindow.qml"), nullptr, {owner, Qt::WindowModal})
{
    Load();
}

AboutWindow* AboutWindow::Open(QQmlEngine& engine, QWindow* owner)
{
    auto* window = new AboutWindow(engine, owner);
    window->Show();
    return window;
}

void AboutWindow::OnCloseClick() { Close(); }

} // namespace kv
