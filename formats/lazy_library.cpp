/*
 * Opens a shared library and finds its functions by name, with null for either failure.
 */
#include "formats/lazy_library.h"

#include <dlfcn.h>

namespace formats {

LazyLibrary::LazyLibrary(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

void* LazyLibrary::symbol(const char* name) const {
  return handle_ ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace formats
