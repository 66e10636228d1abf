/*
 * Keeps ordered lists of object pointers and of strings and shows them to Qt views and QML as flat
 * list models. Insertions, removals, moves and resets run between Qt's matching begin and end
 * calls, and countChanged follows when the size has changed. The object list then raises
 * collectionChanged with the old and new items, so its listeners find the list already updated.
 * The string list has no such signal. Nothing here deletes an object, so taking one out of the
 * list leaves its lifetime to others.
 */
#include "viewmodels/ObjectListModel.h"

#include <algorithm>

namespace kv {

namespace {
// One role, also reachable as modelData in delegates.
const QHash<int, QByteArray> kItemRoles{{ObjectListModel::ItemRole, "modelData"}};
} // namespace

ObjectListModel::ObjectListModel(QObject* parent) : QAbstractListModel(parent) {}

int ObjectListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for the children of a row. A flat list has none, and any other answer
    // would nest the list inside its own rows.
    return parent.isValid() ? 0 : count();
}

QVariant ObjectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    // Both accepted roles give the same object pointer; other roles get an invalid QVariant, so a
    // view uses its defaults.
    if (role != ItemRole && role != Qt::DisplayRole) return {};
    return QVariant::fromValue(items_.at(index.row()));
}

QHash<int, QByteArray> ObjectListModel::roleNames() const { return kItemRoles; }

QObject* ObjectListModel::get(int index) const
{
    return index >= 0 && index < count() ? items_.at(index) : nullptr;
}

// Compares addresses, not contents. With duplicates the lowest index is returned, so removeObject
// takes out the first occurrence only.
int ObjectListModel::indexOfObject(const QObject* item) const
{
    for (int i = 0; i < count(); ++i)
        if (items_.at(i) == item) return i;
    return -1;
}

void ObjectListModel::appendObject(QObject* item) { insertObject(count(), item); }

void ObjectListModel::appendObjects(const QList<QObject*>& items)
{
    // With no items the last row would lie before the first, a range beginInsertRows does not
    // accept.
    if (items.isEmpty()) return;
    const int index = count();
    // Both ends are inclusive: adding 2 items to 3 rows announces rows 3 to 4.
    beginInsertRows({}, index, index + static_cast<int>(items.size()) - 1);
    items_.append(items);
    endInsertRows();
    emit countChanged();
    CollectionChange change;
    change.action = CollectionChange::Action::Add;
    change.newItems = items;
    change.newStartingIndex = index;
    emit collectionChanged(change);
}

// The index may run from 0 to count(); count() itself appends, which is how appendObject uses it.
void ObjectListModel::insertObject(int index, QObject* item)
{
    beginInsertRows({}, index, index);
    items_.insert(index, item);
    endInsertRows();
    emit countChanged();
    CollectionChange change;
    change.action = CollectionChange::Action::Add;
    change.newItems = {item};
    change.newStartingIndex = index;
    emit collectionChanged(change);
}

void ObjectListModel::replaceObject(int index, QObject* item)
{
    // The index must name an existing row. The old pointer is read before it is overwritten,
    // because the change record needs it.
    QObject* old = items_.at(index);
    items_[index] = item;
    emit dataChanged(this->index(index), this->index(index));
    CollectionChange change;
    change.action = CollectionChange::Action::Replace;
    change.newItems = {item};
    change.oldItems = {old};
    change.newStartingIndex = change.oldStartingIndex = index;
    emit collectionChanged(change);
}

bool ObjectListModel::removeObject(QObject* item)
{
    int index = indexOfObject(item);
    if (index < 0) return false;
    removeAt(index);
    return true;
}

void ObjectListModel::removeAt(int index)
{
    beginRemoveRows({}, index, index);
    QObject* old = items_.takeAt(index);
    endRemoveRows();
    emit countChanged();
    CollectionChange change;
    change.action = CollectionChange::Action::Remove;
    change.oldItems = {old};
    change.oldStartingIndex = index;
    emit collectionChanged(change);
}

void ObjectListModel::move(int from, int to)
{
    // Qt refuses to move a row onto itself: beginMoveRows would return false, and endMoveRows must
    // not follow that.
    if (from == to) return;
    // Qt's destination row counts positions before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    items_.move(from, to);
    endMoveRows();
    CollectionChange change;
    change.action = CollectionChange::Action::Move;
    // The item already sits at its new index here, so it is read from there.
    change.newItems = change.oldItems = {items_.at(to)};
    change.oldStartingIndex = from;
    change.newStartingIndex = to;
    emit collectionChanged(change);
}

