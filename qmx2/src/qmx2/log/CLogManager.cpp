/*
 * Keeps a bounded log in memory as a TinyXML tree and hands it out as text. Exceptions become
 * text, text becomes an element, and these, like XML text that parses, end in logXml, the one
 * place that adds entries. The lock guards the tree together with its entry count; an entry is
 * fully built before the lock is taken.
 */
#include "qmx2/log/CLogManager.h"

#include <string>
#include <tinyxml.h>

#include "veko/errors/CException.h"
#include "veko/sync/IMutex.h"
#include "veko/text/CStringFormat.h"
#include "veko/time/ITimeManager.h"

namespace qmx2::common {

namespace {

std::string printed(const TiXmlNode& node) {
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  printer.SetLineBreak("\n");
  node.Accept(&printer);
  return printer.Str();
}

std::string currentLocalTimeText() {
  veko::P<veko::ITimeManager> time = veko::getTimeManager();
  return time->formatDateTime(time->utcToLocal(time->getCurrentTime())).toStdString();
}

} // namespace

veko::P<ILogManager> createLogManager(const veko::String& rootName) { return veko::makeP<CLogManager>(rootName); }

CLogManager::CLogManager(const veko::String& rootName)
    : root(std::make_unique<TiXmlElement>(rootName.toStdString())), lock(veko::createMutex()) {}

CLogManager::~CLogManager() = default;

const char* CLogManager::levelWord(int32_t level) {
  switch (level) {
    case FrameworkLogError: return "error";
    case FrameworkLogWarning: return "warning";
    case FrameworkLogInfo: return "info";
    case FrameworkLogDebug: return "debug";
    default: return "unknown";
  }
}

void CLogManager::logXml(int32_t level, const TiXmlElement* element) {
  // A lower number is more severe: at the default level 2, errors (0) pass and debug entries (3)
  // are dropped.
  if (level > logLevel || !element) return;
  // Printed and parsed again, so the entry is the element's text form and
  // shares nothing with the caller's tree.
  TiXmlDocument document;
  document.Parse(printed(*element).c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* copy = document.RootElement();
  if (!copy) return;
  TiXmlElement entry("logentry");
  entry.SetAttribute("level", levelWord(level));
  entry.SetAttribute("time", currentLocalTimeText());
  entry.InsertEndChild(*copy);
  veko::CMutexLock guard(lock);
  // InsertEndChild stores a clone, so the local entry may go out of scope afterwards.
  root->InsertEndChild(entry);
  ++entryCount;
  // entryCount mirrors the number of root's children, which saves counting them; the 10001st entry
  // pushes out the first child, the oldest.
  while (entryCount > MaxEntries) {
    TiXmlNode* oldest = root->FirstChild();
    if (!oldest) break;
    root->RemoveChild(oldest);
    --entryCount;
  }
}

void CLogManager::logText(int32_t level, const veko::String& text) {
  if (level > logLevel) return;
  TiXmlElement element("textlog");
  TiXmlText content(text.toStdString());
  // As CDATA, text such as "a < b" is printed as it stands instead of being escaped.
  content.SetCDATA(true);
  element.InsertEndChild(content);
  logXml(level, &element);
}

void CLogManager::logException(int32_t level, const veko::CException& exception) {
  veko::CStringFormat f(veko::String::fromLatin1("Exception: Type='%s' Message='%s'"));
  f << exception.getType() << exception.getMessage();
  logText(level, f.getResult());
}

void CLogManager::logXmlText(int32_t level, const veko::String& xml) {
  if (level > logLevel) return;
  try {
    TiXmlDocument document;
    document.Parse(xml.toStdString().c_str(), nullptr, TIXML_ENCODING_UTF8);
    // A failed parse can leave a partial tree with a root element, so the error flag decides
    // before the root is asked for.
    const TiXmlElement* element = document.Error() ? nullptr : document.RootElement();
    if (element) {
      logXml(level, element);
      return;
    }
  } catch (...) {
    // Logging never fails its caller: the text goes in as plain text.
  }
  // Reached after a parse error, for input without a root element, or after an exception above.
  logText(level, xml);
}

veko::String CLogManager::getXml() {
  veko::CMutexLock guard(lock);
  // Without this test an empty log would come out as a bare root element.
  if (!root->FirstChild()) return veko::String::fromLatin1("");
  return veko::String::fromUTF8(printed(*root));
}

void CLogManager::clear() {
  veko::CMutexLock guard(lock);
  // Only the children go and the root stays for later entries. The count must be reset with them,
  // or logXml would start dropping entries too early.
  root->Clear();
  entryCount = 0;
}

} // namespace qmx2::common
