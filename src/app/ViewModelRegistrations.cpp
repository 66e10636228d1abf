#include "app/ViewModelRegistrations.h"

#include "viewmodels/themes/ThemeService.h"

namespace kv {

void RegisterViewModels(ServiceContainer& services)
{
    services.AddTransient<MainViewModel>([](ServiceContainer& c) {
        return std::make_shared<MainViewModel>(*c.GetRequiredService<IThemeService>());
    });
    // LibraryManagerViewModel: transient, constructed with the open show's main view model.
}

std::shared_ptr<QObject> OpenMainViewModel(ServiceContainer& services, const std::optional<QString>& projectPath)
{
    auto viewModel = services.GetRequiredService<MainViewModel>();
    viewModel->Initialize(projectPath);
    return viewModel;
}

} // namespace kv
