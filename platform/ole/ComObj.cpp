// The process's automation servers: factories by ProgID, running instances,
// and the switch that makes them absent.
#include "ComObj.h"
#include "XmlDom.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Keeps the factories by ProgID and the running instances of the process in a single TRegistry
// behind one mutex. CreateOleObject looks up a factory and calls it, while GetActiveOleObject
// searches the instances that servers have announced. Instances are held by weak pointer, so
// announcing one does not keep it alive. Switching servers absent makes both lookups fail but
// leaves the registrations in place.
struct TRunning {
    std::string ProgId;
    std::weak_ptr<IDispatch> Object;
};

struct TRegistry {
    // The platform's own components are there from the start.
    TRegistry() { Factories["microsoft.xmldom"] = NewXmlDocument; }

    std::mutex Lock;
    std::map<std::string, TOleServerFactory> Factories;  // by lower-case ProgID
    std::vector<TRunning> Running;                       // oldest first
    bool AbsentHook = false;
};

TRegistry& Registry()
{
    // Built on first use, so a registration made during static initialisation elsewhere finds it
    // ready.
    static TRegistry registry;
    return registry;
}

std::string Key(const std::string& ProgId)
{
    // Registration and lookup both pass through here, so they agree on case and surrounding
    // blanks. The key set in TRegistry's constructor bypasses it and must be written in lower
    // case.
    return LowerCase(Trim(ProgId));
}

}  // namespace

void RegisterOleServer(const std::string& ProgId, TOleServerFactory Factory)
{
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    if (Factory)
        r.Factories[Key(ProgId)] = std::move(Factory);
    else
        r.Factories.erase(Key(ProgId));
}

void SetOleServersAbsent(bool Absent)
{
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    r.AbsentHook = Absent;
}

bool OleServersAbsent()
{
    TRegistry& r = Registry();
    {
        // Takes the lock itself and releases it on return. The mutex is not recursive, so callers
        // must ask before they lock.
        std::lock_guard<std::mutex> guard(r.Lock);
        if (r.AbsentHook) return true;
    }
    const char* env = std::getenv("WENDOLAX_NO_AUTOMATION");
    return env && *env && std::string(env) != "0";
}

Variant CreateOleObject(const std::string& ClassName)
{
    TOleServerFactory factory;
    if (!OleServersAbsent()) {
        TRegistry& r = Registry();
        std::lock_guard<std::mutex> guard(r.Lock);
        auto it = r.Factories.find(Key(ClassName));
        if (it != r.Factories.end()) factory = it->second;
    }
    if (!factory) throw EOleSysError("Invalid class string", CO_E_CLASSSTRING);
    // Called on a copy after the lock is released: a factory that registers its new instance would
    // otherwise deadlock.
    std::shared_ptr<IDispatch> object = factory();
    if (!object) throw EOleSysError("Invalid class string", CO_E_CLASSSTRING);
    return Variant(std::move(object));
}

Variant GetActiveOleObject(const std::string& ClassName)
{
    if (!OleServersAbsent()) {
        TRegistry& r = Registry();
        std::lock_guard<std::mutex> guard(r.Lock);
        const std::string key = Key(ClassName);
        // Searched from the newest end; an entry whose object is gone fails to lock, and the
        // search goes on to older ones.
        for (auto it = r.Running.rbegin(); it != r.Running.rend(); ++it)
            if (it->ProgId == key)
                if (std::shared_ptr<IDispatch> object = it->Object.lock()) return Variant(std::move(object));
    }
    throw EOleSysError("Operation unavailable", MK_E_UNAVAILABLE);
}

void RegisterActiveOleObject(const std::string& ProgId, const std::shared_ptr<IDispatch>& Object)
{
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    // Instances gone without revoking leave dead entries; drop them here.
    std::erase_if(r.Running, [](const TRunning& e) { return e.Object.expired(); });
    r.Running.push_back({Key(ProgId), Object});
}

void RevokeActiveOleObject(const IDispatch* Object)
{
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    std::erase_if(r.Running, [&](const TRunning& e) {
        std::shared_ptr<IDispatch> alive = e.Object.lock();
        // Dead entries are swept out along with the one revoked.
        return !alive || alive.get() == Object;
    });
}
