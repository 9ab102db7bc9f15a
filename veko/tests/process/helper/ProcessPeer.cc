// The program that the process tests start.
// Usage: ProcessPeer <mode> <arguments...>, modes:
//   exit CODE          ends with CODE
//   sleep MS           sleeps MS milliseconds, ends with 0
//   args FILE ARG...   writes each ARG to FILE, each followed by a zero byte
//   cwd FILE           writes the current folder to FILE
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 20;
  const char* mode = argv[1];
  if (std::strcmp(mode, "exit") == 0) return std::atoi(argv[2]);
  if (std::strcmp(mode, "sleep") == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (std::strcmp(mode, "args") == 0) {
    std::ofstream out(argv[2], std::ios::binary);
    for (int i = 3; i < argc; ++i) out << argv[i] << '\0';
    return 0;
  }
  if (std::strcmp(mode, "cwd") == 0) {
    char folder[4096];
    if (!::getcwd(folder, sizeof folder)) return 21;
    std::ofstream(argv[2], std::ios::binary) << folder;
    return 0;
  }
  return 20;
}
