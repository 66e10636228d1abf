/*
 * Relays pointer and button events from the waveform window to its view model and keeps the state
 * of one drag. A press picks a target through ChooseWaveformTarget; moves turn the pointer's x
 * into a value for that target, and the release clears it. Presses and moves both start from a
 * fresh Times() snapshot, so the view model holds the cue data and this class stores just the
 * target and the drag flag. Load() has to run before the handles are looked up.
 */
#include "app/AudioEditorWindow.h"

#include "viewmodels/main/NumberInput.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

#include <limits>

namespace kv {

AudioEditorWindow::AudioEditorWindow(QQmlEngine& engine, std::unique_ptr<AudioEditorViewModel> viewModel,
                                     const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("editor/AudioEditorWindow.qml"), nullptr, options)
{
    // The tree first, then its data.
    Load();
    waveformPanel_ = Named("WaveformPanel");
    markInHandle_ = Named("MarkInHandle");
    markOutHandle_ = Named("MarkOutHandle");
    fadeInHandle_ = Named("FadeInHandle");
    fadeOutHandle_ = Named("FadeOutHandle");
    playProgressHandle_ = Named("PlayProgressHandle");
    // The pointer is moved from here, so later code reaches the view model through Editor().
    if (viewModel) SetViewModel(std::move(viewModel));
}

AudioEditorViewModel* AudioEditorWindow::Editor() const { return qobject_cast<AudioEditorViewModel*>(ViewModel()); }

QQuickItem* AudioEditorWindow::Named(const char* name) const
{
    // findChild searches the whole tree by objectName, so a handle renamed in the QML silently
    // becomes null here.
    return Window() ? Window()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}

QString AudioEditorWindow::DraggingTarget() const
{
    const std::string_view name = WaveformTargetName(draggingTarget_);
    // A string_view need not end in a NUL, so its length is passed along.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

void AudioEditorWindow::OnSaveClick()
{
    if (AudioEditorViewModel* editor = Editor()) editor->Save();
    Close();
}

void AudioEditorWindow::OnCancelClick()
{
    if (AudioEditorViewModel* editor = Editor()) editor->StopPreview();
    Close();
}

// Every way out (Save, Cancel, the frame's close) passes here: the preview never outlives the window.
void AudioEditorWindow::OnClosed()
{
    // Closing in mid-drag brings no release, so the drag is ended here. After Cancel this is the
    // second StopPreview call.
    isDragging_ = false;
    draggingTarget_ = WaveformTarget::None;
    if (AudioEditorViewModel* editor = Editor()) editor->StopPreview();
}

WaveformTimes AudioEditorWindow::Times() const
{
    // Dereferences Editor() unchecked: callers must have tested it for null first, as the press
    // and move handlers do.
    const AudioEditorViewModel& e = *Editor();
    return {e.CueStart(), e.CueEnd(), e.CurrentPosition(), e.FadeIn(), e.FadeOut(), e.Duration()};
}

void AudioEditorWindow::OnWaveformPointerPressed(double x, double y, double width)
{
    AudioEditorViewModel* editor = Editor();
    if (!editor) return;
    const WaveformPress press = ChooseWaveformTarget(Times(), x, y, width);
    draggingTarget_ = press.Target;
    // Set before any move arrives, so the first dragged value already meets the custom trim state.
    if (press.SetsCustomTrim) editor->SetCustomTrim(true);
    if (press.JumpsPlayHead) {
        editor->SetCurrentPosition(press.PlayHead);
        // While the preview runs, moving the mark alone is not enough; the playback is sent to the
        // same position.
        if (editor->IsPreviewPlaying()) editor->UpdatePreviewPosition(editor->CurrentPosition());
    }
    isDragging_ = true;
}

void AudioEditorWindow::OnWaveformPointerMoved(double x, double, double width)
{
    AudioEditorViewModel* editor = Editor();
    // Moves without a press before them, such as plain hovering, stop here.
    if (!isDragging_ || !editor) return;
    const double value = WaveformDragValue(draggingTarget_, Times(), x, width);
    switch (draggingTarget_) {
    case WaveformTarget::Start: editor->SetCueStart(value); break;
    case WaveformTarget::End: editor->SetCueEnd(value); break;
    case WaveformTarget::FadeIn: editor->SetFadeIn(value); break;
    case WaveformTarget::FadeOut: editor->SetFadeOut(value); break;
    case WaveformTarget::Play:
        editor->SetCurrentPosition(value);
        if (editor->IsPreviewPlaying()) editor->UpdatePreviewPosition(value);
        break;
    case WaveformTarget::None: break;
    }
    // Runs after the setter so that listeners read the new value; the release announces once more
    // when the drag is over.
    editor->NotifyEnvelopeChanges();
}

void AudioEditorWindow::OnWaveformPointerReleased()
{
    if (!isDragging_) return;
    isDragging_ = false;
    draggingTarget_ = WaveformTarget::None;
    if (AudioEditorViewModel* editor = Editor()) editor->NotifyEnvelopeChanges();
}

double AudioEditorWindow::ParseNumberBox(const QString& text, double minimum, double maximum) const
{
    // QML receives a plain double, so NaN stands for "no number". Callers must test it with isNaN,
    // since NaN compares unequal even to itself.
    return kv::ParseNumberBox(text, minimum, maximum, UiCulture()).value_or(std::numeric_limits<double>::quiet_NaN());
}

double AudioEditorWindow::StepNumberBox(double value, double step, double minimum, double maximum) const
{
    // The kv:: prefix is needed: the member has the same name and parameters, and without it this
    // would call itself forever.
    return kv::StepNumberBox(value, step, minimum, maximum);
}

} // namespace kv
