#pragma once
// The application: its resources, the service container, the interface language at start-up, the main
// window of the moment and the light or dark base of the controls.
#include "app/ServiceContainer.h"
#include "viewmodels/seams/UiServices.h"
#include "viewmodels/themes/ThemeService.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QQmlEngine;

namespace kv {

class AudioEngineAdapter;
class LocObject;

class App : public QObject, public IThemeApplication {
    Q_OBJECT
public:
    explicit App(QObject* parent = nullptr);
    ~App() override;

    // Toolkit settings made before the application object exists: log level, controls style.
    static void ConfigureToolkit();
    // Font and the rest that needs the running QGuiApplication.
    static void ConfigureFonts();

    // Loads the application resources, creates Loc and builds the services and the service container.
    void Initialize();
    // Creates or migrates the settings database, settles the interface language and shows the welcome window.
    void OnFrameworkInitializationCompleted();

    // The container built by Initialize; lives until the process ends.
    static ServiceContainer* ServiceProvider();
    static void SetServiceProvider(std::shared_ptr<ServiceContainer> services);
    static App* Current();

    // What every view model and window of the program is given: built by Initialize, handed down from
    // here, and left on the QML engine for the objects QML creates.
    const UiServices& Services() const { return services_; }
    // Windows and view models created after this get the given services (a test's fakes).
    void SetServices(const UiServices& services);

    QQmlEngine& Engine() { return *engine_; }
    LocObject* Loc() const { return loc_; }

    QQuickWindow* MainWindow() const { return mainWindow_; }
    void SetMainWindow(QQuickWindow* window) { mainWindow_ = window; }
    // Creates the welcome window and makes it the main window.
    void ShowWelcomeWindow();

    // Light or dark base asked for by the theme; announced by requestedThemeVariantChanged.
    ThemeVariant RequestedThemeVariant() const { return variant_; }
    // Gives a newly created window the controls' palette of the requested variant.
    void PrepareWindow(QQuickWindow* window) const;

    // "zh-CN" for a culture name beginning with "zh" in any letter case, else "en".
    static QString LanguageForCulture(const QString& cultureName);
    // Name of the user's interface culture, such as "zh-TW"; replaceable for tests.
    void SetUiCultureName(std::function<QString()> uiCultureName) { uiCultureName_ = std::move(uiCultureName); }
    static QString SystemUiCultureName();

    // A write the settings database refused while no main window was open, for the next one to show.
    std::optional<QString> TakeSettingsWriteFailure() { return std::exchange(settingsWriteFailure_, std::nullopt); }

    // IThemeApplication
    ThemeResources& Resources() override;
    void SetRequestedThemeVariant(ThemeVariant variant) override;
    std::optional<WindowState> MainWindowState() const override;

signals:
    void requestedThemeVariantChanged();

private:
    void BuildServices();
    // Shows a refused settings write in the main window, or keeps it for the next one.
    void OnSettingsWriteFailed(const QString& message);

    // Declared before the engine: QML objects read the resources until the engine is gone.
    ThemeResources resources_;
    std::unique_ptr<AudioEngineAdapter> audioEngine_;
    ProcessCulture culture_;
    UiServices services_;
    std::unique_ptr<QQmlEngine> engine_;
    LocObject* loc_ = nullptr;
    QPointer<QQuickWindow> mainWindow_;
    ThemeVariant variant_ = ThemeVariant::Default;
    std::function<QString()> uiCultureName_ = &App::SystemUiCultureName;
    std::optional<QString> settingsWriteFailure_;
};

} // namespace kv
