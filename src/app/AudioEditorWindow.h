#pragma once
// The cue editor window of one sound button. UI thread only. The tree is built first, with no view
// model; the editor's view model is handed over after it. The controller turns presses and drags on the
// waveform into moves of the marks, fades and play head, saves or drops the edits, and stops the preview
// whichever way the window goes (Save, Cancel, the frame's close). `closed` tells the opener.
#include "app/ToolWindow.h"
#include "viewmodels/tools/audioeditor/WaveformPointer.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <memory>

namespace kv {

class AudioEditorViewModel;

class AudioEditorWindow : public ToolWindow {
    Q_OBJECT

public:
    // Without a view model the window shows its empty form: the waveform ignores the pointer, Save and
    // Cancel only close.
    AudioEditorWindow(QQmlEngine& engine, std::unique_ptr<AudioEditorViewModel> viewModel,
                      const ToolWindowOptions& options);

    AudioEditorViewModel* Editor() const;

    // The waveform's named elements, found once the tree stands; empty when missing.
    QQuickItem* WaveformPanel() const { return waveformPanel_; }
    QQuickItem* MarkInHandle() const { return markInHandle_; }
    QQuickItem* MarkOutHandle() const { return markOutHandle_; }
    QQuickItem* FadeInHandle() const { return fadeInHandle_; }
    QQuickItem* FadeOutHandle() const { return fadeOutHandle_; }
    QQuickItem* PlayProgressHandle() const { return playProgressHandle_; }

    bool IsDragging() const { return isDragging_; }
    // "start", "end", "fadein", "fadeout", "play", or "" at rest.
    QString DraggingTarget() const;

    Q_INVOKABLE void OnSaveClick();
    Q_INVOKABLE void OnCancelClick();

    // Pointer on the waveform panel, in its own pixels; `width` is its laid-out width (0 before layout).
    Q_INVOKABLE void OnWaveformPointerPressed(double x, double y, double width);
    Q_INVOKABLE void OnWaveformPointerMoved(double x, double y, double width);
    Q_INVOKABLE void OnWaveformPointerReleased();

    // The fade boxes: a typed number of the UI culture within the bounds (NaN when it is none), and a
    // spin step in decimal.
    Q_INVOKABLE double ParseNumberBox(const QString& text, double minimum, double maximum) const;
    Q_INVOKABLE double StepNumberBox(double value, double step, double minimum, double maximum) const;

protected:
    void OnClosed() override;

private:
    QQuickItem* Named(const char* name) const;
    WaveformTimes Times() const;

    QPointer<QQuickItem> waveformPanel_;
    QPointer<QQuickItem> markInHandle_;
    QPointer<QQuickItem> markOutHandle_;
    QPointer<QQuickItem> fadeInHandle_;
    QPointer<QQuickItem> fadeOutHandle_;
    QPointer<QQuickItem> playProgressHandle_;
    bool isDragging_ = false;
    WaveformTarget draggingTarget_ = WaveformTarget::None;
};

} // namespace kv
