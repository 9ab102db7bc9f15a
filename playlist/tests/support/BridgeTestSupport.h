#pragma once

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

// Loading a C library the way a host does, and reading what it exports.
namespace playlist::test {

// Kept mapped after dlclose (RTLD_NODELETE): the base library's immortal
// statics (the log manager's and the mutex factory's) would otherwise show
// up as leaks once their pointers are unmapped.
class Library {
public:
  explicit Library(const char* path) : handle(::dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!handle) throw std::runtime_error(::dlerror());
  }
  ~Library() { ::dlclose(handle); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The export with the type of its declaration in the public header.
  template <class F>
  F* get(const char* name) const {
    void* symbol = ::dlsym(handle, name);
    if (!symbol) throw std::runtime_error(std::string("missing export ") + name);
    return reinterpret_cast<F*>(symbol);
  }
  void* raw() const { return handle; }

private:
  void* handle;
};

// The defined symbols of default visibility in the ELF file's dynamic
// symbol table: what any host can bind to.
inline std::set<std::string> exportedSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string file(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(file.data(), static_cast<std::streamsize>(file.size()));
  std::set<std::string> names;
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
  if (header->e_shoff + static_cast<size_t>(header->e_shnum) * sizeof(Elf64_Shdr) > file.size()) return names;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
    size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t k = 0; k < count; ++k) {
      const Elf64_Sym& s = symbols[k];
      int binding = ELF64_ST_BIND(s.st_info);
      if (s.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      if (ELF64_ST_VISIBILITY(s.st_other) != STV_DEFAULT) continue;
      names.insert(file.data() + strings.sh_offset + s.st_name);
    }
  }
  return names;
}

// Captures what the library writes to the debugger output (stderr while
// TRACKWRIGHT_DEBUG_OUTPUT is set).
class DebugOutput {
public:
  DebugOutput() {
    ::setenv("TRACKWRIGHT_DEBUG_OUTPUT", "1", 1);
    ::testing::internal::CaptureStderr();
  }
  std::string take() {
    std::string text = ::testing::internal::GetCapturedStderr();
    ::unsetenv("TRACKWRIGHT_DEBUG_OUTPUT");
    taken = true;
    return text;
  }
  ~DebugOutput() {
    if (!taken) take();
  }

private:
  bool taken = false;
};

inline std::u16string w(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int n;
    if (c < 0x80) { cp = c; n = 1; }
    else if (c < 0xE0) { cp = c & 0x1F; n = 2; }
    else if (c < 0xF0) { cp = c & 0x0F; n = 3; }
    else { cp = c & 0x07; n = 4; }
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<size_t>(n);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

inline std::string narrow(const char16_t* text) {
  std::string out;
  if (!text) return "<null>";
  for (; *text; ++text) {
    char32_t c = *text;
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
    else { out += static_cast<char>(0xE0 | (c >> 12)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
  }
  return out;
}

} // namespace playlist::test
