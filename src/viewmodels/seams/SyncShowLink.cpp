#include "viewmodels/seams/SyncShowLink.h"

#include "viewmodels/MainWindowViewModel.h"

namespace kv {

void SyncShowLink::Initialize(QObject* mainViewModel)
{
    sync_.Initialize(qobject_cast<MainWindowViewModel*>(mainViewModel));
}

} // namespace kv
