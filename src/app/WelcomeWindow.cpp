/*
 * Ties the start window's QML to its view model and to the main window that follows it. At
 * construction the view model gets two callbacks: one asks for a text over this window, the other
 * opens a project. Picker answers are turned into local paths and passed on to the view model.
 * OpenMainWindow ends by closing the window, and its hiding triggers the deletion of this object.
 */
#include "app/WelcomeWindow.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "app/PickerAnswer.h"
#include "app/PromptWindow.h"
#include "app/ViewModelRegistrations.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/Runtime.h"

#include <QDir>
#include <QStandardPaths>

namespace kv {

namespace {
QString Text(const char* key) { return QString::fromStdString(LocalizationService::Instance().Item(key)); }
} // namespace

WelcomeWindow::WelcomeWindow(App& app, IExecutor* executor, PromptOpener prompt)
    : QObject(&app), app_(app), prompt_(std::move(prompt))
{
    if (!prompt_) {
        // The stored function keeps a reference to the engine, so it must not be called once the
        // engine is gone.
        prompt_ = [&engine = app.Engine()](const QString& title, const QString& text, const QString& defaultText,
                                           QWindow* owner, PromptAnswer answer) {
            PromptWindow::Open(engine, title, text, defaultText, owner, std::move(answer));
        };
    }
    UiServices services = app.Services();
    if (executor) services.Runtime.Executor = executor;
    viewModel_ = std::make_unique<WelcomeViewModel>(
        services,
        [this](const QString& title, const QString& text, const QString& defaultText, PromptAnswer answer) {
            // window_ is read when the prompt is asked for, since the window does not exist yet
            // while the view model is built.
            prompt_(title, text, defaultText, window_.get(), std::move(answer));
        },
        [this](const QString& projectPath) { OpenMainWindow(projectPath); });
    window_ = CreateAppWindow(app_.Engine(), QStringLiteral("WelcomeWindow.qml"),
                              {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(viewModel_.get())},
                               {QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)}});
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        // Any hiding counts as the end, not just a close. Deletion waits for the event loop
        // because the signal comes from the very window the destructor destroys.
        if (!visible) deleteLater();
    });
}

// The window goes before the view model its bindings read.
WelcomeWindow::~WelcomeWindow() { window_.reset(); }

void WelcomeWindow::OnNewProjectChosen(const QVariant& file) { viewModel_->CreateProject(LocalPathOfPickerAnswer(file)); }

void WelcomeWindow::OnOpenProjectChosen(const QVariant& file) { viewModel_->OpenProject(LocalPathOfPickerAnswer(file)); }

void WelcomeWindow::OnExportProjectChosen(const QVariant& file)
{
    viewModel_->ExportSelectedProject(LocalPathOfPickerAnswer(file));
}

void WelcomeWindow::OpenMainWindow(const QString& projectPath)
{
    ServiceContainer* services = App::ServiceProvider();
    // Without a container nothing is opened and the start window stays up.
    if (!services) return;
    auto* main = new MainWindow(app_, OpenMainViewModel(*services, projectPath));
    app_.PrepareWindow(main->Window());
    app_.SetMainWindow(main->Window());
    main->Window()->show();
    // Closed last: the program ends with its last window, so the main window has to be showing
    // first.
    window_->close();
}

QStringList WelcomeWindow::ProjectNameFilters() const
{
    return {Text("picker_kvs_set") + QStringLiteral(" (*.kvs)")};
}

QUrl WelcomeWindow::DocumentsFolder() const
{
    // mkpath also succeeds for a folder that exists, so the empty URL means an unknown location or
    // one that could not be made.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The user's standard folder for documents may not have been made yet on this machine.
    return !folder.isEmpty() && QDir().mkpath(folder) ? QUrl::fromLocalFile(folder) : QUrl();
}

QUrl WelcomeWindow::SuggestedShowFile(const QString& name) const
{
    const QUrl documents = DocumentsFolder();
    const QString folder = documents.isEmpty() ? QDir::homePath() : documents.toLocalFile();
    return QUrl::fromLocalFile(QDir(folder).filePath(name + QStringLiteral(".kvs")));
}

} // namespace kv
