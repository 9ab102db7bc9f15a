/*
 * Manages the process's application object and the services it owns: a reading and a writing media
 * context with their plug-in handlers, the autoplay controller, the internet manager and the cover
 * editor's handler. The constructor only finds folders; init builds the media side and deInit
 * releases it, so the same object can be started again. The internet manager comes separately from
 * setGuiSettings, and window messages and crash reports are skipped until it exists. Both plug-in
 * handlers share one list of crash files, which deInit filters by folder and reports before it
 * takes anything down.
 */
#include "trackwright/app/CApp.h"

#include <filesystem>

#include "CQuellrun2.h"
#include "filetag/CFileTagFactory.h"
#include "qmx2/context/CBaseDirectories.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/plugin/CPluginHandler.h"
#include "trackwright/app/CQMXLogManagerProxy.h"
#include "trackwright/app/Latin1.h"
#include "trackwright/beats/CAubioLog.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"
#include "veko/memory/CMemoryManager.h"
#include "veko/sync/IMutex.h"
#include "veko/system/ISystem.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/ProgramFolder.h"

namespace trackwright {

// The size must agree with the count init passes to makeContext. With fewer names than the size,
// the remaining entries would be null and still be handed to lit.
const char* const ReadPluginNames[9] = {"qmx2_flac", "qmx2_wmf", "qmx2_vorbis", "qmx2_wav", "qmx2_opus",
                                        "qmx2_ffmpeg", "qmx2_ape", "qmx2_dsgraph", "qmx2_dyra"};
// Not a subset of the reading list: qmx2_l3codec stands only here, while qmx2_dsgraph and
// qmx2_dyra are only read with.
const char* const WritePluginNames[8] = {"qmx2_opus", "qmx2_flac", "qmx2_l3codec", "qmx2_vorbis",
                                         "qmx2_wav", "qmx2_wmf", "qmx2_ffmpeg", "qmx2_ape"};

namespace {

veko::P<CApp>& createApp(veko::P<CApp>& target) {
  target = veko::P<CApp>(new CApp, veko::adoptRef);
  return target;
}

// Its address is the key under which getInstance finds the singleton.
veko::SingletonKeySlot appKey;

// Sets options and plug-in names before init creates a plug-in handler from the context. Gives
// null when the context cannot be created, which init turns into result 1.
veko::P<qmx2::common::IQMXContext> makeContext(int64_t flags, const char* const* names, size_t count) {
  veko::P<qmx2::common::IQMXContext> context(qmx2::audio::createContextAudio());
  if (!context) return nullptr;
  context->setLogManager(veko::makeP<CQMXLogManagerProxy>().get());
  context->setOptionMask(flags);
  for (size_t i = 0; i < count; ++i) context->addPluginName(lit(names[i]));
  context->setContextFlag2(true);
  return context;
}

} // namespace

// Starts as null and is returned by reference so that a caller can set it. Unlike getInstance, it
// creates nothing.
veko::P<CApp>& currentApp() {
  static veko::P<CApp> app;
  return app;
}

CApp::CApp() : coverEditorFolder(veko::String::emptyUTF8()) {
  crashReportLock = veko::createMutex();
  // The program folder is the folder of the running library (the design's
  // "beside the running library"), not the host's executable.
  std::string folder = veko::win32::getProgramFolder();
  // A file URI made from the path: a "#" or "?" in a folder name stays a name.
  if (!folder.empty()) programFolder = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(folder + "/"));
  try {
    veko::P<veko::IURI> local = veko::getSystem()->getLocalAppDataFolder();
    if (local) {
      // The closing slash marks a folder: by the URI rules a name resolved against it lands
      // inside, whereas without the slash it would replace the last part.
      veko::CURI relative(lit("Brindlex Trackwright 7/"));
      appDataFolder = veko::CURI::create(veko::CURI(*local, relative));
    }
  } catch (const veko::CException&) {
    // No application-data folder: the field stays null, as for Windows.
  }
}

CApp::~CApp() = default;

veko::P<CApp> CApp::getInstance() { return veko::CGlobalObjFactory::getSingleton<CApp>(&appKey, &createApp); }

