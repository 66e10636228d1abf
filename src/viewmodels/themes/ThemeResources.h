#pragma once
// The theme keys of the application resources. Start-up values and every applied theme are written
// here by adding or replacing keys; nothing is ever removed, so a key that a theme lacks keeps its value.
#include "viewmodels/themes/ThemeValue.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class ThemeResources : public QObject {
    Q_OBJECT
public:
    explicit ThemeResources(QObject* parent = nullptr);

    // Adds the key or replaces its value (announced only when the value differs).
    void Set(const QString& key, const ThemeValue& value);
    std::optional<ThemeValue> Value(const QString& key) const;
    bool Contains(const QString& key) const { return values_.contains(key); }
    int Count() const { return int(values_.size()); }
    // Keys in the order they were first added.
    const QStringList& Keys() const { return order_; }

    // Adds the start-up values of the application markup; throws ThemeLoadError if they cannot be read.
    void LoadStartupValues();
    static QString StartupValuesAddress() { return QStringLiteral("qrc:/Themes/StartupValues.json"); }

signals:
    void valueChanged(const QString& key);

private:
    QHash<QString, ThemeValue> values_;
    QStringList order_;
};

} // namespace kv
