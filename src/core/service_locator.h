#pragma once

#include <any>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

// Process-wide registry of controllers and services, keyed by type.
class ServiceLocator
{
public:
    template <typename T> static void put(std::shared_ptr<T> object)
    {
        map()[std::type_index(typeid(T))] = std::move(object);
    }

    template <typename T, typename... Args> static std::shared_ptr<T> putNew(Args &&...args)
    {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        put<T>(object);
        return object;
    }

    // The registered object, or null.
    template <typename T> static std::shared_ptr<T> find()
    {
        auto it = map().find(std::type_index(typeid(T)));
        if (it == map().end())
            return nullptr;
        return std::any_cast<std::shared_ptr<T>>(it->second);
    }

    // The registered object; throws when none is registered.
    template <typename T> static std::shared_ptr<T> get()
    {
        auto object = find<T>();
        if (!object)
            throw std::logic_error(std::string("ServiceLocator: nothing registered for ") +
                                   typeid(T).name());
        return object;
    }

    // The registered object, created with its default constructor on first use.
    template <typename T> static std::shared_ptr<T> getOrCreate()
    {
        auto object = find<T>();
        return object ? object : putNew<T>();
    }

    template <typename T> static bool has() { return map().count(std::type_index(typeid(T))) != 0; }

    template <typename T> static void remove() { map().erase(std::type_index(typeid(T))); }

    static void reset() { map().clear(); }

private:
    static std::unordered_map<std::type_index, std::any> &map();
};
