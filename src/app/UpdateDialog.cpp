/*
 * Builds a QML window for the update offer and carries its single answer back to a callback. The
 * constructor is private, so ShowUpdateDialogAsync makes the object: it hands the window the
 * object itself as "controller" and the texts as a map, then returns without waiting. The answer
 * arrives in OnAnswered, which hides the window, runs the callback and schedules the object's
 * deletion.
 */
#include "app/UpdateDialog.h"

#include "app/MainWindow.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/tools/update/UpdateRules.h"

#include <QVariantMap>

namespace kv {

UpdateDialog::UpdateDialog(Answer answer, QObject* parent) : QObject(parent), answer_(std::move(answer)) {}

UpdateDialog::~UpdateDialog() { window_.reset(); }

UpdateDialog* UpdateDialog::ShowUpdateDialogAsync(QQmlEngine& engine, QWindow* owner, const QString& releaseNotes,
                                                 Answer answer, QObject* parent)
{
    auto* dialog = new UpdateDialog(std::move(answer), parent);
    const UpdateDialogTexts texts = UpdateDialogTextsFor(LocalizationService::Instance().CurrentLanguage(), releaseNotes);
    dialog->window_ = CreateAppWindow(engine, QStringLiteral("dialogs/UpdateDialog.qml"),
                                      {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(dialog)},
                                       {QStringLiteral("owner"), QVariant::fromValue<QObject*>(owner)},
                                       {QStringLiteral("texts"), QVariantMap{{QStringLiteral("Title"), texts.Title},
                                                                            {QStringLiteral("Message"), texts.Message},
                                                                            {QStringLiteral("Yes"), texts.Yes},
                                                                            {QStringLiteral("No"), texts.No}}}});
    QMetaObject::invokeMethod(dialog->window_.get(), "open");
    return dialog;
}

void UpdateDialog::OnAnswered(const QString& result)
{
    if (window_) window_->setVisible(false);
    // The callback is moved out before it runs, so a second report finds answer_ empty and answers
    // nothing.
    if (auto answer = std::exchange(answer_, nullptr)) answer(result == QLatin1String("Yes"));
    // Deletion waits for the event loop, because this call can come from the window's own QML.
    deleteLater();
}

} // namespace kv
