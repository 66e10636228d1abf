#pragma once
// The host/standby link as the show model uses it: only the host of an enabled link sends.
#include <string>

namespace kv {

class IShowLink {
public:
    virtual ~IShowLink() = default;
    virtual bool IsEnabled() const = 0;
    virtual bool IsHost() const = 0;
    // Queues one line (without its line end); never waits for the network.
    virtual void SendMessageAsync(const std::string& message) = 0;
};

class DisabledShowLink final : public IShowLink {
public:
    bool IsEnabled() const override { return false; }
    bool IsHost() const override { return false; }
    void SendMessageAsync(const std::string&) override {}
};

} // namespace kv
