#pragma once

// Reference counting and interface lookup for the objects a module hands to a
// host, written once: an object derives from ComObject with every interface it
// answers, and queryInterface then answers each of them and each of their
// bases (FUnknown included) with the same object, adding a reference.

#include "platform/vst3/Vst3Base.h"

#include <atomic>
#include <type_traits>

namespace vst3 {

namespace detail {

// Walks from interface I down its base chain; Self is the implementing object.
template <class I, class Self> bool answerInterface(Self* self, const char* id, void** obj)
{
    I* face = static_cast<I*>(self);
    if (uidEqual(id, I::iid)) {
        *obj = face;
        return true;
    }
    if constexpr (!std::is_same_v<I, FUnknown>) {
        using B = typename I::Base;
        return answerInterface<B>(static_cast<B*>(face), id, obj);
    }
    return false;
}

} // namespace detail

template <class... Interfaces> class ComObject : public Interfaces... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    // Any thread. obj receives null when the object does not answer id.
    tresult queryInterface(const TUID id, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        *obj = nullptr;
        if (id == nullptr)
            return kInvalidArgument;
        if ((answerOne<Interfaces>(id, obj) || ...)) {
            addRef();
            return kResultOk;
        }
        return queryExtra(id, obj);
    }

    // Any thread.
    uint32 addRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

    // Any thread; the last release deletes the object.
    uint32 release() override
    {
        const uint32 left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

    // Lets a class answer further ids (a face held by a member, say); it
    // must add the reference itself when it answers.
    virtual tresult queryExtra(const TUID /*id*/, void** /*obj*/) { return kNoInterface; }

private:
    template <class I> bool answerOne(const char* id, void** obj) { return detail::answerInterface<I>(this, id, obj); }

    std::atomic<uint32> refs_{1};
};

// Owns one reference of an interface pointer.
template <class I> class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller already holds.
    static Ref adopt(I* p)
    {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own.
    static Ref share(I* p)
    {
        if (p)
            p->addRef();
        return adopt(p);
    }
    // Asks any object for interface I; empty when it does not answer.
    template <class From> static Ref query(From* from)
    {
        void* obj = nullptr;
        if (from == nullptr || from->queryInterface(I::iid.data(), &obj) != kResultOk)
            return {};
        return adopt(static_cast<I*>(obj));
    }
    Ref(const Ref& o)
        : p_(o.p_)
    {
        if (p_)
            p_->addRef();
    }
    Ref(Ref&& o) noexcept
        : p_(o.p_)
    {
        o.p_ = nullptr;
    }
    Ref& operator=(Ref o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ref()
    {
        if (p_)
            p_->release();
    }
    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Hands the reference to the caller.
    I* take()
    {
        I* p = p_;
        p_ = nullptr;
        return p;
    }

private:
    I* p_ = nullptr;
};

} // namespace vst3
