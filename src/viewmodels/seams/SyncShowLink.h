#pragma once
// The show model's view of the host/standby link, served by the link service.
#include "core/sync/ISyncService.h"
#include "viewmodels/seams/ShowLink.h"

namespace kv {

class SyncShowLink final : public IShowLink {
public:
    explicit SyncShowLink(ISyncService& sync) : sync_(sync) {}

    bool IsEnabled() const override { return sync_.IsEnabled(); }
    bool IsHost() const override { return sync_.Role() == SyncRole::Host; }
    void SendMessageAsync(const std::string& message) override { sync_.SendMessageAsync(message); }
    // Hands the link the main view model (none for any other object).
    void Initialize(QObject* mainViewModel) override;
    void Start() override { sync_.Start(); }
    int SubscribeMessageReceived(MessageHandler handler) override
    {
        return sync_.MessageReceived().Subscribe(std::move(handler));
    }
    void UnsubscribeMessageReceived(int id) override { sync_.MessageReceived().Unsubscribe(id); }

private:
    ISyncService& sync_;
};

} // namespace kv
