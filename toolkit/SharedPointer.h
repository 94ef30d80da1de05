#pragma once

#include <type_traits>
#include <utility>

// Holds one reference of a CBaseObject. Constructing from a raw pointer shares it (remember); adopt()
// takes over a reference the caller already owns, such as the one a factory hands out.
template <class T>
class SharedPointer {
public:
    SharedPointer() = default;
    SharedPointer(T* object) : pointer(object) {
        if (pointer != nullptr) pointer->remember();
    }
    SharedPointer(const SharedPointer& other) : SharedPointer(other.pointer) {}
    SharedPointer(SharedPointer&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SharedPointer(const SharedPointer<U>& other) : SharedPointer(other.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SharedPointer(SharedPointer<U>&& other) noexcept : pointer(other.release()) {}
    ~SharedPointer() { reset(); }

    SharedPointer& operator=(SharedPointer other) noexcept {
        std::swap(pointer, other.pointer);
        return *this;
    }

    static SharedPointer adopt(T* object) {
        SharedPointer result;
        result.pointer = object;
        return result;
    }

    void reset() {
        if (T* old = std::exchange(pointer, nullptr)) old->forget();
    }
    // Gives up the held reference without dropping it; the caller now owns it.
    T* release() { return std::exchange(pointer, nullptr); }

    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }
    operator T*() const { return pointer; }

private:
    T* pointer = nullptr;
};

// Wraps a freshly created object whose single reference the caller owns.
template <class T>
SharedPointer<T> owned(T* object) {
    return SharedPointer<T>::adopt(object);
}
