#include "app/App.h"

#include "controls/AttachedServices.h"
#include "app/DesktopShellOpener.h"
#include "app/LocObject.h"
#include "app/MainWindow.h"
#include "app/ViewModelRegistrations.h"
#include "app/VuBacklights.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "core/sync/SyncService.h"
#include "viewmodels/seams/AudioEngineAdapter.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/SettingsStore.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QLoggingCategory>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QThreadPool>

namespace kv {

namespace {
App* g_app = nullptr;
std::shared_ptr<ServiceContainer> g_services;

// The colour roles a Qt Quick palette carries, by their QML names.
constexpr std::pair<const char*, QPalette::ColorRole> kPaletteRoles[] = {
    {"alternateBase", QPalette::AlternateBase}, {"base", QPalette::Base},
    {"brightText", QPalette::BrightText},       {"button", QPalette::Button},
    {"buttonText", QPalette::ButtonText},       {"dark", QPalette::Dark},
    {"highlight", QPalette::Highlight},         {"highlightedText", QPalette::HighlightedText},
    {"light", QPalette::Light},                 {"link", QPalette::Link},
    {"linkVisited", QPalette::LinkVisited},     {"mid", QPalette::Mid},
    {"midlight", QPalette::Midlight},           {"placeholderText", QPalette::PlaceholderText},
    {"shadow", QPalette::Shadow},               {"text", QPalette::Text},
    {"toolTipBase", QPalette::ToolTipBase},     {"toolTipText", QPalette::ToolTipText},
    {"window", QPalette::Window},               {"windowText", QPalette::WindowText},
};

QPalette PaletteFor(ThemeVariant variant)
{
    if (variant == ThemeVariant::Dark) {
        QPalette p(QColor(0x3A, 0x3A, 0x3F), QColor(0x1E, 0x1E, 0x22));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
            p.setColor(role, QColor(0xF2, 0xF2, 0xF5));
        p.setColor(QPalette::Base, QColor(0x16, 0x16, 0x19));
        p.setColor(QPalette::AlternateBase, QColor(0x24, 0x24, 0x28));
        p.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
        p.setColor(QPalette::Highlight, QColor(0x25, 0x63, 0xEB));
        p.setColor(QPalette::HighlightedText, Qt::white);
        return p;
    }
    QPalette p(QColor(0xE6, 0xE6, 0xEA), QColor(0xF7, 0xF7, 0xF9));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, QColor(0x11, 0x11, 0x14));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x25, 0x63, 0xEB));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}
} // namespace

App::App(QObject* parent) : QObject(parent)
{
    g_app = this;
    IThemeApplication::SetCurrent(this);
    // The writer's thread tells of a refused write; the window says it on the UI thread.
    SettingsService::SetWriteFailureHandler([this](const std::string& message) {
        QMetaObject::invokeMethod(
            this, [this, text = QString::fromStdString(message)] { OnSettingsWriteFailed(text); }, Qt::QueuedConnection);
    });
}

