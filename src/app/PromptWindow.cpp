/*
 * Runs the text prompt from opening to answer: the constructor stores the texts and loads the QML,
 * the buttons close the window, and OnClosed() reports the outcome.
 */
#include "app/PromptWindow.h"

namespace kv {

PromptWindow::PromptWindow(QQmlEngine& engine, QWindow* owner, Answer answer)
    : PromptWindow(engine, QStringLiteral("Input"), QStringLiteral("Please enter value:"), QString(), owner,
                   std::move(answer))
{
}

PromptWindow::PromptWindow(QQmlEngine& engine, const QString& title, const QString& prompt, const QString& defaultText,
                           QWindow* owner, Answer answer)
    : ToolWindow(engine, QStringLiteral("dialogs/PromptWindow.qml"), nullptr, {owner, Qt::WindowModal}),
      title_(title), prompt_(prompt), defaultText_(defaultText), answer_(std::move(answer))
{
    // Loaded last, because the QML reads the constant texts, which never notify of a later change.
    Load();
}

PromptWindow* PromptWindow::Open(QQmlEngine& engine, const QString& title, const QString& prompt,
                                 const QString& defaultText, QWindow* owner, Answer answer)
{
    auto* window = new PromptWindow(engine, title, prompt, defaultText, owner, std::move(answer));
    window->Show();
    return window;
}

void PromptWindow::OnOkClick(const QString& inputText)
{
    // Both values are set before answered() notifies their bindings and before Close() leads to
    // the callback.
    result_ = inputText;
    isOk_ = true;
    emit answered();
    Close();
}

void PromptWindow::OnCancelClick() { Close(); }

void PromptWindow::OnClosed()
{
    // Emptying answer_ before the call keeps a repeated close from answering twice.
    if (auto answer = std::exchange(answer_, nullptr)) answer(isOk_, result_);
}

} // namespace kv
