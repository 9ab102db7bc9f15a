/*
 * Runs one slave process for a boxed plug-in from its start to the cleanup of its files. The
 * constructor makes the log and crash files. The first getClient() goes through createSlave(),
 * where the pipe is made first and onPipeCreated() then starts the child that connects to it.
 * client is set last, so a failed start leaves it null and the next getClient() tries again. The
 * destructor lets the slave go before it reads both files, then deletes them.
 */
#include "qmx2/remote/CSlaveHandler.h"

#include <string>
#include <utility>

#include "qmx2/common/CQMXError.h"
#include "qmx2/common/Latin1.h"
#include "qmx2/context/CBaseDirectories.h"
#include "qmx2/log/ILogManager.h"
#include "qmx2/remote/SlaveCalls.h"
#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/process/IProcessManager.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/sync/ISignal.h"
#include "veko/system/ISystem.h"
#include "veko/text/CStringFormat.h"
#include "veko/threads/IThread.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/IPipeManager.h"
#include "veko/win32/ProgramFolder.h"

namespace qmx2::common {

using veko::P;
using veko::String;

// A slave starting on a loaded machine may take tens of seconds; the wait
// ends at once if the child exits.
std::atomic<int32_t> CSlaveHandler::connectTimeoutMs{60000};
// createSlave() hands the value of that moment to the connection and the client it makes.
std::atomic<int32_t> CSlaveHandler::callTimeoutMs{60000};

namespace {

// Prefers the context's own temporary folder; without base directories, or when that folder is
// null or has an empty URI, the system's is used.
P<veko::IURI> tempFolderOf(IQMXContext* context) {
  if (P<CBaseDirectories> directories = context->getBaseDirectories()) {
    P<veko::IURI> folder = directories->getTempFolder();
    if (folder && !folder->toString().isEmpty()) return folder;
  }
  return veko::getSystem()->getTempFolder();
}

bool hasContent(const P<veko::IURI>& file) {
  return file && veko::getSystem()->fileExists(*file) && veko::getSystem()->getFileSize(*file) > 0;
}

P<veko::IURI> slaveProgramURI() {
  std::string folder = veko::win32::getProgramFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return veko::getPathes()->nativePathToURI(String::fromUTF8(folder + CSlaveHandler::SlaveProgram));
}

// Swallows whatever a step throws, so that one failed step of the destructor neither skips the
// later ones nor escapes from it.
template <class F>
void shielded(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

} // namespace

CSlaveHandler::CSlaveHandler(IQMXContext* c, const String& name, int32_t p, CThreadSafeList<veko::IURI>* list)
    : priority(p), context(c), uriList(list), pluginName(name) {
  // Checked before the files are made: when a constructor throws, the destructor that deletes them
  // does not run.
  if (!c) throw CQMXError(lit("CSlaveHandler: no context"));
  P<veko::IURI> folder = tempFolderOf(c);
  logFile = veko::getSystem()->createUniqueFile(*folder, lit("qmx2_slave_"), lit("_log"));
  crashLogFile = veko::getSystem()->createUniqueFile(*folder, lit("qmx2_slave_"), lit("_crashlog"));
}

CSlaveHandler::~CSlaveHandler() {
  shielded([&] {
    // After killSlave() process is null, so no quit goes to a slave that was ended by force.
    if (client && process) client->sendQuit();
  });
  shielded([&] {
    client = nullptr;
    process = nullptr;
  });
  shielded([&] { forwardSlaveLog(); });
  shielded([&] { checkForSlaveError(); });
  shielded([&] {
    if (logFile && veko::getSystem()->fileExists(*logFile)) veko::getSystem()->deleteFile(*logFile);
  });
  shielded([&] {
    if (crashLogFile && veko::getSystem()->fileExists(*crashLogFile)) veko::getSystem()->deleteFile(*crashLogFile);
  });
}

// The name holds the calling thread's id, so createSlave() and getArguments() must run on the same
// thread, or the slave is told another name than the server has. With process 4660, thread 22136
// and an address ending in 9abcdef0 it is qmx2_slave-00001234-00005678-9abcdef0.
String CSlaveHandler::getPipeName() {
  veko::CStringFormat f(lit("qmx2_slave-%08x-%08x-%08x"));
  f << static_cast<unsigned int>(veko::getSystem()->getCurrentProcessId())
    << static_cast<unsigned int>(veko::getThreadManager()->getCurrentThreadId())
    << static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this));
  return f.getResult();
}

// These values stand last on the command line, and fits() compares them one by one:
// onPipeCreated() relies on there being four, fits() on their order.
std::vector<String> CSlaveHandler::contextArguments() {
  P<ILogManager> log = context->getLogManager();
  return {
      String::fromInt(log ? log->getLogLevel() : 0),
      String::fromInt64(context->getOptionMask()),
      lit(context->getContextFlag2() ? "1" : "0"),
      lit(context->getContextFlag3() ? "1" : "0"),
  };
}

std::vector<String> CSlaveHandler::getArguments() {
  std::vector<String> args = {
      String::fromInt64(static_cast<int64_t>(veko::getSystem()->getCurrentProcessId())),
      getPipeName(),
      pluginName,
      logFile->toASCIIString(),
      crashLogFile->toASCIIString(),
  };
  for (String& value : contextArguments()) args.push_back(std::move(value));
  return args;
}

void CSlaveHandler::park(uint64_t token, SParked what) {
  parkedToken = token;
  parked = std::move(what);
}

// The exchange leaves an empty SParked behind, so the source and ring live on only in what the
// caller receives.
CSlaveHandler::SParked CSlaveHandler::unpark() {
  parkedToken = 0;
  return std::exchange(parked, SParked{});
}

