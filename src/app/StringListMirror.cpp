/*
 * Copies the whole text list again after each change signal of its source, and once when the
 * source is set.
 */
#include "StringListMirror.h"

namespace kv {

StringListMirror::StringListMirror(QObject* parent) : StringListModel(parent) {}

void StringListMirror::SetSource(StringListModel* source)
{
    if (source_ == source) return;
    // The old source's signals must stop here, or its later changes would overwrite the new rows.
    for (const QMetaObject::Connection& c : std::exchange(connections_, {})) disconnect(c);
    source_ = source;
    if (source) {
        connections_ = {
            connect(source, &QAbstractItemModel::rowsInserted, this, &StringListMirror::Follow),
            connect(source, &QAbstractItemModel::rowsRemoved, this, &StringListMirror::Follow),
            connect(source, &QAbstractItemModel::rowsMoved, this, &StringListMirror::Follow),
            connect(source, &QAbstractItemModel::dataChanged, this, &StringListMirror::Follow),
            connect(source, &QAbstractItemModel::modelReset, this, &StringListMirror::Follow),
            connect(source, &QAbstractItemModel::layoutChanged, this, &StringListMirror::Follow),
            connect(source, &QObject::destroyed, this, &StringListMirror::Follow),
        };
    }
    Follow();
    emit sourceChanged();
}

// Qt clears QPointers before it emits destroyed, so a deleted source reads as null here and the
// mirror becomes empty.
void StringListMirror::Follow() { assign(source_ ? source_->toStringList() : QStringList()); }

} // namespace kv
