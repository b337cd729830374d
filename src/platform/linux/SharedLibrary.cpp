/*
 * Opens a shared library with dlopen, looks up its symbols and reports at most one failure per
 * object.
 */
#include "platform/linux/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace mm::platform::host {

SharedLibrary::SharedLibrary(const char* soname, const char* purpose) : soname_(soname), purpose_(purpose) {
    // RTLD_NOW resolves the library's own undefined symbols here, so a broken dependency fails at
    // opening instead of in a later call.
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) complain(::dlerror());
}

SharedLibrary::~SharedLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* SharedLibrary::find(const char* name) {
    if (!handle_) return nullptr;
    ::dlerror();
    void* symbol = ::dlsym(handle_, name);
    if (!symbol) complain(std::string(name) + " not found in " + soname_);
    return symbol;
}

void SharedLibrary::complain(const std::string& reason) {
    if (complained_) return;
    complained_ = true;
    std::fprintf(stderr, "mac-manager: %s could not be loaded (%s): %s\n", soname_, reason.c_str(), purpose_);
}

}  // namespace mm::platform::host
