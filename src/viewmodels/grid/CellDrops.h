#pragma once
// What a sound cell or super cell does with something dragged over it: a sort-mode drag of a sound
// cell moves, a local audio file from outside is copied in, anything else is refused.
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace kv {

enum class DropEffect { None, Copy, Move };

// The file a drop from outside brings in: the first entry, when it is a local file with an audio
// extension; nothing otherwise (later entries are never looked at).
std::optional<QString> DroppedAudioFile(const QList<QUrl>& urls);

// The effect of a drag over a cell. A sort-mode cell drag moves; otherwise the first entry must be a
// local audio file and the target button must take one: a locked button and a playing one keep theirs.
DropEffect DecideCellDragOver(bool isSortMode, bool hasDraggedButton, const QList<QUrl>& urls, bool targetKeepsSound);

} // namespace kv
