/*
 * Stores each request in a public list or counter and, where an answer is expected, keeps its
 * callback in a pending slot. Nothing is answered during the request itself: the command returns
 * first, and the test later calls the matching Answer method to run the callback. There is one
 * slot per kind of request, so a new request replaces an unanswered one while the list still shows
 * both.
 */
#pragma once
// A main window shell that records what the commands ask of the window and lets the test answer:
// pickers, prompts, the unsaved-changes question and confirmations wait until answered.
#include "viewmodels/main/IMainWindowShell.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <set>
#include <utility>
#include <vector>

namespace kvtest {

class FakeMainWindowShell final : public kv::IMainWindowShell {
public:
    void PickFiles(const kv::FilePickerRequest& request, PickerAnswer answer) override
    {
        pickers.push_back(request);
        pendingPicker = std::move(answer);
    }
    void Prompt(const QString& title, const QString& prompt, const QString& defaultText, PromptAnswer answer) override
    {
        prompts.push_back({title, prompt, defaultText});
        pendingPrompt = std::move(answer);
    }
    void ShowToast(const kv::ToastRequest& toast) override { toasts.push_back(toast); }
    void AskUnsavedChanges(UnsavedAnswer answer) override
    {
        ++questions;
        pendingQuestion = std::move(answer);
    }
    void Confirm(const kv::ConfirmRequest& request, ConfirmAnswer answer) override
    {
        confirms.push_back(request);
        pendingConfirm = std::move(answer);
    }
    // The set starts empty, so no window can be opened until a test adds it. Open does not check
    // the set and records the call either way.
    bool CanOpen(kv::DialogWindow window) const override { return openable.contains(window); }
    void Open(kv::DialogWindow window, QObject* target) override { opened.emplace_back(window, target); }
    void LoadSoundIntoViewModel(kv::SoundButtonViewModel* button, const QString& path) override
    {
        loaded.emplace_back(button, path);
    }
    void CloseWindow() override { ++closes; }

    // Answers the waiting picker, prompt or question (each once).
    void AnswerPicker(const QStringList& paths) { std::exchange(pendingPicker, nullptr)(paths); }
    void AnswerPrompt(bool ok, const QString& result) { std::exchange(pendingPrompt, nullptr)(ok, result); }
    void AnswerQuestion(const QString& answer) { std::exchange(pendingQuestion, nullptr)(answer); }
    void AnswerConfirm(bool accepted) { std::exchange(pendingConfirm, nullptr)(accepted); }

    struct PromptCall {
        QString Title, Text, Default;
    };
    std::vector<kv::FilePickerRequest> pickers;
    std::vector<PromptCall> prompts;
    std::vector<kv::ToastRequest> toasts;
    int questions = 0;
    std::vector<kv::ConfirmRequest> confirms;
    int closes = 0;
    std::set<kv::DialogWindow> openable;
    // Holds plain pointers without ownership; a target may be gone by the time a test looks at it.
    std::vector<std::pair<kv::DialogWindow, QObject*>> opened;
    std::vector<std::pair<kv::SoundButtonViewModel*, QString>> loaded;
    PickerAnswer pendingPicker;
    PromptAnswer pendingPrompt;
    UnsavedAnswer pendingQuestion;
    ConfirmAnswer pendingConfirm;
};

} // namespace kvtest
