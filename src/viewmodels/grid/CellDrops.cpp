/*
 * Judges a drag over a cell and picks out the dropped file, both by one test of the first URL, so
 * the cursor and the drop agree.
 */
#include "viewmodels/grid/CellDrops.h"

#include "core/util/AudioFileTypes.h"

namespace kv {

std::optional<QString> DroppedAudioFile(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile()) return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (path.isEmpty() || !HasAudioFileExtension(path.toStdString())) return std::nullopt;
    return path;
}

DropEffect DecideCellDragOver(bool isSortMode, bool hasDraggedButton, const QList<QUrl>& urls, bool targetKeepsSound)
{
    // Comes first, so targetKeepsSound does not block a sort-mode move.
    if (isSortMode && hasDraggedButton) return DropEffect::Move;
    if (targetKeepsSound || !DroppedAudioFile(urls)) return DropEffect::None;
    return DropEffect::Copy;
}

} // namespace kv
