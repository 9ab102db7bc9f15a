#pragma once

#include <cstdint>

#include "CQuellrun2.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/CThreadSafeList.h"
#include "qmx2/plugin/IPluginHandler.h"
#include "qor_manager2/CQorInetManager.h"
#include "trackwright/app/FeatureRecord.h"
#include "trackwright/audiotools/CApplicationEqualizer.h"
#include "trackwright/audiotools/CEqualizeHandler.h"
#include "trackwright/audiotools/CNormalizeHandler.h"
#include "trackwright/gui/CCoverEditorHandler.h"
#include "qor_lang_manager/SLanguageId.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/sync/IMutex.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace trackwright {

// The one application object: owns the framework's read and write
// contexts, their plug-in handlers (reading boxed, writing in process),
// the application lock, the temporary-data pool, the folders and the
// feature record. A singleton of the global object factory.
class CApp : public veko::CObject {
public:
  CApp();
  ~CApp() override;

  static veko::P<CApp> getInstance();

  // 0 done, 1 failed. May run again: every step runs anew and replaces
  // its field. A failed step is logged at ERROR.
  int32_t init();
  // Releases every field that init made; never throws for our own part.
  void deInit();

  veko::P<qmx2::common::IQMXContext> getReadContext() const { return readContext; }
  veko::P<qmx2::common::IQMXContext> getWriteContext() const { return writeContext; }
  veko::P<qmx2::common::IPluginHandler> getReadPluginHandler() const { return readPluginHandler; }
  veko::P<qmx2::common::IPluginHandler> getWritePluginHandler() const { return writePluginHandler; }
  veko::P<veko::IMutex> getLock() const { return lock; }
  veko::P<veko::IURI> getProgramFolder() const { return programFolder; }
  veko::P<veko::IURI> getAppDataFolder() const { return appDataFolder; }
  veko::P<qmx2::common::CThreadSafeList<veko::IURI>> getCrashFiles() const { return crashFiles; }
  veko::P<cap::CQuellrun2> getAutoplayController() const { return autoplayController; }

  veko::P<veko::IMemoryManager> getTempDataMemoryManager();
  void clearTempDataMemoryManager();

  void setGuiSettings(const veko::String& t1, const veko::String& t2, const veko::String& t3, bool flag,
                      const veko::String& t5, const veko::String& t6);
  veko::String getCoverEditorFolder() const { return coverEditorFolder; }
  // False while no internet-library wrapper exists (InitGui starts it);
  // else the wrapper's answer to its message update.
  bool onWindowShown(void* window);
  veko::P<qor_manager2::CQorInetManager> getInetManager() const { return inetManager; }
  // Hands a crash file to the problem report, when it lies in the slave's
  // crash folder (a slave's crash log must not name any file of the user).
  void addCrashReportFile(const veko::IURI& uri);
  // Where the slaves of the read context keep their crash logs.
  veko::P<veko::IURI> getCrashFolder() const;

  FeatureRecord getFeatures() const { return features; }

  void setLanguageId(const qor_lang::SLanguageId& id) { languageId = id; }
  qor_lang::SLanguageId getLanguageId() const { return languageId; }

  // The cover editor's host side, made and initialised on the first call
  // with the language last set and the settings key of InitGui; that first
  // call starts the GUI module. A failed start keeps no handler.
  veko::P<CCoverEditorHandler> getCoverEditorHandler();

  // For tests: the program folder that init checks (null makes it fail).
  // The program keeps the folder of the running library, found at construction.
  void setProgramFolder(veko::IURI* folder);

  // Equaliser and loudness: each made on first use and kept until the
  // application object goes (a failure to load the library throws).
  veko::P<CEqualizeHandler> getEqualizeHandler();
  veko::P<CNormalizeHandler> getNormalizeHandler();
  // The application equaliser (2 channels, 2 bytes, 44100 Hz).
  aud::IEqualize& getEqualizer();
  // Destroys it; the next getEqualizer makes a new one.
  void releaseEqualizer();

private:
  bool fail(const char* text);

  veko::P<qmx2::common::IQMXContext> readContext;
  veko::P<qmx2::common::IQMXContext> writeContext;
  veko::P<qmx2::common::IPluginHandler> readPluginHandler;
  veko::P<qmx2::common::IPluginHandler> writePluginHandler;
  veko::P<veko::IMutex> lock;
  veko::P<veko::IMemoryManager> tempDataMemoryManager;
  qor_lang::SLanguageId languageId;
  veko::P<veko::IURI> programFolder;
  veko::P<veko::IURI> appDataFolder;
  veko::P<veko::IMutex> crashReportLock;
  veko::P<qmx2::common::CThreadSafeList<veko::IURI>> crashFiles;
  veko::P<cap::CQuellrun2> autoplayController;
  veko::P<qor_manager2::CQorInetManager> inetManager;
  veko::String coverEditorFolder;
  FeatureRecord features;

  veko::P<CEqualizeHandler> equalizeHandler;
  veko::P<CNormalizeHandler> normalizeHandler;
  veko::P<CApplicationEqualizer> equalizer;
  veko::P<CCoverEditorHandler> coverEditorHandler;
};

// The application object the exports use; set by the start-up exports.
veko::P<CApp>& currentApp();
// The read plug-in names and the write plug-in names of init, in order.
extern const char* const ReadPluginNames[9];
extern const char* const WritePluginNames[8];
inline constexpr int64_t ReadContextFlags = 0x7F3E8;
inline constexpr int64_t WriteContextFlags = 0x313C8;

} // namespace trackwright
