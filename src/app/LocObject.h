#pragma once
// `Loc` in QML: the process's one LocalizationService. Texts bind as Loc.Item["menu_file"]; every such
// binding reads its text again when the language changes, and a missing key shows as itself.
#include "core/localisation/LocalizationService.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kv {

class LocObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Loc)
    QML_SINGLETON
    Q_PROPERTY(QString CurrentLanguage READ CurrentLanguage WRITE SetCurrentLanguage NOTIFY currentLanguageChanged)
    Q_PROPERTY(QJSValue Item READ Item NOTIFY itemChanged)

public:
    LocObject(LocalizationService& service, QJSEngine* engine, QObject* parent = nullptr);
    ~LocObject() override;

    static LocObject* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    LocalizationService& Service() const { return service_; }

    QString CurrentLanguage() const;
    void SetCurrentLanguage(const QString& language);

    // An object whose every member is the text of that key in the current language.
    QJSValue Item();

    // The text of a key in the current language, or the key itself.
    QString lookup(const QString& key) const;

signals:
    void currentLanguageChanged();
    void itemChanged();

private:
    LocalizationService& service_;
    QJSEngine* engine_;
    QJSValue item_;
    int subscription_ = 0;
};

} // namespace kv
