/*
 * Builds a QML window around an owned view model and ties the controller's life to it. Load must
 * run before Show or Close have any effect; once the window is hidden, OnClosed runs, closed is
 * emitted and the controller is scheduled for deletion.
 */
#include "app/ToolWindow.h"

#include "app/MainWindow.h"

#include <QQmlEngine>
#include <QScreen>
#include <QVariant>

namespace kv {

QPoint CentredOn(const QRect& owner, const QSize& window)
{
    // For an owner at (100, 100) of 800 x 600 and a window of 400 x 300 this gives (300, 250).
    return {owner.x() + (owner.width() - window.width()) / 2, owner.y() + (owner.height() - window.height()) / 2};
}

ToolWindow::ToolWindow(QQmlEngine& engine, const QString& file, std::unique_ptr<QObject> viewModel,
                       const ToolWindowOptions& options)
    : QObject(nullptr), engine_(engine), file_(file), options_(options), viewModel_(std::move(viewModel))
{
}

// The window goes before the view model it binds to.
ToolWindow::~ToolWindow() { window_.reset(); }

void ToolWindow::Load()
{
    window_ = CreateAppWindow(engine_, file_,
                              {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(viewModel_.get())},
                               {QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)}});
    if (options_.owner) {
        window_->setTransientParent(options_.owner);
        window_->setModality(options_.modality);
        window_->setPosition(CentredOn(options_.owner->geometry(), window_->size()));
    } else if (QScreen* screen = window_->screen()) {
        window_->setPosition(CentredOn(screen->availableGeometry(), window_->size()));
    }
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        // Any hiding counts as closing, and the flag lets it be handled once. Deletion is deferred
        // because this runs inside a signal of the window that the controller owns.
        if (visible || closing_) return;
        closing_ = true;
        OnClosed();
        emit closed();
        deleteLater();
    });
}

void ToolWindow::SetViewModel(std::unique_ptr<QObject> viewModel)
{
    // The old view model lives until the end of this method, so the QML bindings have moved to the
    // new one before it is destroyed.
    auto old = std::move(viewModel_);
    viewModel_ = std::move(viewModel);
    if (window_) window_->setProperty("viewModel", QVariant::fromValue<QObject*>(viewModel_.get()));
}

void ToolWindow::Show()
{
    if (window_) window_->show();
}

void ToolWindow::Close()
{
    if (window_) window_->close();
}

} // namespace kv
