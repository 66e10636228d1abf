#pragma once
// Maps a view model to its view by type name: "ViewModel" becomes "View" in the full class name, and a
// registered item type of that name is built; otherwise a text "Not Found: " and the name.
#include <QObject>
#include <QString>
#include <memory>

class QQmlEngine;
class QQuickItem;

namespace kv {

class ViewLocator {
public:
    explicit ViewLocator(QQmlEngine& engine) : engine_(engine) {}

    // No data object: null. The caller owns the item.
    std::unique_ptr<QQuickItem> Build(const QObject* data) const;
    // True for view models (ViewModelBase and everything derived from it).
    static bool Match(const QObject* data);

    static QString ViewTypeName(const QObject* data);

private:
    QQmlEngine& engine_;
};

} // namespace kv
