#pragma once
// Shared base of the tool windows and dialogs (every window but the main and welcome windows).
// UI thread only. The controller loads its QML file with `viewModel` and `controller` set, keeps the
// platform's frame, sits modal over its owner when it has one, centred on it, and deletes itself
// (window first, then the view model it owns) once the window has closed.
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <memory>

class QQmlEngine;

namespace kv {

struct ToolWindowOptions {
    // The window that owns this one: the new window is transient for it and centred on it.
    QWindow* owner = nullptr;
    Qt::WindowModality modality = Qt::WindowModal;
};

class ToolWindow : public QObject {
    Q_OBJECT

public:
    ~ToolWindow() override;

    QQuickWindow* Window() const { return window_.get(); }
    QObject* ViewModel() const { return viewModel_.get(); }

    // Shows the window (not waited for).
    void Show();
    // Closes the window; the controller goes once the close has been processed.
    Q_INVOKABLE void Close();

signals:
    void closed();

protected:
    // `viewModel` may be null: the QML then shows its empty state and guards its bindings. The
    // controller owns the view model and outlives it by the window.
    ToolWindow(QQmlEngine& engine, const QString& file, std::unique_ptr<QObject> viewModel, const ToolWindowOptions& options);

    // Builds the window. Separate from the constructor so a derived controller's own members exist
    // before QML bindings reach them.
    void Load();

    // Hands a view model to a window built without one (tree first, then the data).
    void SetViewModel(std::unique_ptr<QObject> viewModel);

    // Called once when the window is closing, before the controller goes.
    virtual void OnClosed() {}

private:
    QQmlEngine& engine_;
    QString file_;
    ToolWindowOptions options_;
    std::unique_ptr<QObject> viewModel_;
    std::unique_ptr<QQuickWindow> window_;
    bool closing_ = false;
};

// Centre of `window` over `owner`, clamped so the top left stays on the owner's screen.
QPoint CentredOn(const QRect& owner, const QSize& window);

} // namespace kv
