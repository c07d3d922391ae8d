#pragma once
// A shared library loaded when the program first needs it rather than at
// start-up: the loader binds every symbol of some system libraries as soon
// as they are loaded, which costs each run of parvix-cli whether it uses
// them or not. Made as a function-local static, so the first use loads it
// once, from whichever thread comes first.

#include <string>

namespace formats {

class LazyLibrary {
 public:
  // SONAME: the name the library is installed under ("libz.so.1").
  // Never unloaded: a digest may still be in use while statics are destroyed.
  explicit LazyLibrary(const char* soname);
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The library's function NAME; nullptr when the library or the name is
  // missing.
  template <typename Function>
  Function* function(const char* name) const {
    return reinterpret_cast<Function*>(symbol(name));
  }

  bool loaded() const { return handle_ != nullptr; }

 private:
  void* symbol(const char* name) const;

  void* handle_ = nullptr;
};

}  // namespace formats
