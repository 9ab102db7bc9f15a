// The other process at the end of a pipe in the pipe tests.
// Usage: PipePeer <mode> <arguments...>, modes:
//   split NAME      connects, writes "0123" and "456789" apart, echoes 10 bytes, waits for the close
//   hold NAME       connects and waits for the server to close
//   quit NAME       connects and ends at once
//   none MS CODE    never connects: sleeps MS milliseconds and ends with CODE
//   asuser UID NAME drops to UID and tries to connect: 0 refused, 1 connected, 2 no drop
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "veko/errors/CException.h"
#include "veko/win32/IPipeManager.h"

using namespace veko;

namespace {

P<IPipeClient> connectTo(const char* name) {
  P<IPipeClient> client = getPipeManager()->createClient(String::fromUTF8(name));
  if (!client->connect()) std::exit(10);
  return client;
}

void waitForClose(IPipeClient& client) {
  try {
    char byte;
    for (;;) client.readFully(&byte, 1);
  } catch (const std::exception&) {
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 20;
  const char* mode = argv[1];
  if (std::strcmp(mode, "split") == 0) {
    P<IPipeClient> client = connectTo(argv[2]);
    client->write("0123", 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client->write("456789", 6);
    char echo[10];
    client->readFully(echo, 10);
    client->write(echo, 10);
    waitForClose(*client);
    return 0;
  }
  if (std::strcmp(mode, "hold") == 0) {
    waitForClose(*connectTo(argv[2]));
    return 0;
  }
  if (std::strcmp(mode, "quit") == 0) {
    connectTo(argv[2]);
    return 0;
  }
  if (std::strcmp(mode, "none") == 0 && argc >= 4) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return std::atoi(argv[3]);
  }
  if (std::strcmp(mode, "asuser") == 0 && argc >= 4) {
    auto uid = static_cast<uid_t>(std::atoi(argv[2]));
    if (::setgid(uid) != 0 || ::setuid(uid) != 0) return 2;
    P<IPipeClient> client = getPipeManager()->createClient(String::fromUTF8(argv[3]));
    return client->connect() ? 1 : 0;
  }
  return 20;
}
