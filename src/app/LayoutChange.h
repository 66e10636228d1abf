#pragma once
// Writes of the window's layout into the view model (sizes, window state, the cell height it derives).
#include "viewmodels/main/MainWindowViewModel.h"

#include <functional>

namespace kv {

// The window's size and state shape the layout, not the show: a change they make never makes it unsaved.
inline void KeepDirtyState(MainWindowViewModel& viewModel, const std::function<void()>& layoutChange)
{
    const bool dirty = viewModel.IsDirty();
    layoutChange();
    if (!dirty) viewModel.SetIsDirty(false);
}

} // namespace kv
