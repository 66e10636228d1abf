#pragma once
// Searches of the item tree below a window region. A delegate's data context is its `modelData`, compared
// by identity.
#include <QList>
#include <QQuickItem>

namespace kv {

// Items below `root` (root included) whose data context is `dataContext`, depth first, parents before
// their children, in child order.
QList<QQuickItem*> FindVisualChildren(QQuickItem* root, const QObject* dataContext);
// The first of them, or null.
QQuickItem* FindVisualChildByDataContext(QQuickItem* root, const QObject* dataContext);

} // namespace kv
