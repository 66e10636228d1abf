#include "app/MainWindow.h"

#include "app/App.h"
#include "app/PickerAnswer.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/MainWindowViewModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <stdexcept>

namespace kv {

namespace {
// A text of this window in the interface language of the moment.
QString Bilingual(const char* english, const char* chinese)
{
    return QString::fromUtf8(LocalizationService::Instance().CurrentLanguage() == "zh-CN" ? chinese : english);
}
} // namespace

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
    : QObject(&app), app_(app), viewModel_(std::move(viewModel))
{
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
    // A settings database found broken at start-up was replaced by an empty one: the operator
    // must know that the settings are back to their defaults.
    if (const auto aside = SettingsService::TakeRecoveryNotice())
        ShowWarning(Bilingual("The settings database could not be read. It was moved to %1 and a new one was "
                              "started: settings are back to their defaults.",
                              "无法读取设置数据库。已将其移至 %1 并新建了数据库：设置已恢复为默认值。")
                        .arg(QString::fromStdString(*aside)));
}

// The window goes before the view model it binds to.
MainWindow::~MainWindow() { window_.reset(); }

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
    const QString path = LocalPathOfPickerAnswer(file);
    // A cancelled picker keeps the window open with the show unsaved.
    if (!path.isEmpty()) SaveAndClose(path);
}

void MainWindow::SaveAndClose(const QString& path)
{
    // A save that failed keeps the window open: closing now would lose the changes.
    if (!viewModel_->SaveSet(path)) {
        ShowWarning(Bilingual("The project could not be saved. %1", "无法保存项目。%1").arg(viewModel_->LastSaveError()));
        return;
    }
    viewModel_->SetIsDirty(false);
    window_->close();
}

void MainWindow::ShowWarning(const QString& text)
{
    warningText_ = text;
    emit warningTextChanged();
}

void MainWindow::DismissWarning()
{
    if (warningText_.isEmpty()) return;
    warningText_.clear();
    emit warningTextChanged();
}

QVariantMap MainWindow::WarningTexts() const
{
    return {{QStringLiteral("Title"), Bilingual("Warning", "警告")}, {QStringLiteral("Ok"), Bilingual("OK", "确定")}};
}

QVariantMap MainWindow::UnsavedChangesTexts() const
{
    const auto text = Bilingual;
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
