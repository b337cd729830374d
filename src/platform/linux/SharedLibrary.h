#pragma once
// A system library opened when a service first needs it rather than when the program starts: the
// command line then loads only what its command uses. A library that cannot be opened, or lacks a
// function, is said once on standard error with the loader's reason; the service then answers as if
// its server were not there.
#include <string>

namespace mm::platform::host {

class SharedLibrary {
  public:
    // `soname` as the loader finds it ("libpulse.so.0"); `purpose` ends the message when it is missing.
    SharedLibrary(const char* soname, const char* purpose);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Fills `function` with the library's `name`; false (and said once) when the library or the function
    // is missing.
    template <class Function>
    bool bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(find(name));
        return function != nullptr;
    }

  private:
    void* find(const char* name);
    void complain(const std::string& reason);

    const char* soname_;
    const char* purpose_;
    void* handle_ = nullptr;
    bool complained_ = false;
};

}  // namespace mm::platform::host
