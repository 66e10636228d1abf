#pragma once
// The group icon picker: the fixed table of icons a group can show instead of its letter, a search
// over their English and Chinese names, and the choice that sets the group's icon.
#include "viewmodels/mvvm/ObjectListModel.h"
#include "viewmodels/mvvm/ViewModelBase.h"
#include "viewmodels/session/ShowModel.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace kv {


// One icon of the table; built once per process and shared by every picker.
class IconItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Icon READ Icon CONSTANT)
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QString ChineseName READ ChineseName CONSTANT)
    Q_PROPERTY(QString DisplayName READ DisplayName CONSTANT)

public:
    IconItem(QString icon, QString chineseName);

    QString Icon() const { return icon_; }
    QString Name() const { return name_; }
    QString ChineseName() const { return chineseName_; }
    QString DisplayName() const { return name_ + QStringLiteral(" / ") + chineseName_; }

    // The English name of an icon name: each underscore-separated word capitalised, joined by blanks.
    static QString EnglishName(const QString& icon);

private:
    QString icon_;
    QString name_;
    QString chineseName_;
};

class SelectIconViewModel : public ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(kv::ObjectListModel* Items READ ItemsModel CONSTANT)
    // Every icon of the table, for views that keep one tile per icon and only show or hide it.
    Q_PROPERTY(kv::ObjectListModel* AllItems READ AllItemsModel CONSTANT)
    // Counts the changes of Items, so that bindings on IsShown are read again.
    Q_PROPERTY(int ItemsRevision READ ItemsRevision NOTIFY itemsRevisionChanged)

public:
    // Without a group the choice goes to a group of its own, which nothing shows.
    explicit SelectIconViewModel(GroupItem* target = nullptr, QObject* parent = nullptr);

    // The 54 icons a group may take, in table order.
    static const QList<IconItem*>& AvailableIcons();
    // Every icon whose English or Chinese name contains the text, ignoring case, in table order; the
    // text is taken as typed and an empty one keeps them all. The icon name itself is not searched.
    static QList<IconItem*> FilterIcons(const QString& filter);

    ObjectList<IconItem>& Items() const { return *items_; }
    ObjectListModel* ItemsModel() const { return items_; }
    ObjectListModel* AllItemsModel() const { return allItems_; }
    int ItemsRevision() const { return revision_; }
    Q_INVOKABLE bool IsShown(QObject* item) const { return items_->containsObject(item); }
    GroupItem* TargetGroup() const { return target_; }

    Q_INVOKABLE void UpdateList(const QString& filter);
    // Sets the group's icon to the item's and asks the window to close; anything but an icon is ignored.
    Q_INVOKABLE void OnIconSelected(QObject* item);

signals:
    void closeRequested();
    void itemsRevisionChanged();

private:
    QPointer<GroupItem> target_;
    ObjectList<IconItem>* items_;
    ObjectList<IconItem>* allItems_;
    int revision_ = 0;
};

} // namespace kv
