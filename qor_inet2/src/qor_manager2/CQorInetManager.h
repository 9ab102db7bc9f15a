#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

struct qinet_Library;

namespace qor_manager2 {

// What the host tells the internet library at start-up.
struct SQorInetSettings {
  veko::String productName;
  veko::String productVersion;
  veko::String language;
  veko::String baseFolder;
  veko::String dataFolder;
  veko::String extra;
  bool flag = false;
};

// The engine's wrapper of the internet library: started from the product
// settings, shut down once.
class CQorInetManager : public veko::CObject {
public:
  // Throws CError when the library does not start.
  explicit CQorInetManager(const SQorInetSettings& settings);
  ~CQorInetManager() override;

  void setMainWindow(void* window) { mainWindow = window; }
  // False when the library answers 1 or 7.
  bool updateMessages();
  void addProblemReportFile(const veko::String& nativePath);
  // False when the library answers 1 or 7.
  bool sendCrashReport();
  // The first call shuts the library down; later calls do nothing.
  void shutdown(int32_t value);
  bool isShutDown() const { return library == nullptr; }

private:
  qinet_Library* library = nullptr;
  void* mainWindow = nullptr;
};

} // namespace qor_manager2
