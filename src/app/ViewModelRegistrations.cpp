#include "app/ViewModelRegistrations.h"

#include "core/localisation/LocalizationService.h"
#include "core/sync/SyncService.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/SyncShowLink.h"

namespace kv {

void RegisterViewModels(ServiceContainer& services)
{
    if (!services.IsRegistered<ISettingsStore>()) services.AddSingleton<ISettingsStore, DatabaseSettingsStore>();
    if (!services.IsRegistered<IShowLink>())
        services.AddSingleton<IShowLink>([](ServiceContainer& c) {
            return std::make_shared<SyncShowLink>(c.GetRequiredService<ISyncService>());
        });

    services.AddTransient<MainWindowViewModel>([](ServiceContainer& c) {
        auto services = c.GetRequiredService<UiServices>();
        auto link = c.GetRequiredService<IShowLink>();
        auto* viewModel = new MainWindowViewModel(*services, *link);
        // The view model refers to the link; it stays as long as the view model does, even past the container.
        return std::shared_ptr<MainWindowViewModel>(viewModel, [link](MainWindowViewModel* vm) { delete vm; });
    });
    // LibraryManagerViewModel: transient, constructed with the open show's navigator and document.
}

std::shared_ptr<MainWindowViewModel> OpenMainViewModel(ServiceContainer& services,
                                                       const std::optional<QString>& projectPath)
{
    auto viewModel = services.GetRequiredService<MainWindowViewModel>();
    // A null path means none, so a given path, even an empty one (open nothing), must not be null.
    QString path;
    if (projectPath) path = projectPath->isNull() ? QStringLiteral("") : *projectPath;
    viewModel->Initialize(path);
    return viewModel;
}

} // namespace kv
