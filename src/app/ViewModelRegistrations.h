#pragma once
// The view models the service container hands out, and how a fresh main view model is opened.
#include "app/ServiceContainer.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QString>
#include <memory>
#include <optional>

namespace kv {

// Adds the services the view models are built on (settings store, show link over the host/standby
// link) unless registered already, and the transient view models: a new MainWindowViewModel per
// resolution. The library manager's view model joins here once it exists.
void RegisterViewModels(ServiceContainer& services);

// Takes a new main view model from the container and runs its Initialize with the project path
// (none: the last opened project).
std::shared_ptr<MainWindowViewModel> OpenMainViewModel(ServiceContainer& services,
                                                       const std::optional<QString>& projectPath);

} // namespace kv