void ObjectListModel::clear()
{
    // Remembered before the list is emptied, so that clearing an empty list raises no
    // countChanged. The model reset and the Reset change are sent even then.
    bool hadItems = !items_.isEmpty();
    beginResetModel();
    QList<QObject*> old = std::exchange(items_, {});
    endResetModel();
    if (hadItems) emit countChanged();
    CollectionChange change;
    change.action = CollectionChange::Action::Reset;
    change.oldItems = std::move(old);
    emit collectionChanged(change);
}

// Turns the list into the given one with few notifications, so unchanged rows are not announced.
// From A B C D to A X Y, rows 1 to 2 get one dataChanged, row 3 is removed, and one Replace change
// carries B C D as old and X Y as new items. Its start indexes stay 0, so they do not tell where
// the first difference lies.
void ObjectListModel::assignObjects(const QList<QObject*>& items)
{
    const int oldCount = count();
    const int newCount = static_cast<int>(items.size());
    const int kept = std::min(oldCount, newCount);
    CollectionChange change;
    change.action = CollectionChange::Action::Replace;
    change.newStartingIndex = change.oldStartingIndex = 0;
    // One data change per run of differing rows.
    int runStart = -1;
    // Runs one step past the shared rows, without reading an item there, to close a run that
    // reaches the last shared row.
    for (int i = 0; i <= kept; ++i) {
        const bool differs = i < kept && items_.at(i) != items.at(i);
        if (differs) {
            change.oldItems.append(items_.at(i));
            change.newItems.append(items.at(i));
            items_[i] = items.at(i);
            if (runStart < 0) runStart = i;
        } else if (runStart >= 0) {
            emit dataChanged(index(runStart), index(i - 1), {ItemRole});
            runStart = -1;
        }
    }
    if (newCount < oldCount) {
        beginRemoveRows({}, newCount, oldCount - 1);
        // The surplus items are copied before the resize drops them.
        change.oldItems.append(items_.mid(newCount));
        items_.resize(newCount);
        endRemoveRows();
    } else if (newCount > oldCount) {
        beginInsertRows({}, oldCount, newCount - 1);
        change.newItems.append(items.mid(oldCount));
        items_.append(items.mid(oldCount));
        endInsertRows();
    }
    if (newCount != oldCount) emit countChanged();
    if (!change.oldItems.isEmpty() || !change.newItems.isEmpty()) emit collectionChanged(change);
}

StringListModel::StringListModel(QObject* parent) : QAbstractListModel(parent) {}

int StringListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant StringListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    if (role != Qt::DisplayRole && role != Qt::UserRole + 1) return {};
    return items_.at(index.row());
}

QHash<int, QByteArray> StringListModel::roleNames() const
{
    // The number must match the one data() accepts, or delegates would read nothing as modelData.
    return {{Qt::UserRole + 1, "modelData"}};
}

QString StringListModel::get(int index) const
{
    return index >= 0 && index < count() ? items_.at(index) : QString();
}

void StringListModel::append(const QString& text) { insert(count(), text); }

void StringListModel::insert(int index, const QString& text)
{
    beginInsertRows({}, index, index);
    items_.insert(index, text);
    endInsertRows();
    emit countChanged();
}

// The index must exist. The row is announced even if the text is the same.
void StringListModel::replace(int index, const QString& text)
{
    items_[index] = text;
    emit dataChanged(this->index(index), this->index(index));
}

void StringListModel::removeAt(int index)
{
    beginRemoveRows({}, index, index);
    items_.removeAt(index);
    endRemoveRows();
    emit countChanged();
}

void StringListModel::move(int from, int to)
{
    if (from == to) return;
    // The destination is counted before the row leaves: moving row 1 to 3 passes 4, moving row 3
    // to 1 passes 1.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    items_.move(from, to);
    endMoveRows();
}

void StringListModel::clear()
{
    bool hadItems = !items_.isEmpty();
    beginResetModel();
    items_.clear();
    endResetModel();
    if (hadItems) emit countChanged();
}

} // namespace kv