// The language and the editor folder are passed on only when the handler is first made, so both
// must be set before; later changes do not reach it through this method.
veko::P<CCoverEditorHandler> CApp::getCoverEditorHandler() {
  if (coverEditorHandler) return coverEditorHandler;
  veko::P<CCoverEditorHandler> handler = veko::makeP<CCoverEditorHandler>();
  handler->initialise(languageId, coverEditorFolder);
  // Stored only after initialise has returned, so if that throws, the next call starts again with
  // a new handler.
  coverEditorHandler = handler;
  return coverEditorHandler;
}

void CApp::setProgramFolder(veko::IURI* folder) { programFolder = folder; }

// The false is dropped in init, where "return fail(text), 1" logs the text and then returns 1
// through the comma operator.
bool CApp::fail(const char* text) {
  veko::getLogManager()->error(lit("trackwright_shared"), lit(text));
  return false;
}

// Gives 0 on success and 1 on failure. A failure returns at once and leaves the parts built so far
// in their fields, where deInit can release them.
int32_t CApp::init() {
  veko::P<veko::ILogManager> log = veko::getLogManager();
  log->setFormat(veko::String(), lit("%TIMESTAMP% %LOGLEVEL% - [%COMPONENT%] %LOG%"));
  if (!programFolder) return fail("CApp::init could not parent folder of main executable file"), 1;

  readContext = makeContext(ReadContextFlags, ReadPluginNames, 9);
  if (!readContext) return fail("CApp::init could not create QMXReadContext"), 1;
  // Made before either plug-in handler, because both are given this same list.
  crashFiles = veko::makeP<qmx2::common::CThreadSafeList<veko::IURI>>();
  readPluginHandler = qmx2::common::createPluginHandler(readContext.get(), true, crashFiles.get());
  if (!readPluginHandler) return fail("CApp::init could not create QMXReadPluginHandler"), 1;

  writeContext = makeContext(WriteContextFlags, WritePluginNames, 8);
  if (!writeContext) return fail("CApp::init could not create QMXWriteContext"), 1;
  writeContext->setTempSuffix(lit("kvtemp"));
  filetag::getFileTagFactory()->setTemporarySuffix(lit("kvtemp"));
  writePluginHandler = qmx2::common::createPluginHandler(writeContext.get(), false, crashFiles.get());
  if (!writePluginHandler) return fail("CApp::init could not create QMXWritePluginHandler"), 1;

  lock = veko::createMutex();
  // A second init replaces the suppressor; the old one stops its program.
  autoplayController = veko::makeP<cap::CQuellrun2>();
  // A controller that does not start is only logged; init goes on and can still return 0.
  if (!autoplayController->start()) {
    log->info(lit("trackwright_shared"), lit("CApp::init could not start autoplay controller\n"));
  }
  filetag::getFileTagFactory()->setAllowEmptyTag(true);
  // aubio's log lines into the log manager; removed first so a second init adds it once.
  aubiolib::getAubioLog()->removeLog(log.get());
  aubiolib::getAubioLog()->addLog(log.get());
  tempDataMemoryManager = nullptr;
  releaseEqualizer();
  return 0;
}

void CApp::deInit() {
  // Must come first: addCrashReportFile needs the internet manager, and getCrashFolder needs the
  // reading context. With that context gone the system's temporary folder would be compared
  // instead, and files in the context's own folder could be refused.
  if (crashFiles && crashFiles->getCount() > 0) {
    for (int32_t i = 0; i < crashFiles->getCount(); ++i) {
      veko::P<veko::IURI> file = crashFiles->getAt(i);
      if (file) addCrashReportFile(*file);
    }
    if (inetManager) inetManager->sendCrashReport();
  }
  aubiolib::getAubioLog()->removeLog(veko::getLogManager().get());
  // The handlers were created from the contexts, so they are let go before them.
  readPluginHandler = nullptr;
  writePluginHandler = nullptr;
  readContext = nullptr;
  writeContext = nullptr;
  if (inetManager) inetManager->shutdown(0);
  inetManager = nullptr;
  autoplayController = nullptr;
  clearTempDataMemoryManager();
  // The equaliser is the application's too: it goes now, not with the
  // application object after the next start or at exit.
  releaseEqualizer();
  lock = nullptr;
  crashFiles = nullptr;
}

