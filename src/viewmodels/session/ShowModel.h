#pragma once
// The types of the open show: routing items, lettered groups with their pages, and the cue
// groups of the shown page.
#include "viewmodels/mvvm/ObjectListModel.h"
#include "viewmodels/mvvm/ObservableObject.h"
#include "viewmodels/mvvm/OrderedDictionary.h"
#include "viewmodels/mvvm/PropertyMacros.h"

#include <QChar>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace kv {

class SoundButtonViewModel;

// Output routing.
enum class PlaybackMode : std::int32_t { SpeakersOnly = 0, HeadphonesOnly = 1, Both = 2 };

// Name of a routing as stored in settings ("SpeakersOnly", ...).
QString PlaybackModeName(PlaybackMode mode);

// One entry of the routing list; equal only to itself.
class PlaybackModeItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Mode READ ModeValue CONSTANT)
    Q_PROPERTY(QString DisplayName READ DisplayName CONSTANT)
public:
    PlaybackModeItem(PlaybackMode mode, QString displayName, QObject* parent = nullptr)
        : QObject(parent), mode_(mode), displayName_(std::move(displayName))
    {
    }
    PlaybackMode Mode() const { return mode_; }
    int ModeValue() const { return static_cast<int>(mode_); }
    QString DisplayName() const { return displayName_; }

private:
    PlaybackMode mode_;
    QString displayName_;
};

// The selected routing is `mode` (none selected is no routing at all).
inline bool RoutingIs(const PlaybackModeItem* selected, PlaybackMode mode) { return selected && selected->Mode() == mode; }

// Stored title, note and fold state of one cue group of one page.
struct CueGroupMetadata {
    QString Title;
    QString Note;
    bool IsCollapsed = false;
};

using ButtonList = QList<SoundButtonViewModel*>;
using CueGroupRecords = QList<std::shared_ptr<CueGroupMetadata>>;

// One lettered group with its pages; the page lists and cue-group records are keyed by page name.
class GroupItem : public ObservableObject {
    Q_OBJECT
    Q_PROPERTY(QString Letter READ LetterText CONSTANT)
    Q_PROPERTY(kv::StringListModel* Pages READ Pages CONSTANT)
    KV_PROPERTY(QString, IconName, iconNameChanged, );
    KV_DERIVED_PROPERTY(QString, DisplayText, displayTextChanged)
    KV_DERIVED_PROPERTY(bool, HasIcon, hasIconChanged)

public:
    explicit GroupItem(QChar letter, QObject* parent = nullptr);

    QChar Letter() const { return letter_; }
    QString LetterText() const { return QString(letter_); }
    StringListModel* Pages() const { return pages_; }

    OrderedDictionary<ButtonList> PageButtons;
    OrderedDictionary<CueGroupRecords> PageGroupMetadata;

private:
    QChar letter_;
    StringListModel* pages_;
};

// One cue group (two grid rows) of the shown page.
class CueGroupViewModel : public ObservableObject {
    Q_OBJECT
    Q_PROPERTY(kv::ObjectListModel* Buttons READ ButtonsModel CONSTANT)
    KV_PROPERTY(QString, GroupTitle, groupTitleChanged, );
    KV_PROPERTY(QString, GroupNote, groupNoteChanged, );
    KV_PROPERTY(bool, IsCollapsed, isCollapsedChanged, false);

public:
    // Runs after every change of the title, note or fold state.
    using ChangeCallback = std::function<void(const CueGroupViewModel&)>;

    CueGroupViewModel(QString title, QString note, bool collapsed, ChangeCallback onChange, QObject* parent = nullptr);

    ObjectList<SoundButtonViewModel>& Buttons() { return *buttons_; }
    ObjectListModel* ButtonsModel() const { return buttons_; }

    // Shows another cue group in this block (its card stays): the texts, fold state and buttons
    // change, and later edits go to the new callback only.
    void Reuse(QString title, QString note, bool collapsed, ChangeCallback onChange,
               const QList<SoundButtonViewModel*>& buttons);

private:
    void OnGroupTitleChanged() { RunCallback(); }
    void OnGroupNoteChanged() { RunCallback(); }
    void OnIsCollapsedChanged() { RunCallback(); }
    void RunCallback()
    {
        if (onChange_) onChange_(*this);
    }

    ObjectList<SoundButtonViewModel>* buttons_;
    ChangeCallback onChange_;
};

} // namespace kv
