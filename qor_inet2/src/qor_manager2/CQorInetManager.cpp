/*
 * Starts the internet library from the host's settings and turns its numeric answers into
 * booleans. The constructor obtains the handle that the other methods pass on; once shutdown has
 * cleared it, they do nothing or return false.
 */
#include "qor_manager2/CQorInetManager.h"

#include "qor_inet2/qinet.h"
#include "veko/errors/CException.h"

namespace qor_manager2 {

namespace {

// Anything but 1 and 7 counts as success, so 2 and -1 pass too.
bool succeeded(int32_t answer) { return answer != 1 && answer != 7; }

// The texts stay alive in the copies for the length of the call.
const char16_t* wide(const veko::String& text, veko::String& keep) {
  // A null string is replaced by an empty one first, so the library gets a text of no length
  // instead of a null pointer.
  keep = (text.isNull() ? veko::String::emptyUTF8() : text).toTerminatedWChar();
  return keep.wideData();
}

} // namespace

CQorInetManager::CQorInetManager(const SQorInetSettings& s) {
  veko::String keep[6];
  qinet_Settings settings{wide(s.productName, keep[0]), wide(s.productVersion, keep[1]), wide(s.language, keep[2]),
                          wide(s.baseFolder, keep[3]),  wide(s.dataFolder, keep[4]),     wide(s.extra, keep[5]),
                          s.flag ? 1 : 0};
  library = qinet_Init(&settings);
  if (!library) throw veko::CError(veko::String::fromLatin1("The internet library could not be started."));
}

CQorInetManager::~CQorInetManager() {
  // A wrapper released without its shut-down still frees the library.
  shutdown(0);
}

bool CQorInetManager::updateMessages() {
  return library && succeeded(qinet_UpdateMessages(library, mainWindow));
}

void CQorInetManager::addProblemReportFile(const veko::String& nativePath) {
  if (!library) return;
  veko::String keep;
  qinet_ProblemReportAddFile(library, wide(nativePath, keep));
}

bool CQorInetManager::sendCrashReport() { return library && succeeded(qinet_CrashReportSend(library)); }

void CQorInetManager::shutdown(int32_t value) {
  if (!library) return;
  qinet_Library* last = library;
  // The handle is cleared before the library call, so a second shutdown, or the one in the
  // destructor, finds null and cannot free the library twice.
  library = nullptr;
  qinet_Shutdown(last, value);
}

} // namespace qor_manager2
