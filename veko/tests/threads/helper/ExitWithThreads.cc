// Starts the library's long-lived threads and returns from main without
// stopping them: a pipe server's accept thread, remote-call server threads
// on both ends of a connection, and the volume watcher of the file-system
// registry. The objects are kept where no destructor reaches them, so only
// the library can end their threads.
// Usage: ExitWithThreads NAME   (NAME: a pipe name nobody else uses)
// Exit codes: 0 clean; 3 a thread of the library still ran after the
// library's exit step; 10-13 setting up failed.
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "veko/files/IFileSystemManager.h"
#include "veko/rpc/CRemoteStreamClient.h"
#include "veko/win32/IPipeManager.h"

using namespace veko;

namespace {

class CQuietListener : public CObject, public virtual IFileSystemVolumeListener {
public:
  void onVolumeArrived(IFileSystem&, const IURI&) override {}
  void onVolumeRemoved(IFileSystem&, const IURI&) override {}
};

int threadCount() {
  int count = 0;
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (dirent* entry = ::readdir(tasks))
      if (entry->d_name[0] != '.') ++count;
    ::closedir(tasks);
  }
  return count;
}

// Registered before any thread of the library starts, so it runs after the
// library's own exit step: by then only this thread may be left.
void checkThreadsEnded() {
  if (threadCount() != 1) std::_Exit(3);
}

bool waitUntil(bool (*done)(IPipeServer&), IPipeServer& server) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done(server)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 10;
  std::atexit(&checkThreadsEnded);
  String name = String::fromUTF8(argv[1]);
  // Reachable to the end, never released.
  auto* kept = new std::vector<P<IBase>>();
  static std::vector<P<IBase>>* keptForEver = kept;
  (void)keptForEver;

  P<IPipeServer> server = getPipeManager()->createServer(name);
  server->setWaitTimeout(1);
  server->start();
  kept->push_back(server);
  P<IPipeClient> client = getPipeManager()->createClient(name);
  if (!client->connect()) return 11;
  kept->push_back(client);
  if (!waitUntil([](IPipeServer& s) { return s.getConnectionCount() > 0; }, *server)) return 12;
  P<IPipeClient> accepted = server->getConnection(0);

  P<CRemoteStreamClient> near = makeP<CRemoteStreamClient>(client->getInStream().get(), client->getOutStream().get());
  near->startServerThread(1);
  kept->push_back(near);
  P<CRemoteStreamClient> far =
      makeP<CRemoteStreamClient>(accepted->getInStream().get(), accepted->getOutStream().get());
  far->startServerThread(1);
  kept->push_back(far);

  P<IFileSystemManager> files = getFileSystemManager();
  files->addVolumeListenerOwned(makeP<CQuietListener>().get());
  if (threadCount() < 5) return 13;
  return 0;
}
