// The plug-in host: loads one plug-in library by name from the program
// folder, connects to the pipe of the process that started it and serves
// the plug-in (and the one source or writer made through it) until "Quit"
// or until the pipe goes. Arguments: parent pid, pipe name, plug-in name,
// log file URI, crash-log file URI, log level, option mask, two flags.
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "CQuitProc.h"
#include "CSlavePlugin.h"
#include "SlavePlatform.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/log/ILogManager.h"
#include "qmx2/plugin/CPluginModule.h"
#include "qmx2/remote/CQMXPluginServer.h"
#include "qmx2/remote/CRingMemoryManager.h"
#include "veko/errors/CException.h"
#include "veko/rpc/CRemoteStreamClient.h"
#include "veko/streams/CTextFileWriter.h"
#include "veko/text/CStringFormat.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/IPipeManager.h"
#include "veko/win32/ProgramFolder.h"

namespace {

using veko::P;
using veko::String;

enum ExitCode { ExitDone = 0, ExitUsage = 2, ExitParent = 3, ExitPlugin = 4, ExitConnect = 5, ExitPeer = 6 };

String lit(const char* text) { return String::fromLatin1(text); }

// Writes the slave's own lines to its log file, flushed at once so that a
// slave that dies leaves them behind.
class SlaveLog {
public:
  explicit SlaveLog(const String& uriText) {
    try {
      P<veko::IURI> uri = veko::CURI::create(uriText);
      writer = veko::makeP<veko::CTextFileWriter>(*uri, true);
    } catch (const veko::CException&) {
    }
  }
  void line(const String& text) {
    if (!writer) return;
    try {
      writer->write(text + "\n");
    } catch (const veko::CException&) {
    }
  }

private:
  P<veko::CTextFileWriter> writer;
};

// "<name>.so" in the program folder; null for a name that leaves it.
P<veko::IURI> pluginLibraryURI(const String& name) {
  veko::CStringFormat f(lit("%s.so"));
  f << name;
  P<veko::IURI> file = veko::CURI::create(f.getResult());
  std::string folder = veko::win32::getProgramFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  P<veko::IURI> base = veko::getPathes()->nativePathToURI(String::fromUTF8(folder));
  return veko::CURI::resolveConfined(*base, *file);
}

int64_t number(const char* text) { return std::strtoll(text, nullptr, 10); }

constexpr int64_t CallSpinUs = 200;

// Returns once bytes wait or after CallSpinUs; a pipe that went is left to
// the call that reads it.
void awaitNextCall(veko::IPipeClient* connection) {
  auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(CallSpinUs);
  try {
    while (connection->getAvailableBytes() == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::yield();
  } catch (const veko::CException&) {
  }
}

int run(int argc, char** argv) {
  if (argc != 10) return ExitUsage;
  int64_t parent = number(argv[1]);
  // Only the process that started us may drive us.
  if (parent <= 0 || qmx2::slave::getParentProcessId() != parent) return ExitParent;
  String pipeName = String::fromUTF8(argv[2]);
  String pluginName = String::fromUTF8(argv[3]);
  SlaveLog log(String::fromUTF8(argv[4]));
  {
    P<veko::IURI> crashLog = veko::CURI::create(String::fromUTF8(argv[5]));
    qmx2::slave::installCrashLog(veko::getPathes()->uriToNativePath(*crashLog, false).toStdString());
  }

  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  // Chunk blocks the plug-in asks for while reading ahead come from the ring.
  context->setMemoryManager(
      veko::makeP<qmx2::common::CRingMemoryManager>(context->getMemoryManager().get()).get());
  int32_t level = static_cast<int32_t>(number(argv[6]));
  P<qmx2::common::ILogManager> frameworkLog = context->getLogManager();
  if (frameworkLog) frameworkLog->setLogLevel(level);
  context->setOptionMask(number(argv[7]));
  context->setContextFlag2(number(argv[8]) != 0);
  context->setContextFlag3(number(argv[9]) != 0);

  // The plug-in first: a slave that cannot serve never connects, and its
  // parent's wait ends when it exits.
  P<qmx2::common::IQMXPlugin> plugin;
  try {
    P<veko::IURI> library = pluginLibraryURI(pluginName);
    if (!library) throw veko::CException(lit("plugin name outside the program folder"), String());
    plugin = qmx2::common::createPluginModule(context.get(), *library);
  } catch (const veko::CException& e) {
    log.line(lit("could not load plugin ") + pluginName + ": " + e.getMessage());
    return ExitPlugin;
  }

  P<veko::IPipeClient> connection = veko::getPipeManager()->createClient(pipeName);
  if (!connection->connect()) {
    log.line(lit("could not connect to ") + pipeName);
    return ExitConnect;
  }
  // The server end must be our parent too.
  if (connection->getPeerProcessId() != parent) {
    log.line(lit("pipe served by another process"));
    return ExitPeer;
  }

  P<veko::CRemoteStreamClient> endPoint =
      veko::makeP<veko::CRemoteStreamClient>(connection->getInStream().get(), connection->getOutStream().get());
  P<qmx2::slave::CSlavePlugin> served = veko::makeP<qmx2::slave::CSlavePlugin>(plugin.get());
  P<qmx2::common::CQMXPluginServer> server = veko::makeP<qmx2::common::CQMXPluginServer>(
      static_cast<qmx2::common::IQMXPlugin*>(served.get()), endPoint.get(), frameworkLog.get(),
      endPoint->getMemoryManager().get());
  qmx2::common::IQMXPluginRemote::serveOn(*endPoint, server.get());
  bool quit = false;
  endPoint->addProcedure(veko::makeP<qmx2::slave::CQuitProc>(&quit).get());

  while (!quit) {
    try {
      // The program's next call usually follows within microseconds: a
      // short spin spares both sides the cost of waking this thread.
      awaitNextCall(connection.get());
      // False: the call stream is out of step; nothing after it can be read.
      if (!endPoint->processNextCall()) break;
    } catch (const veko::CFinishedError&) {
      break;
    } catch (const veko::CAbortedError&) {
      break;
    } catch (const veko::CException& e) {
      // A one-way call failed; its caller learns nothing, the log does.
      log.line(lit("call failed: ") + e.getMessage());
      if (!connection->isConnected()) break;
    } catch (const std::exception& e) {
      log.line(lit("call failed: ") + String::fromUTF8(e.what()));
      if (!connection->isConnected()) break;
    }
  }
  // The served objects go before the plug-in library is unloaded.
  endPoint = nullptr;
  server = nullptr;
  served = nullptr;
  plugin = nullptr;
  return ExitDone;
}

} // namespace

int main(int argc, char** argv) {
  // Every source a kept slave serves allocates and frees the same large
  // blocks: handing them back to the system at each close costs a TLB
  // flush on every core, more than the open that follows.
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  try {
    return run(argc, argv);
  } catch (...) {
    return 1;
  }
}
