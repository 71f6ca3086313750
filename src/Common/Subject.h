#pragma once

#include <mutex>
#include <vector>

namespace kyr5 {

class TObject {
public:
    virtual ~TObject() = default;
};

class TObserver : public TObject {
public:
    // Called with the notifying subject (a TSubject or a TDualLink); an observer that
    // watches several kinds tells them apart with dynamic_cast.
    virtual void Notify(TObject* subject) = 0;
};

// The observer list behind TSubject and TDualLink. Not owning; duplicates allowed.
//
// Thread safety: a notification pass holds the list's (recursive) lock while it calls each
// observer, so once RemoveObserver returns on the main thread the removed observer is not
// being called and will not be called again; it may then be destroyed. An observer may add
// or remove observers of the same list from inside Notify. Observers must not block in
// Notify waiting for a thread that is adding or removing observers of the same list.
class TObserverList {
public:
    void AddObserver(TObserver* observer);
    void RemoveObserver(TObserver* observer);
    void NotifyObserver(TObserver* observer, TObject* subject);
    void NotifyAllObservers(TObject* subject);
    int ObserversCount() const;
    bool IsAnyObserverConnected() const;

private:
    mutable std::recursive_mutex FLock;
    std::vector<TObserver*> FObserversList;
};

// A data holder that others watch.
class TSubject : public TObject {
public:
    void AddObserver(TObserver* observer) { FObserversList.AddObserver(observer); }
    void RemoveObserver(TObserver* observer) { FObserversList.RemoveObserver(observer); }
    void NotifyObserver(TObserver* observer) { FObserversList.NotifyObserver(observer, this); }
    void NotifyAllObservers() { FObserversList.NotifyAllObservers(this); }
    int ObserversCount() const { return FObserversList.ObserversCount(); }
    bool IsAnyObserverConnected() const { return FObserversList.IsAnyObserverConnected(); }

private:
    TObserverList FObserversList;
};

// An observer that is watched in turn (a controller between device data and its view).
// It is not a TSubject; Notify stays abstract for each concrete dual link.
class TDualLink : public TObserver {
public:
    void AddObserver(TObserver* observer) { FObserversList.AddObserver(observer); }
    void RemoveObserver(TObserver* observer) { FObserversList.RemoveObserver(observer); }
    void NotifyObserver(TObserver* observer) { FObserversList.NotifyObserver(observer, this); }
    void NotifyAllObservers() { FObserversList.NotifyAllObservers(this); }
    int ObserversCount() const { return FObserversList.ObserversCount(); }
    bool IsAnyObserverConnected() const { return FObserversList.IsAnyObserverConnected(); }

private:
    TObserverList FObserversList;
};

} // namespace kyr5
