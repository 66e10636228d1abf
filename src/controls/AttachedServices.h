#pragma once
// QML creates the painted controls and the module's singletons without arguments: they find the
// program's services through the engine that created them, the one place the start-up code (or a
// test) leaves them. Attaching again replaces the value; the engine keeps a copy.
#include "viewmodels/seams/UiServices.h"

class QObject;
class QQmlEngine;

namespace kv {

void AttachUiServices(QQmlEngine& engine, const UiServices& services);
// The services attached to the engine that created the object (or to the engine itself); null for an
// object no engine made or an engine with none attached.
const UiServices* AttachedUiServices(const QObject* object);

} // namespace kv
