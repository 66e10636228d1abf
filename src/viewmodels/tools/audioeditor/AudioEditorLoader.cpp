/*
 * Nests each stage in the callback of the one before and passes data on by value. The QPointers
 * are tested on the application thread, right before the object is used. The engine travels as a
 * raw pointer, so it must outlive the queued work.
 */
#include "viewmodels/tools/audioeditor/AudioEditorLoader.h"

#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

namespace kv {

AudioEditorLoader::AudioEditorLoader(const UiServices& services, QObject* parent)
    : QObject(parent), services_(services), engine_(*services.Engine), runtime_(services.Runtime)
{
}

bool AudioEditorLoader::Open(SoundButtonViewModel* button, ReadyHandler onReady)
{
    if (pending_ || !button) return false;
    pending_ = true;
    // Resolved before the work is queued, so the executor needs neither the button nor the
    // settings.
    const QString path = button->ResolveAudioPath(QString(), *services_.Settings);
    QPointer<SoundButtonViewModel> buttonGuard(button);
    QPointer<AudioEditorLoader> self(this);
    IAudioEngineFacade* engine = &engine_;
    runtime_.Executor->Run([=, onReady = std::move(onReady)]() mutable {
        const double duration = AudioEditorViewModel::MeasureDuration(*engine, path);
        PostToApplicationThread([=, onReady = std::move(onReady)]() mutable {
            if (!self) return;
            // Cleared before the button is checked; otherwise a vanished button would block every
            // later open.
            self->pending_ = false;
            // The show may have been replaced while the file was measured.
            if (!buttonGuard) return;
            auto editor = std::make_unique<AudioEditorViewModel>(*buttonGuard, duration, self->services_);
            QPointer<AudioEditorViewModel> editorGuard(editor.get());
            // onReady may destroy the loader or the editor, so the runtime is copied and the
            // editor guarded before the call.
            const ViewModelRuntime runtime = self->runtime_;
            onReady(std::move(editor));
            if (self) emit self->editorReady();
            if (!editorGuard) return;
            runtime.Executor->Run([=] {
                const QString waveform = AudioEditorViewModel::BuildWaveformPathData(*engine, path);
                PostToApplicationThread([=] {
                    // An editor closed before its waveform was ready takes nothing.
                    if (editorGuard) editorGuard->SetWaveformPathData(waveform);
                });
            });
        });
    });
    return true;
}

} // namespace kv
