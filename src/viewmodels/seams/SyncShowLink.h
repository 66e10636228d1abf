#pragma once
// The show model's link over the host/standby link of the program. Received lines are handed on as
// the link raises them, on its own thread; the view model moves them to the UI thread itself.
#include "core/sync/ISyncService.h"
#include "viewmodels/seams/ShowLink.h"

#include <memory>

namespace kv {

class SyncShowLink final : public IShowLink {
public:
    // Keeps the link alive for as long as this adapter.
    explicit SyncShowLink(std::shared_ptr<ISyncService> sync);

    bool IsEnabled() const override;
    bool IsHost() const override;
    void SendMessageAsync(const std::string& message) override;
    void Initialize(QObject* mainViewModel) override;
    void Start() override;
    int SubscribeMessageReceived(MessageHandler handler) override;
    void UnsubscribeMessageReceived(int id) override;

    ISyncService& Sync() const { return *sync_; }

private:
    std::shared_ptr<ISyncService> sync_;
};

} // namespace kv
