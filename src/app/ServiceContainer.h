#pragma once
// A small service container: singletons (an existing instance, or built on first resolution) and
// transients (a new object per resolution), keyed by the service type.
#include <functional>
#include <stdexcept>
#include <string>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace kv {

class ServiceContainer {
public:
    template <class T>
    using Factory = std::function<std::shared_ptr<T>(ServiceContainer&)>;

    // An object that outlives the container; it is handed out as it is and never deleted here.
    template <class T>
    void AddSingletonInstance(T& instance)
    {
        Registration r;
        r.IsSingleton = true;
        r.Instance = std::shared_ptr<void>(static_cast<void*>(&instance), [](void*) {});
        Add<T>(std::move(r));
    }

    template <class T>
    void AddSingleton(Factory<T> factory)
    {
        Registration r;
        r.IsSingleton = true;
        r.Create = Erase(std::move(factory));
        Add<T>(std::move(r));
    }

    // The implementation is built with its parameterless constructor.
    template <class T, class Implementation = T>
    void AddSingleton()
    {
        AddSingleton<T>([](ServiceContainer&) { return std::make_shared<Implementation>(); });
    }

    template <class T>
    void AddTransient(Factory<T> factory)
    {
        Registration r;
        r.Create = Erase(std::move(factory));
        Add<T>(std::move(r));
    }

    // The singleton, or a new transient object; null when the type is not registered.
    template <class T>
    std::shared_ptr<T> GetService()
    {
        auto it = registrations_.find(std::type_index(typeid(T)));
        if (it == registrations_.end()) return nullptr;
        Registration& r = it->second;
        if (!r.IsSingleton) return std::static_pointer_cast<T>(r.Create(*this));
        if (!r.Instance) r.Instance = r.Create(*this);
        return std::static_pointer_cast<T>(r.Instance);
    }

    // Like GetService, but a missing registration is a programming error.
    template <class T>
    std::shared_ptr<T> GetRequiredService()
    {
        auto service = GetService<T>();
        if (!service) throw std::logic_error(std::string("Service not registered: ") + typeid(T).name());
        return service;
    }

    template <class T>
    bool IsRegistered() const
    {
        return registrations_.count(std::type_index(typeid(T))) != 0;
    }

private:
    struct Registration {
        bool IsSingleton = false;
        std::function<std::shared_ptr<void>(ServiceContainer&)> Create;
        std::shared_ptr<void> Instance;
    };

    template <class T>
    static std::function<std::shared_ptr<void>(ServiceContainer&)> Erase(Factory<T> factory)
    {
        return [f = std::move(factory)](ServiceContainer& c) -> std::shared_ptr<void> { return f(c); };
    }

    template <class T>
    void Add(Registration r)
    {
        registrations_.insert_or_assign(std::type_index(typeid(T)), std::move(r));
    }

    std::unordered_map<std::type_index, Registration> registrations_;
};

} // namespace kv