App::~App()
{
    // Waits for a report under way, so none reaches this object once it is gone.
    SettingsService::SetWriteFailureHandler(nullptr);
    if (IThemeApplication::Current() == this) IThemeApplication::SetCurrent(nullptr);
    if (g_app == this) g_app = nullptr;
    // Window controllers and their windows go before the engine that created them.
    while (!children().isEmpty()) delete children().constFirst();
    // Work the view models handed to the pool (a file's length, a preview, a cue's streams) still
    // reads this program's audio engine, and what it posts back frees what it opened there once its
    // view model is gone: both finish before the engine goes.
    QThreadPool* pool = QThreadPool::globalInstance();
    do {
        pool->waitForDone();
        if (QCoreApplication* app = QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    } while (pool->activeThreadCount() > 0);
    engine_.reset();
}

void App::ConfigureToolkit()
{
    // The toolkit reports warnings and worse.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*.debug=false\nqt.*.info=false"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void App::ConfigureFonts()
{
    QFont font(QStringLiteral("Inter"));
    font.setPointSizeF(QGuiApplication::font().pointSizeF());
    QGuiApplication::setFont(font);
}

ServiceContainer* App::ServiceProvider() { return g_services.get(); }

void App::SetServiceProvider(std::shared_ptr<ServiceContainer> services) { g_services = std::move(services); }

App* App::Current() { return g_app; }

void App::Initialize()
{
    // Application resources: the start-up theme values (the shared styles are components of the QML module).
    resources_.LoadStartupValues();

    // Every window of the program carries the logo.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Assets/korvalinde_logo.png")));
    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/"));
    connect(engine_.get(), &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);

    // Loc is the process's one localisation service; reading it here, through the module, creates it before
    // anything else asks for the service.
    QQmlComponent reader(engine_.get());
    reader.setData("import QtQml\nimport Korvalinde\nQtObject { readonly property var loc: Loc }\n", QUrl());
    const std::unique_ptr<QObject> probe(reader.create());
    loc_ = probe ? qobject_cast<LocObject*>(probe->property("loc").value<QObject*>()) : nullptr;
    if (!loc_) qFatal("The QML module Korvalinde is missing: %s", qPrintable(reader.errorString()));

    BuildServices();
}

void App::BuildServices()
{
    auto services = std::make_shared<ServiceContainer>();
    services->AddSingletonInstance<LocalizationService>(LocalizationService::Instance());
    services->AddSingleton<SettingsService>();
    services->AddSingleton<IThemeService, ThemeService>();
    // The host/standby link: one for the program, whichever show is open.
    services->AddSingleton<ISyncService>([](ServiceContainer&) { return std::make_shared<SyncService>(); });
    services->AddSingleton<IShellOpener, DesktopShellOpener>();
    RegisterViewModels(*services);

    // Every show plays through the one audio engine of the process.
    audioEngine_ = std::make_unique<AudioEngineAdapter>();
    UiServices ui;
    ui.Engine = audioEngine_.get();
    ui.Settings = services->GetRequiredService<ISettingsStore>().get();
    ui.Localization = &LocalizationService::Instance();
    ui.Culture = &culture_;
    ui.Runtime = ViewModelRuntime::System();
    services->AddSingletonInstance<UiServices>(services_);
    SetServices(ui);
    SetServiceProvider(std::move(services));
}

void App::SetServices(const UiServices& services)
{
    services_ = services;
    AttachUiServices(*engine_, services_);
}

void App::OnFrameworkInitializationCompleted()
{
    SettingsService::Initialize();
    std::string language = SettingsService::GetSetting("Language", "");
    if (language.empty()) {
        language = LanguageForCulture(uiCultureName_()).toStdString();
        SettingsService::SaveSetting("Language", language);
    }
    LocalizationService::Instance().SetCurrentLanguage(language);
    ShowWelcomeWindow();
}

void App::OnSettingsWriteFailed(const QString& message)
{
    if (auto* main = findChild<kv::MainWindow*>()) main->ShowSettingsWriteFailure(message);
    else settingsWriteFailure_ = message;
}

void App::ShowWelcomeWindow()
{
    auto* welcome = new WelcomeWindow(*this);
    PrepareWindow(welcome->Window());
    SetMainWindow(welcome->Window());
    welcome->Window()->show();
}

QString App::LanguageForCulture(const QString& cultureName)
{
    return cultureName.size() >= 2 && cultureName.left(2).compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("zh-CN")
               : QStringLiteral("en");
}

QString App::SystemUiCultureName()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C) return {};
    return system.uiLanguages().value(0);
}

ThemeResources& App::Resources() { return resources_; }

void App::SetRequestedThemeVariant(ThemeVariant variant)
{
    const bool changed = variant_ != variant;
    variant_ = variant;
    if (changed) emit requestedThemeVariantChanged();
    if (variant == ThemeVariant::Default) return;
    // Qt 6.4 cannot ask the platform for a light or dark scheme: the controls' palette carries it instead.
    // Quick windows keep the style's own palette, so each open window gets it as well.
    QGuiApplication::setPalette(PaletteFor(variant));
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window)) PrepareWindow(quickWindow);
}

void App::PrepareWindow(QQuickWindow* window) const
{
    if (variant_ == ThemeVariant::Default || !window) return;
    auto* palette = window->property("palette").value<QObject*>();
    if (!palette) return;
    const QPalette colors = PaletteFor(variant_);
    for (const auto& [name, role] : kPaletteRoles) palette->setProperty(name, colors.color(QPalette::Active, role));
}

std::optional<WindowState> App::MainWindowState() const
{
    if (!mainWindow_) return std::nullopt;
    const Qt::WindowStates states = mainWindow_->windowStates();
    if (states & Qt::WindowFullScreen) return WindowState::FullScreen;
    if (states & Qt::WindowMinimized) return WindowState::Minimized;
    if (states & Qt::WindowMaximized) return WindowState::Maximized;
    return WindowState::Normal;
}

void App::ResetMainWindowVuBacklights(bool on)
{
    if (mainWindow_) ResetVuBacklights(mainWindow_->contentItem(), on);
}

} // namespace kv