veko::P<CSharedAudioRing> CSlaveHandler::takeIdleRing(int32_t bytes) {
  // Every block lent over it has gone with its source's slots.
  if (!ring || ring->getRefCount() != 1 || ring->getSize() != bytes) return nullptr;
  // Makes what former holders on other threads did to the ring visible here before its counts are
  // reset.
  std::atomic_thread_fence(std::memory_order_acquire);
  // Resets only this end's counts; the header is left for the slave to clear.
  ring->restart(false);
  return ring;
}

bool CSlaveHandler::isAlive() { return process && !process->hasExited() && isConnected(); }

// A handler whose slave never started does not fit, as it has no client. If the log level was 2 at
// the start and is 3 now, the slave no longer fits, because it still runs with the old value.
bool CSlaveHandler::fits(IQMXContext* c, const String& name, CThreadSafeList<veko::IURI>* list) {
  if (c != context.get() || list != uriList.get() || !name.equals(pluginName) || !client) return false;
  std::vector<String> now = contextArguments();
  if (now.size() != startedWith.size()) return false;
  for (size_t i = 0; i < now.size(); ++i)
    if (!now[i].equals(startedWith[i])) return false;
  return true;
}

bool CSlaveHandler::onPipeCreated() {
  P<veko::IURI> program = slaveProgramURI();
  P<veko::IURI> folder = veko::getSystem()->getCurrentFolder();
  std::vector<String> args = getArguments();
  // Of the nine arguments the last four are kept, past the process id, pipe name, plug-in name and
  // two file names, which differ between slaves or are compared separately.
  startedWith.assign(args.end() - 4, args.end());
  process = veko::getProcessManager()->createProcess(program.get(), args,
                                                     veko::PFrail<veko::IURI>(folder.get(), false),
                                                     veko::PFrail<veko::IBase>(), priority);
  return true;
}

void CSlaveHandler::createSlave() {
  const String lost = lit("CQMXPluginBoxed::createSlave: Client connection disappeared after connecting.");
  pipeServer = veko::getPipeManager()->createServer(getPipeName());
  // Waits only for the started child, and no longer than it lives.
  connection = pipeServer->acceptOne(this, connectTimeoutMs);
  // A slave that fails before it serves is ended, never left behind.
  auto abandon = [this] {
    connection = nullptr;
    killSlave();
  };
  // The process ids must match, so another process that reached the pipe by its name is turned
  // away.
  if (!connection || !process || connection->getPeerProcessId() != process->getProcessId()) {
    abandon();
    throw CQMXError(lost);
  }
  // A slave that hangs up at once leaves a connection without streams.
  P<veko::IInStream> in = connection->getInStream();
  P<veko::IOutStream> out = connection->getOutStream();
  if (!in || !out) {
    abandon();
    throw CQMXError(lost);
  }
  // Writes are bounded too: a stopped slave stops reading, and a call that
  // fills the pipe would otherwise wait for it for ever.
  connection->setIoTimeout(callTimeoutMs.load());
  P<veko::IMemoryManager> memory = context->getMemoryManager();
  P<CQMXPluginClient> made =
      veko::makeP<CQMXPluginClient>(in.get(), out.get(), memory.get(), process.get(), callTimeoutMs.load());
  if (P<ILogManager> log = context->getLogManager()) {
    String text;
    try {
      text = made->getLog();
    } catch (...) {
      // Its first call failed: stopped, or waiting in a call, it would
      // outlive its handler.
      abandon();
      throw;
    }
    if (!text.isEmpty()) log->logXmlText(log->getLogLevel(), text);
    uint32_t now = tickCount();
    // A tick count of 0 is stored as 1, because 0 is what the field holds before the first fetch.
    logFetchedAt = now == 0 ? 1 : now;
  }
  client = made;
}

// An existing client is returned even if its slave has died or was killed; isAlive() tells the
// difference.
P<IQMXPlugin> CSlaveHandler::getClient() {
  if (!client) createSlave();
  return P<IQMXPlugin>(static_cast<IQMXPluginRemote*>(client.get()));
}

bool CSlaveHandler::isConnected() { return connection && connection->isConnected(); }

void CSlaveHandler::killSlave() {
  if (!process) return;
  // The member is cleared before terminate(), so even if that throws, the handler no longer counts
  // the process as its own.
  P<veko::IProcess> ending = process;
  process = nullptr;
  ending->terminate(10);
}

void CSlaveHandler::forwardSlaveLog() {
  if (!hasContent(logFile)) return;
  veko::CTextFileReader reader(*logFile, 0);
  P<ILogManager> log = context->getLogManager();
  while (reader.hasMoreLines()) {
    String line = reader.readLine();
    if (log) {
      log->logText(2, line);
    } else {
      veko::getLogManager()->info(lit("qmx2_slv: "), line);
    }
  }
}

// Adds each non-empty line of the crash file to the list as a URI. Without a list the file is not
// read.
void CSlaveHandler::checkForSlaveError() {
  if (!uriList || !hasContent(crashLogFile)) return;
  for (int32_t failures = 0;;) {
    try {
      veko::CTextFileReader reader(*crashLogFile, 2);
      while (reader.hasMoreLines()) {
        String line = reader.readLine();
        if (!line.isEmpty()) uriList->add(veko::CURI::create(line).get());
      }
      return;
    } catch (const veko::CException&) {
      // The eleventh failure throws, after ten waits of 500 between attempts; in the destructor,
      // shielded() swallows that error.
      if (++failures >= 11)
        throw CQMXError(lit("CQMXPluginBoxed::checkForSlaveError: crash in slave, but errorfile could not be opened!") +
                        crashLogFile->toString());
      veko::createSignal()->wait(500);
    }
  }
}

} // namespace qmx2::common
