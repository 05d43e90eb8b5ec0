// KTZResource.h
// Resources: the handles through which components hold assets. The resource manager owns every
// resource; a TResource<T> owns the one T inside it. Pointers to a resource stay valid for the
// program's life, across reloads; only the object inside changes (and may be absent: a lazily
// registered file or a placeholder for a key that names no file).
#pragma once

#include <memory>
#include <string>

#include "Core/KTZBase.h"
#include "Resources/KTZFilePath.h"

namespace KTZ {

class IResource : public IBase {
public:
    KTZ_RTTI(IResource, IBase)

    // Stores `object`; with `deleteOld` the previous object is destroyed first.
    virtual void SetRaw(IBase* object, bool deleteOld) = 0;
    virtual IBase* GetRaw() const = 0;
    // The type name of the object kind this resource holds ("Texture").
    virtual std::string GetRawTypeName() const = 0;

    // Where the resource was read from; all empty for a placeholder.
    FilePath path;
};

template <class T>
class TResource : public IResource {
public:
    // The class-name rule applied to "TResource<Model>" gives "Model>".
    static std::string StaticTypeName() { return TypeName<T>() + ">"; }
    static const Rtti* TypeOf() {
        static const Rtti* record = RegisterType(StaticTypeName().c_str(), "IResource");
        return record;
    }
    const Rtti* GetType() const override { return TypeOf(); }

    TResource() = default;

    void SetRaw(IBase* object, bool deleteOld) override {
        T* typed = dynamic_cast<T*>(object);
        if (object && !typed) delete object; // never hold an object of the wrong kind
        if (raw_.get() == typed) return;
        if (!deleteOld) (void)raw_.release(); // its new owner took it already
        raw_.reset(typed);
    }
    IBase* GetRaw() const override { return raw_.get(); }
    std::string GetRawTypeName() const override { return TypeName<T>(); }

    // The object, or null while the resource is empty.
    T* Get() const { return raw_.get(); }

private:
    std::unique_ptr<T> raw_;
};

} // namespace KTZ
