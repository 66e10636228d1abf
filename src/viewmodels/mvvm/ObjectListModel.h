#pragma once
// Observable collections for bindings. The lists do not own their items; every change is also
// reported as one CollectionChange so that a listener can follow exactly what came and went.
#include <QAbstractListModel>
#include <QList>
#include <QObject>

#include <algorithm>

namespace kv {

struct CollectionChange {
    enum class Action { Add, Remove, Replace, Move, Reset };
    Action action = Action::Reset;
    QList<QObject*> newItems;
    int newStartingIndex = -1;
    QList<QObject*> oldItems; // for Reset: every item the list held before
    int oldStartingIndex = -1;
};

// A list model that can take a whole new list keeping its rows: rows whose item differs change their
// data, rows past the shorter list are added or removed at the end, so views keep the delegates of the
// rows that stay.
class RowKeepingListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Makes `items` equal to `next` as above (one data change per run of differing rows, with `roles`);
    // returns the rows whose item changed.
    template <class Item>
    QList<int> AssignKeepingRows(QList<Item>& items, const QList<Item>& next, const QList<int>& roles)
    {
        const int kept = static_cast<int>(std::min(items.size(), next.size()));
        QList<int> differing;
        int runStart = -1;
        for (int i = 0; i <= kept; ++i) {
            if (i < kept && items.at(i) != next.at(i)) {
                differing.append(i);
                items[i] = next.at(i);
                if (runStart < 0) runStart = i;
            } else if (runStart >= 0) {
                emit dataChanged(index(runStart), index(i - 1), roles);
                runStart = -1;
            }
        }
        const int oldCount = static_cast<int>(items.size());
        const int newCount = static_cast<int>(next.size());
        if (newCount < oldCount) {
            beginRemoveRows({}, newCount, oldCount - 1);
            items.resize(newCount);
            endRemoveRows();
        } else if (newCount > oldCount) {
            beginInsertRows({}, oldCount, newCount - 1);
            items.append(next.mid(oldCount));
            endInsertRows();
        }
        return differing;
    }
};

class ObjectListModel : public RowKeepingListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Roles { ItemRole = Qt::UserRole + 1 };

    explicit ObjectListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(items_.size()); }
    int size() const { return count(); }
    bool isEmpty() const { return items_.isEmpty(); }
    Q_INVOKABLE QObject* get(int index) const;

    QObject* objectAt(int index) const { return items_.at(index); }
    const QList<QObject*>& objects() const { return items_; }
    bool containsObject(const QObject* item) const { return indexOfObject(item) >= 0; }
    int indexOfObject(const QObject* item) const;

    void appendObject(QObject* item);
    // Adds the items at the end as one insertion: a view takes them in one step, not one per item.
    void appendObjects(const QList<QObject*>& items);
    void insertObject(int index, QObject* item);
    void replaceObject(int index, QObject* item);
    bool removeObject(QObject* item);
    void removeAt(int index);
    void move(int from, int to);
    void clear();
    // Makes the list hold `items`, keeping its rows (see `RowKeepingListModel`). Reported as one Replace
    // of the items that differ (old and new, in row order).
    void assignObjects(const QList<QObject*>& items);

signals:
    void collectionChanged(const kv::CollectionChange& change);
    void countChanged();

private:
    QList<QObject*> items_;
};

// Typed view of an ObjectListModel.
template <class T>
class ObjectList : public ObjectListModel {
public:
    using ObjectListModel::ObjectListModel;

    T* at(int index) const { return static_cast<T*>(objectAt(index)); }
    T* first() const { return isEmpty() ? nullptr : at(0); }
    bool contains(const T* item) const { return containsObject(item); }
    int indexOf(const T* item) const { return indexOfObject(item); }
    void append(T* item) { appendObject(item); }
    void insert(int index, T* item) { insertObject(index, item); }
    void replace(int index, T* item) { replaceObject(index, item); }
    bool remove(T* item) { return removeObject(item); }
    void assign(const QList<T*>& items)
    {
        QList<QObject*> objects;
        objects.reserve(items.size());
        for (T* item : items) objects.append(item);
        assignObjects(objects);
    }

    // A copy, so that callers may change the list while walking it.
    QList<T*> toList() const
    {
        QList<T*> out;
        out.reserve(size());
        for (QObject* o : objects()) out.append(static_cast<T*>(o));
        return out;
    }
};

// Observable list of texts (page names, device names).
class StringListModel : public RowKeepingListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit StringListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(items_.size()); }
    int size() const { return count(); }
    bool isEmpty() const { return items_.isEmpty(); }
    Q_INVOKABLE QString get(int index) const;

    const QString& at(int index) const { return items_.at(index); }
    const QStringList& toStringList() const { return items_; }
    bool contains(const QString& text) const { return items_.contains(text); }
    int indexOf(const QString& text) const { return static_cast<int>(items_.indexOf(text)); }

    void append(const QString& text);
    void insert(int index, const QString& text);
    void replace(int index, const QString& text);
    void removeAt(int index);
    void move(int from, int to);
    void clear();
    // Makes the list hold `texts`, keeping its rows (see `RowKeepingListModel`).
    void assign(const QStringList& texts);

signals:
    void countChanged();

private:
    QStringList items_;
};

} // namespace kv
