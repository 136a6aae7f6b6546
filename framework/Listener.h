#pragma once
// Listener: one bus callback taking the untyped event argument. It is its target object plus
// its method, so a listener made afresh for the same method of the same object equals the one
// subscribed earlier (that is how subscriptions are removed).
//
// The member-function pointer is kept as raw bytes in an inline buffer next to a thunk that
// knows its real type, so making, copying and calling a listener never allocates; a
// std::function was rejected because it allocates for member calls and cannot be compared.
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/core/Arg.h"

namespace OrvGameBase {

class Listener {
public:
    using Function = void (*)(const engine::Arg&);

    // A null listener: subscribing it does nothing.
    Listener() = default;

    // A method of `target`. `methodName` must outlive the listener (a string literal; the
    // ORV_LISTENER macro passes one) and is only used for logs. A null target or method makes
    // a null listener.
    template <class Target, class Class>
    Listener(Target* target, void (Class::*method)(const engine::Arg&),
             const char* methodName = nullptr) {
        BindMember<Class>(target, method, methodName);
    }
    template <class Target, class Class>
    Listener(Target* target, void (Class::*method)(const engine::Arg&) const,
             const char* methodName = nullptr) {
        BindMember<const Class>(target, method, methodName);
    }

    // The same listener with the method fixed at compile time: the call goes straight to the
    // method instead of through a member-function pointer, which is what the macros below use.
    // It equals a listener made at run time for the same target and method.
    template <auto Method, class Target>
    static Listener Of(Target* target, const char* methodName = nullptr) {
        using Traits = MethodTraits<decltype(Method)>;
        using Class = typename Traits::Class;
        Listener l;
        l.BindMember<Class>(target, Method, methodName);
        if (!l.IsNull()) l.thunk_ = &CallFixed<Class, Method>;
        return l;
    }

    // A free or static function (no target).
    explicit Listener(Function function, const char* functionName = nullptr) {
        if (!function) return;
        Store(function);
        thunk_ = &CallFunction;
        isFunction_ = true;
        name_ = functionName;
    }

    bool IsNull() const { return thunk_ == nullptr; }
    explicit operator bool() const { return thunk_ != nullptr; }

    // Calls the method; calling a null listener does nothing.
    void Invoke(const engine::Arg& arg) const {
        if (thunk_) thunk_(*this, arg);
    }
    void operator()(const engine::Arg& arg) const { Invoke(arg); }

    // The object whose method is called (null for a free function).
    const void* Target() const { return target_; }
    // The method's name as given when the listener was made, or "" when none was.
    const char* MethodName() const { return name_ ? name_ : ""; }

    // Same target, same method. The name plays no part.
    friend bool operator==(const Listener& a, const Listener& b) {
        // The thunk is left out: a listener made with Of<> calls through another thunk than
        // one made at run time, yet it is the same target and method.
        return a.target_ == b.target_ && (a.thunk_ == nullptr) == (b.thunk_ == nullptr) &&
               a.isFunction_ == b.isFunction_ &&
               std::memcmp(a.method_, b.method_, kMethodBytes) == 0;
    }

private:
    // Two words hold any member-function pointer of the Itanium ABI (address and this-offset),
    // including those of classes with multiple or virtual bases.
    static constexpr size_t kMethodBytes = 2 * sizeof(void*);
    using Thunk = void (*)(const Listener&, const engine::Arg&);

    template <class Class, class Target, class Method>
    void BindMember(Target* target, Method method, const char* methodName) {
        static_assert(std::is_convertible_v<Target*, Class*>,
                      "the method must belong to the target's class or one of its bases");
        if (!target || !method) return;
        // Kept as a pointer to the class that declares the method, so that the same object
        // seen through a derived or a base pointer makes equal listeners.
        target_ = const_cast<void*>(static_cast<const void*>(static_cast<Class*>(target)));
        Store(method);
        thunk_ = &CallMember<Class, Method>;
        name_ = methodName;
    }

    template <class T>
    void Store(const T& value) {
        static_assert(sizeof(T) <= kMethodBytes, "callable does not fit the inline buffer");
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(method_, &value, sizeof(T));
    }

    template <class M>
    struct MethodTraits;
    template <class C>
    struct MethodTraits<void (C::*)(const engine::Arg&)> {
        using Class = C;
    };
    template <class C>
    struct MethodTraits<void (C::*)(const engine::Arg&) const> {
        using Class = const C;
    };

    template <class Class, auto Method>
    static void CallFixed(const Listener& self, const engine::Arg& arg) {
        (static_cast<Class*>(self.target_)->*Method)(arg);
    }

    template <class Class, class Method>
    static void CallMember(const Listener& self, const engine::Arg& arg) {
        Method method;
        std::memcpy(&method, self.method_, sizeof(Method));
        (static_cast<Class*>(self.target_)->*method)(arg);
    }
    static void CallFunction(const Listener& self, const engine::Arg& arg) {
        Function function;
        std::memcpy(&function, self.method_, sizeof(Function));
        function(arg);
    }

    void* target_ = nullptr;
    alignas(void*) unsigned char method_[kMethodBytes] = {};
    Thunk thunk_ = nullptr;
    const char* name_ = nullptr;
    bool isFunction_ = false;
};

namespace detail {
// "&MaskAnimator::NewCollectable" -> "NewCollectable": the text after the last ':' or '&'.
constexpr const char* UnqualifiedName(const char* text) {
    const char* start = text;
    for (const char* p = text; *p; ++p) {
        if (*p == ':' || *p == '&' || *p == ' ') start = p + 1;
    }
    return start;
}
}  // namespace detail

}  // namespace OrvGameBase

// A listener for a method of `this`, carrying the method's name for logs:
//     AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&MaskAnimator::NewCollectable));
#define ORV_LISTENER(method) \
    ::OrvGameBase::Listener::Of<method>(this, ::OrvGameBase::detail::UnqualifiedName(#method))
// A listener for a method of another object.
#define ORV_LISTENER_OF(target, method) \
    ::OrvGameBase::Listener::Of<method>(target, ::OrvGameBase::detail::UnqualifiedName(#method))
// A listener for a free or static function.
#define ORV_FUNCTION_LISTENER(function) \
    ::OrvGameBase::Listener(function, ::OrvGameBase::detail::UnqualifiedName(#function))
