#pragma once
// The main window of an opened project, with its view model as data context for as long as it is open.
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>
#include <memory>

class QQmlEngine;

namespace kv {

class App;

// Creates one of the module's windows, not yet shown; throws std::runtime_error when it cannot be built.
std::unique_ptr<QQuickWindow> CreateAppWindow(QQmlEngine& engine, const QString& file, const QVariantMap& properties);

class MainWindow : public QObject {
    Q_OBJECT
public:
    // Deleted when its window closes.
    MainWindow(App& app, std::shared_ptr<QObject> viewModel);
    ~MainWindow() override;

    QQuickWindow* Window() const { return window_.get(); }
    QObject* ViewModel() const { return viewModel_.get(); }

private:
    std::shared_ptr<QObject> viewModel_;
    std::unique_ptr<QQuickWindow> window_;
};

} // namespace kv
