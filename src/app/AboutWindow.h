#pragma once
// The about box: logo, name, description, version and what the program is built on. Modal to its
// owner, not waited for.
#include "app/ToolWindow.h"

namespace kv {

class AboutWindow : public ToolWindow {
    Q_OBJECT

public:
    AboutWindow(QQmlEngine& engine, QWindow* owner);

    // Creates and shows the window; it goes by itself once closed.
    static AboutWindow* Open(QQmlEngine& engine, QWindow* owner);

    Q_INVOKABLE void OnCloseClick();
};

} // namespace kv
