/*
 * Keeps one copy of the services in a named child object of the engine, which lookups reach
 * through the engine itself or through an object it created.
 */
#include "controls/AttachedServices.h"

#include <QQmlEngine>

namespace kv {

namespace {
// The services' copy, a child of the engine, so that it lives exactly as long as the engine.
class AttachedUiServicesHolder final : public QObject {
public:
    explicit AttachedUiServicesHolder(QQmlEngine& engine) : QObject(&engine) { setObjectName(kName); }
    static constexpr const char* kName = "kvAttachedUiServices";
    UiServices Services;
};

// The holder has no meta-object of its own, so it is sought by name and dynamic_cast confirms its
// type.
AttachedUiServicesHolder* HolderOf(const QQmlEngine* engine)
{
    if (!engine) return nullptr;
    return dynamic_cast<AttachedUiServicesHolder*>(
        engine->findChild<QObject*>(QLatin1String(AttachedUiServicesHolder::kName), Qt::FindDirectChildrenOnly));
}
} // namespace

void AttachUiServices(QQmlEngine& engine, const UiServices& services)
{
    // Reusing the holder keeps pointers handed out earlier valid.
    AttachedUiServicesHolder* holder = HolderOf(&engine);
    if (!holder) holder = new AttachedUiServicesHolder(engine);
    holder->Services = services;
}

const UiServices* AttachedUiServices(const QObject* object)
{
    const auto* engine = qobject_cast<const QQmlEngine*>(object);
    if (!engine && object) engine = qmlEngine(object);
    const AttachedUiServicesHolder* holder = HolderOf(engine);
    return holder ? &holder->Services : nullptr;
}

} // namespace kv
