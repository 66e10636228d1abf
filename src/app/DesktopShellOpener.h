#pragma once
// Opens addresses and folders with the desktop's default handler.
#include "viewmodels/seams/ShellOpener.h"

namespace kv {

class DesktopShellOpener final : public IShellOpener {
public:
    bool OpenUrl(const QUrl& url) override;
};

} // namespace kv
