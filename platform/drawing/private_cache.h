// A cache that a service keeps in shared state although only the service's own file knows what it
// holds: the state sees a forward-declared type and a pointer. A copy of the state starts empty.
#pragma once

namespace korvane {

// T's own file defines `void destroy(T*)` beside T and is the only caller of get().
template <typename T>
class PrivateCache {
  public:
    PrivateCache() = default;
    PrivateCache(const PrivateCache&) {}
    PrivateCache& operator=(const PrivateCache&) {
        reset();
        return *this;
    }
    ~PrivateCache() { reset(); }

    // The cache, made empty on first use.
    T& get() {
        if (kept_ == nullptr) kept_ = new T();
        return *kept_;
    }

  private:
    void reset() {
        if (kept_ != nullptr) destroy(kept_);
        kept_ = nullptr;
    }

    T* kept_ = nullptr;
};

}  // namespace korvane
