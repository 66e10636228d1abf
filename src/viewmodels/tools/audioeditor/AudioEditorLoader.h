#pragma once
// Opens the cue editor without making the UI thread wait on the file: the length is measured on
// the executor, then the editor is made on the UI thread and handed over; the waveform's peaks
// are read on the executor after that and reach the editor when they are ready.
//
// One open at a time: an open asked for while another is pending is ignored. A result whose
// button or editor is gone by then is dropped.
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/seams/UiServices.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace kv {

class AudioEditorViewModel;
class IAudioEngineFacade;
class SoundButtonViewModel;

class AudioEditorLoader : public QObject {
    Q_OBJECT
public:
    // Receives the new editor on the UI thread; the receiver owns it (a window keeps it as long
    // as it is open).
    using ReadyHandler = std::function<void(std::unique_ptr<AudioEditorViewModel>)>;

    explicit AudioEditorLoader(const UiServices& services, QObject* parent = nullptr);

    // Starts opening the editor of the button. False, and nothing starts, while another open is
    // pending or without a button.
    bool Open(SoundButtonViewModel* button, ReadyHandler onReady);
    bool IsPending() const { return pending_; }

signals:
    // The editor was handed over (for openers that wait on it).
    void editorReady();

private:
    UiServices services_;
    IAudioEngineFacade& engine_;
    ViewModelRuntime runtime_;
    bool pending_ = false;
};

} // namespace kv
