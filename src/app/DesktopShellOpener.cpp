/*
 * Hands the address to Qt's desktop services and returns their answer unchanged.
 */
#include "app/DesktopShellOpener.h"

#include <QDesktopServices>

namespace kv {

bool DesktopShellOpener::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

} // namespace kv
