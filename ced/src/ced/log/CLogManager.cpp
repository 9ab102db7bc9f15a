#include "ced/log/CLogManager.h"

#include <cstdio>
#include <sstream>

#include "veko/errors/CException.h"
#include "veko/log/CTextFileLog.h"
#include "veko/log/ILogManager.h"
#include "veko/system/ISystem.h"
#include "veko/system/SMemoryStatus.h"
#include "veko/uri/IPathes.h"
#include "veko/values/CMersenneTwisterRandomNumberGenerator.h"
#include "veko/values/CVersion.h"
#include "veko/win32/CDiskIOStream.h"

namespace ced {

namespace {

constexpr int Attempts = 100;

std::string fileName(int attempt) {
  if (attempt == 0) return "log.txt";
  char name[32];
  std::snprintf(name, sizeof name, "log_%X.txt", veko::getRandomNumberGenerator()->nextUInt32());
  return name;
}

// Opens for appending; refusing writers to others is the advisory lock
// that sends a second running instance to another name.
veko::P<veko::win32::CDiskIOStream> openForAppend(const std::string& path) {
  auto stream = veko::makeP<veko::win32::CDiskIOStream>(veko::String::fromUTF8(path), veko::win32::ShareRead,
                                                        veko::win32::OpenAlways, veko::win32::AccessWrite, false);
  stream->seekFromEnd(0);
  return stream;
}

std::string mebibytes(uint64_t bytes) { return std::to_string(bytes / 1048576); }

} // namespace

CLogManager::CLogManager(const veko::String& productName, const veko::String& version,
                         const veko::String& logFolder) {
  std::string folder = logFolder.toStdString();
  if (folder.empty() || folder.back() != '/') folder += '/';
  veko::P<veko::win32::CDiskIOStream> stream;
  for (int attempt = 0; attempt < Attempts && !stream; ++attempt) {
    logPath = veko::String::fromUTF8(folder + fileName(attempt));
    try {
      stream = openForAppend(logPath.toStdString());
    } catch (const veko::CException&) {
      // Held by another instance or not writable: the next name.
    }
  }
  // The last name once more, so that its error reaches the caller.
  if (!stream) stream = openForAppend(logPath.toStdString());
  logFile = stream->getURI();
  auto fileLog = veko::makeP<veko::CTextFileLog>(veko::P<veko::IOutStream>(stream), true);
  fileLog->setLevel(veko::LogInfo);
  sink = fileLog;
  veko::getLogManager()->addLog(veko::String(), sink);

  // One message per line: the sink writes line breaks inside a message
  // as text, and every line of the block should read as a line.
  std::istringstream lines(buildSystemInformation(productName, version).toStdString());
  std::string line;
  const veko::String component = veko::String::fromUTF8("ced");
  while (std::getline(lines, line)) veko::getLogManager()->info(component, veko::String::fromUTF8(line));
}

CLogManager::~CLogManager() {
  // Gives the file (and its lock) back when the application ends.
  if (sink) veko::getLogManager()->removeLog(veko::String(), sink.get());
}

veko::String CLogManager::buildSystemInformation(const veko::String& productName, const veko::String& version) {
  veko::P<veko::ISystem> system = veko::getSystem();
  veko::SMemoryStatus memory;
  system->getMemoryStatus(memory);
  const veko::P<veko::COSVersionInfo> os = system->getOSVersion();
  std::string text = productName.toStdString() + " " + version.toStdString() + "\n\n";
  text += (os ? os->getName().toStdString() : std::string()) + "\n\n";
  text += "Available physical memory: " + mebibytes(memory.availablePhysical) + "  MB\n";
  text += "Total physical memory: " + mebibytes(memory.totalPhysical) + " MB\n";
  text += "\n";
  text += "Available virtual memory: " + mebibytes(memory.availableVirtual) + " MB\n";
  text += "Total virtual memory: " + mebibytes(memory.totalVirtual) + " MB\n";
  text += "\n";
  return veko::String::fromUTF8(text);
}

} // namespace ced
