#include "core/platform/keys.h"

#include <dlfcn.h>

#include <cstdlib>

namespace varnolith {
namespace {

// The X libraries are opened when a key is sent, not linked: the converter
// builds and runs where there is no X at all.
struct XFunctions {
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  using Flush = int (*)(void*);
  using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
  using FakeKeyEvent = int (*)(void*, unsigned int, int, unsigned long);

  OpenDisplay openDisplay = nullptr;
  CloseDisplay closeDisplay = nullptr;
  Flush flush = nullptr;
  KeysymToKeycode keysymToKeycode = nullptr;
  FakeKeyEvent fakeKeyEvent = nullptr;
};

constexpr unsigned long kReturnKeysym = 0xff0d;

template <typename Function>
Function Symbol(void* library, const char* name) {
  return reinterpret_cast<Function>(::dlsym(library, name));
}

// Loaded once and kept for the run; nothing when a library is missing.
const XFunctions* LoadX() {
  static const XFunctions* loaded = []() -> const XFunctions* {
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return nullptr;
    void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (xtst == nullptr) return nullptr;
    static XFunctions functions{Symbol<XFunctions::OpenDisplay>(x11, "XOpenDisplay"),
                                Symbol<XFunctions::CloseDisplay>(x11, "XCloseDisplay"),
                                Symbol<XFunctions::Flush>(x11, "XFlush"),
                                Symbol<XFunctions::KeysymToKeycode>(x11, "XKeysymToKeycode"),
                                Symbol<XFunctions::FakeKeyEvent>(xtst, "XTestFakeKeyEvent")};
    if (functions.openDisplay == nullptr || functions.closeDisplay == nullptr ||
        functions.flush == nullptr || functions.keysymToKeycode == nullptr ||
        functions.fakeKeyEvent == nullptr) {
      return nullptr;
    }
    return &functions;
  }();
  return loaded;
}

}  // namespace

void PressEnterKey() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return;
  const XFunctions* x = LoadX();
  if (x == nullptr) return;
  void* connection = x->openDisplay(nullptr);
  if (connection == nullptr) return;
  if (const unsigned char key = x->keysymToKeycode(connection, kReturnKeysym); key != 0) {
    x->fakeKeyEvent(connection, key, 1, 0);
    x->fakeKeyEvent(connection, key, 0, 0);
    x->flush(connection);
  }
  x->closeDisplay(connection);
}

}  // namespace varnolith
