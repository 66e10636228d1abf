#pragma once
// One button of the open show whose audio file cannot be found, as a row of the library manager's
// check. The row follows its button: a new file path is copied and re-announces the position and the
// caption. The button is held weakly: a row whose button has left the show shows nothing of it.
// Its preview plays once on the monitor device; nothing watches its end. UI thread only.
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/mvvm/ObservableObject.h"
#include "viewmodels/mvvm/PropertyMacros.h"

#include <QPointer>

namespace kv {

class IAudioEngineFacade;

class VerificationResultItem : public ObservableObject {
    Q_OBJECT
    Q_PROPERTY(kv::SoundButtonViewModel* ButtonVm READ ButtonVm CONSTANT)
    Q_PROPERTY(QString GroupLetter READ GroupLetter CONSTANT)
    Q_PROPERTY(QString PageName READ PageName CONSTANT)
    Q_PROPERTY(QString Group READ GroupLetter CONSTANT)
    Q_PROPERTY(QString Page READ PageName CONSTANT)
    Q_PROPERTY(int Index READ Index NOTIFY indexChanged)
    Q_PROPERTY(QString Caption READ Caption NOTIFY captionChanged)
    KV_SIMPLE_PROPERTY(QString, Status, statusChanged, );
    KV_SIMPLE_PROPERTY(QString, FilePath, filePathChanged, );
    KV_SIMPLE_PROPERTY(QString, PlayText, playTextChanged, );
    KV_SIMPLE_PROPERTY(bool, IsPlaying, isPlayingChanged, false);

public:
    VerificationResultItem(SoundButtonViewModel* button, QString groupLetter, QString pageName,
                           IAudioEngineFacade& engine, QObject* parent = nullptr);
    ~VerificationResultItem() override;

    SoundButtonViewModel* ButtonVm() const { return button_; }
    QString GroupLetter() const { return groupLetter_; }
    QString PageName() const { return pageName_; }
    // The button's 1-based position on its page, read live (0 once the button is gone).
    int Index() const;
    // The button's display title, read live.
    QString Caption() const;
    int AudioHandle() const { return audioHandle_; }

    // Starts the preview, or stops the one running. A file that does not exist, or that the engine
    // cannot open, plays nothing.
    void PlayPreview();
    // Stops and frees the preview; the row shows "▶" again.
    void StopPreview();

signals:
    void indexChanged();
    void captionChanged();

private:
    void ButtonVm_PropertyChanged(const QString& propertyName);

    QPointer<SoundButtonViewModel> button_;
    QString groupLetter_;
    QString pageName_;
    IAudioEngineFacade& engine_;
    int audioHandle_ = 0;
};

} // namespace kv
