/*
 * Holds a flat list of object pointers, or of texts, and tells views and listeners about each
 * edit. An edit changes items_ between the matching begin and end calls of the Qt model, then
 * emits countChanged if the size moved. The object list finally sends one CollectionChange, so its
 * listeners already see the new list. Removing, replacing or clearing never deletes an object: the
 * old pointers travel in oldItems.
 */
#include "viewmodels/mvvm/ObjectListModel.h"

#include <algorithm>

namespace kv {

namespace {
// One role, also reachable as modelData in delegates.
const QHash<int, QByteArray> kItemRoles{{ObjectListModel::ItemRole, "modelData"}};
} // namespace

ObjectListModel::ObjectListModel(QObject* parent) : RowKeepingListModel(parent) {}

int ObjectListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this list, and rows have no children; without the 0 a tree-minded
    // view would nest the list in itself.
    return parent.isValid() ? 0 : count();
}

QVariant ObjectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    // DisplayRole yields the same object pointer as ItemRole.
    if (role != ItemRole && role != Qt::DisplayRole) return {};
    return QVariant::fromValue(items_.at(index.row()));
}

QHash<int, QByteArray> ObjectListModel::roleNames() const { return kItemRoles; }

QObject* ObjectListModel::get(int index) const
{
    return index >= 0 && index < count() ? items_.at(index) : nullptr;
}

int ObjectListModel::indexOfObject(const QObject* item) const
{
    // Compares pointers, not contents; of duplicates the lowest row wins.
    for (int i = 0; i < count(); ++i)
        if (items_.at(i) == item) return i;
    return -1;
}

void ObjectListModel::appendObject(QObject* item) { insertObject(count(), item); }

void ObjectListModel::appendObjects(const QList<QObject*>& items)
{
    // With nothing to add, the last row computed below would lie before the first, a range
    // beginInsertRows doesn't accept.
    if (items.isEmpty()) return;
    const int index = count();
    // The last row is inclusive: two items added to a list of three take rows 3 to 4.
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

void ObjectListModel::insertObject(int index, QObject* item)
{
    // Accepts 0 to count(); appendObject passes count() to insert behind the last row.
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
    // Read before the overwrite, as listeners need the old pointer. The index must be an existing
    // row, since at() does not accept others.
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
    // An item listed twice loses only its first row.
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
    if (from == to) return;
    // Qt's destination row counts positions before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    items_.move(from, to);
    endMoveRows();
    CollectionChange change;
    change.action = CollectionChange::Action::Move;
    // Read at `to`, where the item sits once items_ has been moved.
    change.newItems = change.oldItems = {items_.at(to)};
    change.oldStartingIndex = from;
    change.newStartingIndex = to;
    emit collectionChanged(change);
}

void ObjectListModel::clear()
{
    // Taken before the exchange below empties items_.
    bool hadItems = !items_.isEmpty();
    beginResetModel();
    QList<QObject*> old = std::exchange(items_, {});
    endResetModel();
    if (hadItems) emit countChanged();
    CollectionChange change;
    change.action = CollectionChange::Action::Reset;
    change.oldItems = std::move(old);
    // Sent even when the list was already empty, unlike countChanged; oldItems is then empty.
    emit collectionChanged(change);
}

void ObjectListModel::assignObjects(const QList<QObject*>& items)
{
    // A copy, because AssignKeepingRows overwrites items_ in place and the old pointers are needed
    // afterwards.
    const QList<QObject*> before = items_;
    const QList<int> differing = AssignKeepingRows(items_, items, {ItemRole});
    CollectionChange change;
    change.action = CollectionChange::Action::Replace;
    change.newStartingIndex = change.oldStartingIndex = 0;
    for (int i : differing) {
        change.oldItems.append(before.at(i));
        change.newItems.append(items.at(i));
    }
    // mid() past the end gives an empty list, so at most one of these two appends adds anything.
    // Going from A, B, C to A, X, row 1 differs: oldItems becomes B, C and newItems X.
    change.oldItems.append(before.mid(items.size()));
    change.newItems.append(items.mid(before.size()));
    if (items.size() != before.size()) emit countChanged();
    // Assigning an equal list is silent.
    if (!change.oldItems.isEmpty() || !change.newItems.isEmpty()) emit collectionChanged(change);
}

StringListModel::StringListModel(QObject* parent) : RowKeepingListModel(parent) {}

int StringListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant StringListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    // The same number as ObjectListModel::ItemRole, so delegates read modelData from either model.
    if (role != Qt::DisplayRole && role != Qt::UserRole + 1) return {};
    return items_.at(index.row());
}

QHash<int, QByteArray> StringListModel::roleNames() const
{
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
    // In a list of three, moving row 0 to 2 passes 3 as destination, while moving row 2 to 0
    // passes 0.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    items_.move(from, to);
    endMoveRows();
}

void StringListModel::assign(const QStringList& texts)
{
    const int oldCount = count();
    // An empty role list tells views that any role may have changed. The returned rows are not
    // needed, as this list has no collectionChanged.
    AssignKeepingRows(items_, texts, {});
    if (count() != oldCount) emit countChanged();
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
