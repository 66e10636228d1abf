/*
 * Finds the items that show a given object by walking an item tree and comparing modelData
 * pointers. The root itself is tested too, before its descendants.
 */
#include "app/VisualTree.h"

namespace kv {

namespace {

bool HasDataContext(const QQuickItem* item, const QObject* dataContext)
{
    const QVariant value = item->property("modelData");
    // A modelData that holds no object converts to null, which cannot match because both callers
    // refuse a null dataContext.
    return value.isValid() && value.value<QObject*>() == dataContext;
}

// Stops at the first match when `first` is set.
bool Visit(QQuickItem* item, const QObject* dataContext, bool first, QList<QQuickItem*>& out)
{
    if (HasDataContext(item, dataContext)) {
        out << item;
        if (first) return true;
    }
    for (QQuickItem* child : item->childItems())
        if (Visit(child, dataContext, first, out)) return true;
    return false;
}

} // namespace

QList<QQuickItem*> FindVisualChildren(QQuickItem* root, const QObject* dataContext)
{
    QList<QQuickItem*> out;
    if (root && dataContext) Visit(root, dataContext, false, out);
    return out;
}

QQuickItem* FindVisualChildByDataContext(QQuickItem* root, const QObject* dataContext)
{
    QList<QQuickItem*> out;
    if (root && dataContext) Visit(root, dataContext, true, out);
    // Gives null when nothing was found.
    return out.value(0);
}

} // namespace kv
