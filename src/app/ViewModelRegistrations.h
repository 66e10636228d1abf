#pragma once
// The view models the service container hands out, and how a fresh main view model is opened. This is the
// one place to change when the real main window and library manager view models arrive.
#include "app/PlaceholderMainViewModel.h"
#include "app/ServiceContainer.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace kv {

// The main view model type of an opened project (transient: one per opened project).
using MainViewModel = PlaceholderMainViewModel;

// Adds the transient view models: the main view model now; the library manager's once it exists.
void RegisterViewModels(ServiceContainer& services);

// Takes a new main view model from the container and runs its Initialize with the project path.
std::shared_ptr<QObject> OpenMainViewModel(ServiceContainer& services, const std::optional<QString>& projectPath);

} // namespace kv
