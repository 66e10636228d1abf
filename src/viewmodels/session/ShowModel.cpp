/*
 * Holds the setters and construction behind the show's groups and cue-group blocks. Setters go
 * through SetProperty with the names to announce; those of CueGroupViewModel also pass on the edit
 * to the block's callback. Reuse exchanges that callback, so one block can stand for different cue
 * groups in turn.
 */
#include "viewmodels/session/ShowModel.h"

#include "viewmodels/grid/SoundButtonViewModel.h"

namespace kv {

QString PlaybackModeName(PlaybackMode mode)
{
    switch (mode) {
    case PlaybackMode::SpeakersOnly:
        return QStringLiteral("SpeakersOnly");
    case PlaybackMode::HeadphonesOnly:
        return QStringLiteral("HeadphonesOnly");
    case PlaybackMode::Both:
        return QStringLiteral("Both");
    }
    // A value outside the enum is named by its number, so 7 gives "7".
    return QString::number(static_cast<int>(mode));
}

GroupItem::GroupItem(QChar letter, QObject* parent)
    : ObservableObject(parent), m_IconName(QStringLiteral("")), letter_(letter), pages_(new StringListModel(this))
{
}

void GroupItem::SetIconName(const QString& value)
{
    // DisplayText and HasIcon are computed from the icon name, so they are announced along with
    // it.
    SetProperty(m_IconName, value, {"IconName", "DisplayText", "HasIcon"});
}

QString GroupItem::DisplayText() const { return m_IconName.isEmpty() ? QString(letter_) : QStringLiteral(""); }

bool GroupItem::HasIcon() const { return !m_IconName.isEmpty(); }

CueGroupViewModel::CueGroupViewModel(QString title, QString note, bool collapsed, ChangeCallback onChange,
                                     QObject* parent)
    : ObservableObject(parent), buttons_(new ObjectList<SoundButtonViewModel>(this)), onChange_(std::move(onChange))
{
    // Set directly rather than through the setters, so that filling in the stored values does not
    // run the callback as if they were edits.
    m_GroupTitle = std::move(title);
    m_GroupNote = std::move(note);
    m_IsCollapsed = collapsed;
}

void CueGroupViewModel::Reuse(QString title, QString note, bool collapsed, ChangeCallback onChange,
                              const QList<SoundButtonViewModel*>& buttons)
{
    // Without a callback while the fields change, so that no record gets another's fields.
    onChange_ = nullptr;
    SetGroupTitle(title);
    SetGroupNote(note);
    SetIsCollapsed(collapsed);
    onChange_ = std::move(onChange);
    buttons_->assign(buttons);
}

void CueGroupViewModel::SetGroupTitle(const QString& value)
{
    SetProperty(m_GroupTitle, value, {"GroupTitle"}, [this](const QString&) { OnGroupTitleChanged(); });
}

void CueGroupViewModel::SetGroupNote(const QString& value)
{
    SetProperty(m_GroupNote, value, {"GroupNote"}, [this](const QString&) { OnGroupNoteChanged(); });
}

void CueGroupViewModel::SetIsCollapsed(const bool& value)
{
    SetProperty(m_IsCollapsed, value, {"IsCollapsed"}, [this](const bool&) { OnIsCollapsedChanged(); });
}

} // namespace kv
