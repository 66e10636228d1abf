#pragma once
// The update offer on the message-dialog frame, modal to its owner: the release notes, Yes and No. The
// answer comes through a callback (Yes = true; any other close = No). UI thread only. Goes by itself
// once answered, or with its parent (the main window's controller) before that.
#include <QObject>
#include <QQuickWindow>
#include <QString>

#include <functional>
#include <memory>

class QQmlEngine;

namespace kv {

class UpdateDialog : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(bool yes)>;

    // Builds and shows the dialog in the interface language of the moment; the answer comes later.
    static UpdateDialog* ShowUpdateDialogAsync(QQmlEngine& engine, QWindow* owner, const QString& releaseNotes,
                                               Answer answer, QObject* parent);
    ~UpdateDialog() override;

    QQuickWindow* Window() const { return window_.get(); }

    // The frame's answer: "Yes", or anything else for No.
    Q_INVOKABLE void OnAnswered(const QString& result);

private:
    UpdateDialog(Answer answer, QObject* parent);

    Answer answer_;
    std::unique_ptr<QQuickWindow> window_;
};

} // namespace kv
