#pragma once
// The rows of a text list as a view shows them, kept when the view is pointed at another list: a group
// switch hands the page list another group's page names, and the list keeps its delegates and only
// changes their texts instead of building new ones. Follows every change of the list it mirrors.
#include "viewmodels/mvvm/ObjectListModel.h"

#include <QMetaObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace kv {

class StringListMirror : public StringListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kv::StringListModel* source READ Source WRITE SetSource NOTIFY sourceChanged)

public:
    explicit StringListMirror(QObject* parent = nullptr);

    StringListModel* Source() const { return source_; }
    void SetSource(StringListModel* source);

signals:
    void sourceChanged();

private:
    void Follow();

    QPointer<StringListModel> source_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace kv
