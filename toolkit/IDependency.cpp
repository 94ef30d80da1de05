#include "IDependency.h"

#include <algorithm>

void IDependency::addDependent(CBaseObject* object) {
    if (object != nullptr && std::find(dependents.begin(), dependents.end(), object) == dependents.end())
        dependents.push_back(object);
}

void IDependency::removeDependent(CBaseObject* object) {
    std::erase(dependents, object);
}

void IDependency::changed(IdStringPtr message) {
    auto* sender = dynamic_cast<CBaseObject*>(this);
    const std::vector<CBaseObject*> snapshot = dependents;
    for (CBaseObject* dependent : snapshot) {
        if (std::find(dependents.begin(), dependents.end(), dependent) != dependents.end())
            dependent->notify(sender, message);
    }
}
