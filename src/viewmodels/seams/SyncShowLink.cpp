/*
 * Adapts the program's sync service to the show link interface by passing each call on to the
 * shared service object.
 */
#include "viewmodels/seams/SyncShowLink.h"

#include "viewmodels/main/MainWindowViewModel.h"

#include <utility>

namespace kv {

SyncShowLink::SyncShowLink(std::shared_ptr<ISyncService> sync) : sync_(std::move(sync)) {}

bool SyncShowLink::IsEnabled() const { return sync_->IsEnabled(); }

bool SyncShowLink::IsHost() const { return sync_->Role() == SyncRole::Host; }

void SyncShowLink::SendMessageAsync(const std::string& message) { sync_->SendMessageAsync(message); }

void SyncShowLink::Initialize(QObject* mainViewModel)
{
    // The cast yields null when the object is null or of another type, and that null is passed on.
    sync_->Initialize(qobject_cast<MainWindowViewModel*>(mainViewModel));
}

void SyncShowLink::Start() { sync_->EnsureStarted(); }

int SyncShowLink::SubscribeMessageReceived(MessageHandler handler)
{
    // The id comes from the service's own event and is valid only for unsubscribing there.
    return sync_->MessageReceived().Subscribe(std::move(handler));
}

void SyncShowLink::UnsubscribeMessageReceived(int id) { sync_->MessageReceived().Unsubscribe(id); }

} // namespace kv
