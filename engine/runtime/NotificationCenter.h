// Named notifications: observers (target, name, handler) are called in order of adding when
// a name is posted. Adding or removing observers while posting is safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* sender)>;
    static NotificationCenter& getInstance();

    void addObserver(const void* target, const std::string& name, Handler handler);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);
    void postNotification(const std::string& name, Ref* sender = nullptr);
    std::size_t getObserverCount() const;
    void clear();

private:
    struct Observer {
        const void* target;
        std::string name;
        Handler handler;
        bool removed;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
};

}  // namespace engine
