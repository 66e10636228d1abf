#pragma once
// The group icon picker window: the icon table under a search box; a tile click sets the group's icon
// and closes the window, closing it by its frame changes nothing. UI thread only.
#include "app/ToolWindow.h"

namespace kv {

class GroupItem;
class SelectIconViewModel;

class SelectIconWindow : public ToolWindow {
    Q_OBJECT

public:
    // Without a group the choice goes nowhere visible.
    SelectIconWindow(QQmlEngine& engine, GroupItem* group, const ToolWindowOptions& options);

    SelectIconViewModel* Picker() const;

    Q_INVOKABLE void OnSearchTextChanged(const QString& text);
    Q_INVOKABLE void OnIconSelected(QObject* item);
};

} // namespace kv
