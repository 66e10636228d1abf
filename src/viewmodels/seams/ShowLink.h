#pragma once
// The host/standby link as the show model uses it: only the host of an enabled link sends.
#include <QObject>

#include <functional>
#include <string>

namespace kv {

class IShowLink {
public:
    using MessageHandler = std::function<void(const std::string& message)>;

    virtual ~IShowLink() = default;
    virtual bool IsEnabled() const = 0;
    virtual bool IsHost() const = 0;
    // Queues one line (without its line end); never waits for the network.
    virtual void SendMessageAsync(const std::string& message) = 0;

    // Hands the link the view model of the open show; the link only keeps the reference.
    virtual void Initialize(QObject* mainViewModel) = 0;
    // Starts the link as its settings say, keeping one that already runs with them; returns at once.
    virtual void Start() = 0;
    // Received lines arrive on a link thread. Returns an id for UnsubscribeMessageReceived; once
    // that returns, the handler is not called again.
    virtual int SubscribeMessageReceived(MessageHandler handler) = 0;
    virtual void UnsubscribeMessageReceived(int id) = 0;
};

class DisabledShowLink final : public IShowLink {
public:
    bool IsEnabled() const override { return false; }
    bool IsHost() const override { return false; }
    void SendMessageAsync(const std::string&) override {}
    void Initialize(QObject*) override {}
    void Start() override {}
    int SubscribeMessageReceived(MessageHandler) override { return 0; }
    void UnsubscribeMessageReceived(int) override {}
};

} // namespace kv
