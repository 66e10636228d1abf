#include "app/MainWindow.h"

#include "app/App.h"
#include "app/SoundGridController.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/grid/CellDrops.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <stdexcept>

namespace kv {

std::unique_ptr<QQuickWindow> CreateAppWindow(QQmlEngine& engine, const QString& file, const QVariantMap& properties)
{
    const QUrl url(QStringLiteral("qrc:/Korvalinde/") + file);
    QQmlComponent component(&engine, url);
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) throw std::runtime_error(("Cannot create window " + url.toString() + ": " + component.errorString()).toStdString());
    object.release();
    return std::unique_ptr<QQuickWindow>(window);
}

MainWindow::MainWindow(App& app, std::shared_ptr<MainWindowViewModel> viewModel)
    : QObject(&app), app_(app), viewModel_(std::move(viewModel)), soundGrid_(new SoundGridController(this))
{
    soundGrid_->SetViewModel(viewModel_.get());
    window_ = CreateAppWindow(app.Engine(), QStringLiteral("MainWindow.qml"),
                              {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(viewModel_.get())},
                               {QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)}});
    connect(window_.get(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        const int number = state == Qt::WindowMinimized ? 1 : state == Qt::WindowMaximized ? 2 : state == Qt::WindowFullScreen ? 3 : 0;
        viewModel_->OnWindowStateChanged(number);
    });
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) deleteLater();
    });
}

// The window goes before the view model it binds to.
MainWindow::~MainWindow()
{
    window_.reset();
    delete soundGrid_;
}

void MainWindow::OnButtonClick(QObject* button)
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    if (cell && !viewModel_->IsDoubleClickToPlay()) viewModel_->PlayButton(cell);
}

void MainWindow::OnButtonDoubleTapped(QObject* button)
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    if (cell && viewModel_->IsDoubleClickToPlay()) viewModel_->PlayButton(cell);
}

bool MainWindow::OnButtonDragOver(QObject* button, const QList<QUrl>& urls) const
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    return cell
           && DecideCellDragOver(viewModel_->IsSortMode(), viewModel_->ActiveDraggedButton() != nullptr, urls,
                                 cell->IsLocked())
                  == DropEffect::Copy;
}

bool MainWindow::OnButtonDrop(QObject* button, const QList<QUrl>& urls)
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    if (!OnButtonDragOver(button, urls)) return false;
    viewModel_->LoadSoundIntoViewModel(cell, *DroppedAudioFile(urls));
    return true;
}

void MainWindow::SelectTheme(const QString& themeName)
{
    viewModel_->SetThemeResources(themeName);
    SettingsService::SaveSetting("Theme", themeName.toStdString());
}

bool MainWindow::OnClosing()
{
    if (viewModel_->IsDirty()) {
        emit unsavedChangesDialogRequested();
        return false;
    }
    viewModel_->Shutdown();
    // The welcome window takes over before this one goes, so the program ends only with the welcome window.
    app_.ShowWelcomeWindow();
    return true;
}

void MainWindow::OnUnsavedChangesAnswer(const QString& answer)
{
    if (answer == QLatin1String("Save")) {
        const QString path = viewModel_->CurrentFilePath();
        if (path.isEmpty()) emit saveAsRequested();
        else SaveAndClose(path);
    } else if (answer == QLatin1String("DontSave")) {
        viewModel_->SetIsDirty(false);
        window_->close();
    }
}

void MainWindow::OnSaveAsChosen(const QVariant& file)
{
    QString path;
    if (file.metaType() == QMetaType::fromType<QUrl>()) path = file.toUrl().toLocalFile();
    else if (file.isValid() && !file.isNull()) path = file.toString();
    // A cancelled picker keeps the window open with the show unsaved.
    if (!path.isEmpty()) SaveAndClose(path);
}

void MainWindow::SaveAndClose(const QString& path)
{
    // A save that failed keeps the window open: closing now would lose the changes.
    if (!viewModel_->SaveSet(path)) return;
    viewModel_->SetIsDirty(false);
    window_->close();
}

QVariantMap MainWindow::UnsavedChangesTexts() const
{
    const bool chinese = LocalizationService::Instance().CurrentLanguage() == "zh-CN";
    auto text = [chinese](const char* english, const char* chineseText) {
        return QString::fromUtf8(chinese ? chineseText : english);
    };
    return {
        {QStringLiteral("Title"), text("Unsaved Changes", "未保存的更改")},
        {QStringLiteral("Message"), text("The current project has unsaved changes. Do you want to save before exiting?",
                                         "当前项目有未保存的修改。是否在退出前保存项目？")},
        {QStringLiteral("Save"), text("Save Project", "保存项目")},
        {QStringLiteral("DontSave"), text("Don't Save", "不保存")},
        {QStringLiteral("Cancel"), text("Cancel", "取消")},
    };
}

} // namespace kv