veko::P<veko::IMemoryManager> CApp::getTempDataMemoryManager() {
  // Made on demand, so a call after clearTempDataMemoryManager gets a new, empty manager.
  if (!tempDataMemoryManager) tempDataMemoryManager = veko::makeP<veko::CMemoryManager>(30);
  return tempDataMemoryManager;
}

void CApp::clearTempDataMemoryManager() {
  if (!tempDataMemoryManager) return;
  // Another holder may keep the manager alive, so dropping this reference alone need not empty it.
  tempDataMemoryManager->clear();
  tempDataMemoryManager = nullptr;
}

void CApp::setGuiSettings(const veko::String& t1, const veko::String& t2, const veko::String& t3, bool flag,
                          const veko::String& t5, const veko::String& t6) {
  coverEditorFolder = t5 + "\\covereditor";
  // Product name, version and language, the host's folder and a second
  // folder; one library per process, so a second call replaces the first.
  qor_manager2::SQorInetSettings settings{t1, t2, t3, t5, t6, veko::String::emptyUTF8(), flag};
  // The old manager is shut down and released before the new one is built, so this object does not
  // hold two at once.
  if (inetManager) inetManager->shutdown(0);
  inetManager = nullptr;
  inetManager = veko::makeP<qor_manager2::CQorInetManager>(settings);
}

bool CApp::onWindowShown(void* window) {
  // False also stands for "no manager yet"; the caller cannot tell it from a false given by
  // updateMessages.
  if (!inetManager) return false;
  inetManager->setMainWindow(window);
  return inetManager->updateMessages();
}

// Prefers the reading context's temporary folder. A missing context, directory object or folder,
// or an empty URI, falls through to the system's temporary folder.
veko::P<veko::IURI> CApp::getCrashFolder() const {
  if (readContext) {
    veko::P<qmx2::common::CBaseDirectories> directories = readContext->getBaseDirectories();
    veko::P<veko::IURI> folder = directories ? directories->getTempFolder() : nullptr;
    if (folder && !folder->toString().isEmpty()) return folder;
  }
  return veko::getSystem()->getTempFolder();
}

namespace {

// The file lies directly in the folder, links and ".." resolved.
bool liesIn(const std::string& file, const std::string& folder) {
  if (file.empty() || folder.empty()) return false;
  std::error_code error;
  // The file need not exist: the existing part is resolved and the rest is normalised. With the
  // folder /tmp/k, the file /tmp/k/../x becomes /tmp/x and is refused, and so is /tmp/k/a/x, whose
  // parent is /tmp/k/a.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(file, error);
  if (error) return false;
  std::filesystem::path resolvedFolder = std::filesystem::weakly_canonical(folder, error);
  if (error) return false;
  // A folder ending in a slash can keep an empty last part: "/tmp/k/" is cut to "/tmp/k" here, as
  // it would otherwise not equal the file's parent path.
  if (resolvedFolder.filename().empty()) resolvedFolder = resolvedFolder.parent_path();
  return resolved.parent_path() == resolvedFolder;
}

} // namespace

void CApp::addCrashReportFile(const veko::IURI& uri) {
  // Held through the check and the adding, so calls from several threads take turns.
  veko::CMutexLock guard(crashReportLock);
  if (!inetManager) return;
  veko::String path = veko::getPathes()->uriToNativePath(uri, false);
  veko::P<veko::IURI> folder = getCrashFolder();
  // Without a folder the path is empty and liesIn answers false, so the file is logged and not
  // reported.
  veko::String folderPath = folder ? veko::getPathes()->uriToNativePath(*folder, false) : veko::String::emptyUTF8();
  if (path.isEmpty() || !liesIn(path.toStdString(), folderPath.toStdString())) {
    veko::getLogManager()->warning(lit("trackwright_shared"),
                                   lit("CApp: a crash file outside the crash folder is not reported: ") +
                                       veko::getURIDisplayText(uri, false));
    return;
  }
  inetManager->addProblemReportFile(path);
}

} // namespace trackwright
