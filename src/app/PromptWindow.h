#pragma once
// The one text-input dialog: a title, a prompt line, an input box, OK and Cancel. A top-level window,
// modal to its owner. The caller is answered through a callback once the window has closed (no nested
// event loop): IsOk is true only after OK or Return/Enter, and Result then holds the typed text.
#include "app/ToolWindow.h"

#include <functional>

namespace kv {

class PromptWindow : public ToolWindow {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title CONSTANT)
    Q_PROPERTY(QString Prompt READ Prompt CONSTANT)
    Q_PROPERTY(QString DefaultText READ DefaultText CONSTANT)
    Q_PROPERTY(QString Result READ Result NOTIFY answered)
    Q_PROPERTY(bool IsOk READ IsOk NOTIFY answered)

public:
    using Answer = std::function<void(bool isOk, const QString& result)>;

    // The layout's own texts: "Input" and "Please enter value:", an empty box.
    PromptWindow(QQmlEngine& engine, QWindow* owner, Answer answer = {});
    PromptWindow(QQmlEngine& engine, const QString& title, const QString& prompt, const QString& defaultText,
                 QWindow* owner, Answer answer = {});

    // Creates and shows a prompt (not waited for); `answer` runs once it has closed. The window goes by
    // itself after that.
    static PromptWindow* Open(QQmlEngine& engine, const QString& title, const QString& prompt,
                              const QString& defaultText, QWindow* owner, Answer answer);

    QString Title() const { return title_; }
    QString Prompt() const { return prompt_; }
    QString DefaultText() const { return defaultText_; }
    QString Result() const { return result_; }
    bool IsOk() const { return isOk_; }

    // OK or Return/Enter: keeps the box's text and closes.
    Q_INVOKABLE void OnOkClick(const QString& inputText);
    // Cancel or Escape: closes, leaving IsOk false and Result empty.
    Q_INVOKABLE void OnCancelClick();

signals:
    void answered();

protected:
    void OnClosed() override;

private:
    QString title_;
    QString prompt_;
    QString defaultText_;
    QString result_;
    bool isOk_ = false;
    Answer answer_;
};

} // namespace kv
