#pragma once

#include "CBaseObject.h"

#include <vector>

// Message passing between objects: dependents are told of a change through their notify(). The list
// holds no references; a dependent removes itself before it dies.
class IDependency {
public:
    virtual ~IDependency() = default;

    void addDependent(CBaseObject* object);
    void removeDependent(CBaseObject* object);
    // Calls notify(sender, message) on every dependent; dependents may remove themselves meanwhile.
    void changed(IdStringPtr message);

private:
    std::vector<CBaseObject*> dependents;
};
