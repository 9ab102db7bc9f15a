// The program that the registry tests start; it reaches the registry
// through the value-store registry as any process of the system would.
// Usage: RegistryPeer <mode> <registry URI> <arguments...>, modes:
//   set NAME VALUE           writes the text value
//   many PREFIX COUNT        writes the texts PREFIX0 .. PREFIX<COUNT-1>,
//                            each under its own name, one change at a time
//   get NAME FILE            writes the text value to FILE ("<missing>" when absent)
// Ends with 0, or 1 with the error on stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "veko/stores/IValueStoreManager.h"
#include "veko/stores/IValueStore.h"
#include "veko/uri/CURI.h"

using namespace veko;

int main(int argc, char** argv) {
  if (argc < 5) return 20;
  try {
    CURI uri(String::fromUTF8(argv[2]));
    std::string mode = argv[1];
    if (mode == "set") {
      openValueStore(uri, ValueStoreRead | ValueStoreWrite)->setString(String::fromUTF8(argv[3]), String::fromUTF8(argv[4]));
    } else if (mode == "many") {
      P<IValueStore> store = openValueStore(uri, ValueStoreRead | ValueStoreWrite);
      int count = std::atoi(argv[4]);
      for (int i = 0; i < count; ++i) {
        std::string name = std::string(argv[3]) + std::to_string(i);
        store->setString(String::fromUTF8(name), String::fromUTF8(name));
      }
    } else if (mode == "get") {
      bool found = false;
      String value = openValueStore(uri, ValueStoreRead)->getString(String::fromUTF8(argv[3]), String(), &found);
      std::ofstream(argv[4], std::ios::binary) << (found ? value.toStdString() : std::string("<missing>"));
    } else {
      return 20;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
