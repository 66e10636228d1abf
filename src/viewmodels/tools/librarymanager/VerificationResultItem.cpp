/*
 * The row copies its button's path at construction and again on each FilePath change, while
 * position and caption are read from the button on demand. The preview state is one engine handle
 * plus the IsPlaying flag: PlayPreview sets both once a stream exists, and StopPreview clears
 * both. The destructor goes through StopPreview, so a running stream is released together with its
 * row.
 */
#include "viewmodels/tools/librarymanager/VerificationResultItem.h"

#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/tools/search/SearchWindowViewModel.h"

#include <exception>

namespace kv {

VerificationResultItem::VerificationResultItem(SoundButtonViewModel* button, QString groupLetter, QString pageName,
                                               IAudioEngineFacade& engine, QObject* parent)
    : ObservableObject(parent), button_(button), groupLetter_(std::move(groupLetter)), pageName_(std::move(pageName)),
      engine_(engine)
{
    // Nothing listens yet: the fields are set without announcing them (a check makes thousands of rows).
    // The same text in every interface language.
    m_Status = QStringLiteral("Missing");
    m_PlayText = QString::fromUtf16(SearchResultItem::IdleGlyph);
    if (button_) {
        m_FilePath = button_->FilePath();
        connect(button_, &ObservableObject::propertyChanged, this, &VerificationResultItem::ButtonVm_PropertyChanged);
    }
}

VerificationResultItem::~VerificationResultItem() { StopPreview(); }

int VerificationResultItem::Index() const { return button_ ? button_->Index() + 1 : 0; }

QString VerificationResultItem::Caption() const { return button_ ? button_->DisplayTitle() : QString(); }

void VerificationResultItem::ButtonVm_PropertyChanged(const QString& propertyName)
{
    if (propertyName != QLatin1String("FilePath") || !button_) return;
    SetFilePath(button_->FilePath());
    OnPropertyChanged(QStringLiteral("Index"));
    OnPropertyChanged(QStringLiteral("Caption"));
}

void VerificationResultItem::PlayPreview()
{
    if (IsPlaying()) {
        StopPreview();
        return;
    }
    if (!SoundButtonViewModel::AudioFileExists(FilePath())) return;
    // A handle of 0 means no stream. The new handle stays in this local until it is known to be
    // non-zero, so a failed start leaves audioHandle_ and the shown state untouched.
    int handle = 0;
    try {
        handle = engine_.CreateStream(FilePath().toStdString(), nullptr, engine_.MonitorDeviceIndex());
    } catch (const std::exception&) {
        return; // no device: no preview
    }
    if (handle == 0) return;
    audioHandle_ = handle;
    engine_.Play(handle, 0);
    SetIsPlaying(true);
    SetPlayText(QString::fromUtf16(SearchResultItem::PlayingGlyph));
}

void VerificationResultItem::StopPreview()
{
    if (audioHandle_ == 0 && !IsPlaying()) return; // none runs: nothing to stop or show
    // Zeroing the handle after the release is what keeps a later call, such as the one from the
    // destructor, from freeing the same stream twice.
    if (audioHandle_ != 0) {
        engine_.Stop(audioHandle_, 0);
        engine_.FreeStream(audioHandle_, 0);
        audioHandle_ = 0;
    }
    SetIsPlaying(false);
    SetPlayText(QString::fromUtf16(SearchResultItem::IdleGlyph));
}

} // namespace kv
