// The vtables of abstract classes point at __cxa_pure_virtual in their
// pure slots. Defined here, hidden, those thousands of slots become relative
// relocations the loader applies in bulk instead of symbol look-ups in
// libstdc++ each time the library loads. It does what libstdc++'s does.
#include <unistd.h>

#include <exception>

extern "C" __attribute__((visibility("hidden"))) void __cxa_pure_virtual() {
  static const char message[] = "pure virtual method called\n";
  [[maybe_unused]] ssize_t n = ::write(2, message, sizeof message - 1);
  std::terminate();
}
