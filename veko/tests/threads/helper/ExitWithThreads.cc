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
#include <cstdio>
#include <cstdlib>
#include <string>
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

// Threads before the library started any.
int threadsAtStart = 1;

// Registered before any thread of the library starts, so it runs after the
// library's own exit step: by then only the threads from the start are left.
void checkThreadsEnded() {
  if (threadCount() == threadsAtStart) return;
  // Names what still runs, for whoever reads the failure.
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (dirent* entry = ::readdir(tasks)) {
      if (entry->d_name[0] == '.') continue;
      std::string comm = std::string("/proc/self/task/") + entry->d_name + "/comm";
      if (FILE* f = std::fopen(comm.c_str(), "r")) {
        char name[64] = {};
        if (std::fgets(name, sizeof name, f)) std::fprintf(stderr, "still running: %s", name);
        std::fclose(f);
      }
    }
    ::closedir(tasks);
  }
  std::_Exit(3);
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
  // A sanitizer may start a thread of its own with the first thread; that
  // one belongs to the start.
  std::thread([] {}).join();
  threadsAtStart = threadCount();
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
  if (threadCount() < threadsAtStart + 4) return 13;
  return 0;
}
