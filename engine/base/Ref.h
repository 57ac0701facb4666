// Intrusive reference counting: Ref, the owning smart pointer RefPtr and the autorelease pool.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Base of every engine object that can be shared. A new Ref starts with one reference owned
// by its creator; release() deletes the object when the count reaches zero.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    // Hands the creator's reference to the current autorelease pool, which releases it when
    // the frame ends (or the pool is cleared). Answers this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned refs_ = 1;
};

// Holds one reference to a Ref for any owner that is not the node tree.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// Releases the objects handed to it when cleared; the Director clears it at the end of each
// frame. One pool for the whole engine (everything runs on the main-loop thread).
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void addObject(Ref* object);
    // Releases every object added so far (objects added while clearing wait for the next clear).
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// The create() idiom: allocate, run the creation step, autorelease; null when init() fails
// (the object is deleted then). T needs an accessible default constructor and bool init().
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
