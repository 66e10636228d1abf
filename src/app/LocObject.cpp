/*
 * Serves localised texts to QML by key. Item hands out a JavaScript proxy whose member reads go
 * through LocLookup to LocObject::lookup and on to the localisation service. The service's change
 * notices, which arrive as property names, are turned into Qt signals here.
 */
#include "app/LocObject.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace kv {

namespace {
// What the proxy calls; a child of the Loc object, so the script engine never owns it.
class LocLookup : public QObject {
    Q_OBJECT
public:
    explicit LocLookup(LocObject* loc) : QObject(loc), loc_(loc) {}
    Q_INVOKABLE QString lookup(const QString& key) const { return loc_->lookup(key); }

private:
    LocObject* loc_;
};
} // namespace

LocObject::LocObject(LocalizationService& service, QJSEngine* engine, QObject* parent)
    : QObject(parent), service_(service), engine_(engine)
{
    subscription_ = service_.Subscribe([this](const std::string& name) {
        if (name == "CurrentLanguage") emit currentLanguageChanged();
        else if (name == "Item[]") emit itemChanged();
    });
}

// The subscribed lambda captures this, so it must be removed before the object goes.
LocObject::~LocObject() { service_.Unsubscribe(subscription_); }

// The QML engine calls this factory for the singleton and owns the object it returns.
LocObject* LocObject::create(QQmlEngine*, QJSEngine* jsEngine)
{
    return new LocObject(LocalizationService::Instance(), jsEngine);
}

QString LocObject::CurrentLanguage() const { return QString::fromStdString(service_.CurrentLanguage()); }

void LocObject::SetCurrentLanguage(const QString& language) { service_.SetCurrentLanguage(language.toStdString()); }

QString LocObject::lookup(const QString& key) const
{
    // Named so that the bytes outlive the view passed to the service.
    const QByteArray utf8 = key.toUtf8();
    return QString::fromStdString(service_.Item(std::string_view(utf8.constData(), size_t(utf8.size()))));
}

QJSValue LocObject::Item()
{
    if (!engine_) return {};
    // Built on the first read and then reused. Only string keys are looked up; a symbol, which the
    // script engine itself may ask for during conversions, gives undefined.
    if (item_.isUndefined()) {
        // A proxy answers any member name; bindings re-read it on itemChanged.
        QJSValue factory = engine_->evaluate(QStringLiteral(
            "(function (loc) { return new Proxy({}, { get: function (target, key) {"
            " return typeof key === 'string' ? loc.lookup(key) : undefined; } }); })"));
        item_ = factory.call({engine_->newQObject(new LocLookup(this))});
    }
    return item_;
}

} // namespace kv

#include "LocObject.moc"
