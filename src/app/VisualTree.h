#pragma once
// Searches of the visual tree below an item, depth first in pre-order: each child in child order, then that
// child's own descendants, before the next child. A delegate's data context is its `modelData` (by identity).
#include <QQuickItem>
#include <QVariant>
#include <vector>

namespace kv {

// Calls visit for every descendant of parent in pre-order until it returns false; nothing for no parent.
template <class Visit>
bool VisitVisualChildren(QQuickItem* parent, Visit&& visit)
{
    if (!parent) return true;
    for (QQuickItem* child : parent->childItems()) {
        if (!visit(child)) return false;
        if (!VisitVisualChildren(child, visit)) return false;
    }
    return true;
}

template <class T>
std::vector<T*> FindVisualChildren(QQuickItem* parent)
{
    std::vector<T*> found;
    VisitVisualChildren(parent, [&](QQuickItem* item) {
        if (auto* t = qobject_cast<T*>(item)) found.push_back(t);
        return true;
    });
    return found;
}

// The item's data context: the object its delegate shows, if any.
inline QObject* DataContextOf(const QQuickItem* item)
{
    const QVariant v = item->property("modelData");
    return v.metaType().flags().testFlag(QMetaType::PointerToQObject) ? v.value<QObject*>() : nullptr;
}

template <class T>
T* FindVisualChildByDataContext(QQuickItem* parent, const QObject* data)
{
    T* match = nullptr;
    if (!data) return nullptr;
    VisitVisualChildren(parent, [&](QQuickItem* item) {
        auto* t = qobject_cast<T*>(item);
        if (t && DataContextOf(item) == data) match = t;
        return match == nullptr;
    });
    return match;
}

} // namespace kv
