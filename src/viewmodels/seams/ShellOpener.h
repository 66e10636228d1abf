#pragma once
// Opening an address or a folder with the desktop's default handler (the browser, the file manager).
// Behind an interface so that tests record what would open and never start a program.
#include <QUrl>

namespace kv {

class IShellOpener {
public:
    virtual ~IShellOpener() = default;
    // False when the desktop could not open it.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

} // namespace kv
