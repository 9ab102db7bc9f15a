#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/threads/IWorker.h"

namespace veko {

class IURI;
class IArray;
class IEnum;
class IAction;
class IWorkLoopListener;
class CObjectList;
class COSVersionInfo;
class IProcessorInformation;
class INetworkAdapterInformation;
class IFileTimes;
class IFileInformation;
class ICopyProgressListener;
class ILocalCopyListener;
struct SMemoryStatus;

// Kinds of user folder (values as the folder table gives them).
enum UserFolder : int32_t;
// Flags of a power request.
enum PowerRequest : uint32_t;

// The platform root object: locale and machine facts, folders, temporary
// and unique files, file operations on URIs, the work loop of the thread
// that made it and a registry of sub-systems. One per process (getSystem).
class ISystem : public virtual IWorkerManager {
public:
  // Machine and locale facts.
  virtual String getUserLocaleName() = 0;
  virtual String getSystemLocaleName() = 0;
  virtual String getComputerName() = 0;
  virtual uint32_t getCurrentProcessId() = 0;
  virtual P<COSVersionInfo> getOSVersion() = 0;
  virtual void getMemoryStatus(SMemoryStatus& status) = 0;
  virtual int32_t getProcessorCount() = 0;
  virtual P<IProcessorInformation> createProcessorInformation() = 0;

  virtual CObjectList& getWorkDoneCallbacks() = 0;
  virtual void openWithShell(const IURI& uri) = 0;

  // Sub-systems: objects registered under type names. The null string
  // stands for every type in remove and enumeration.
  virtual void addSubSystem(const String& type, IBase* object) = 0;
  virtual bool removeSubSystem(const String& type, IBase* object) = 0;
  virtual P<IBase> getSubSystem(const String& type) = 0;
  virtual P<IBase> findSubSystem(const String& type) = 0;
  virtual P<IEnum> getSubSystems(const String& type) = 0;

  // Folders.
  virtual P<IURI> getApplicationURI() = 0;
  virtual P<IURI> getAssociatedApplication(const IURI& file) = 0;
  virtual P<IURI> getLocalAppDataFolder() = 0;
  virtual P<IURI> getDesktopFolder() = 0;
  virtual P<IURI> getCurrentFolder() = 0;
  virtual String getUserName() = 0;
  virtual P<IURI> getUserFolder(UserFolder kind) = 0;
  virtual P<IURI> getUserFolderItem(UserFolder kind) = 0;
  virtual P<IURI> getWindowsFolder() = 0;
  virtual P<IURI> getTempFolder() = 0;
  virtual P<IURI> createTempFile(const String& prefix, const String& suffix) = 0;
  virtual void deleteTempFiles() = 0;
  virtual P<IURI> createUniqueFile(const IURI& folder, const String& prefix, const String& suffix) = 0;
  virtual P<IURI> createTempFolder(const String& prefix, const String& suffix) = 0;
  virtual P<IURI> createUniqueFolder(const IURI& folder, const String& prefix, const String& suffix) = 0;
  virtual String getLineSeparator() = 0;

  // Files and folders.
  virtual bool fileExists(const IURI& uri) = 0;
  virtual bool folderExists(const IURI& uri) = 0;
  virtual int64_t getFileSize(const IURI& uri) = 0;
  virtual P<IFileInformation> getFileInformation(const IURI& uri) = 0;
  virtual bool waitForExclusiveAccess(const IURI& uri, int32_t timeoutMs, int32_t pollIntervalMs,
                                      bool mustExist) = 0;
  virtual void moveFile(const IURI& source, const IURI& destination, bool overwrite,
                        ICopyProgressListener* listener) = 0;
  virtual void moveFile(const IURI& source, const IURI& destination, bool overwrite) = 0;
  virtual void moveFolder(const IURI& source, const IURI& destination, bool overwrite) = 0;
  virtual void copyFile(const IURI& source, const IURI& destination, bool overwrite,
                        ICopyProgressListener* listener) = 0;
  virtual void copyFile(const IURI& source, const IURI& destination, bool overwrite) = 0;
  virtual P<IURI> makeLocalCopy(const IURI& folder, const IURI& source, ILocalCopyListener* callback) = 0;
  virtual bool deleteFile(const IURI& uri) = 0;
  virtual bool deleteFileUndoable(const IURI& uri) = 0;
  virtual bool deleteFolder(const IURI& uri) = 0;
  virtual bool deleteFolderRecursive(const IURI& uri) = 0;
  virtual bool deleteFolderUndoable(const IURI& uri) = 0;
  virtual bool createFolder(const IURI& uri, bool failIfExists) = 0;
  virtual void createFolders(const IURI& uri, bool failIfExists) = 0;

  // The work loop of the thread that made the object.
  virtual void runWorkLoop() = 0;
  virtual void waitAndDispatchMessage() = 0;
  virtual bool dispatchPendingMessage() = 0;
  virtual void postAction(IAction* action) = 0;
  virtual void requestQuit() = 0;
  virtual bool isQuitRequested() = 0;
  virtual void setExitCode(int32_t code) = 0;
  virtual int32_t getExitCode() = 0;

  // Paths (forwarded to the paths object).
  virtual String uriToNativePath(const IURI& uri, bool otherSchemesAsText) = 0;
  virtual P<IURI> nativePathToURI(const String& path) = 0;
  virtual bool isRelativePath(const String& path) = 0;

  virtual bool hasTouchInput() = 0;
  virtual void setWorkerTimerEnabled(bool enabled) = 0;
  virtual void addWorkLoopListener(IWorkLoopListener* listener) = 0;
  virtual void addWorkLoopListenerOwned(IWorkLoopListener* listener) = 0;
  virtual bool removeWorkLoopListener(IWorkLoopListener* listener) = 0;
  // An array of IDisplayInformation.
  virtual P<IArray> getDisplays() = 0;
  // An enumeration of INetworkAdapterInformation.
  virtual P<IEnum> getNetworkAdapters() = 0;
  virtual P<IFileTimes> createFileTimes(const IURI& uri) = 0;
  virtual String toValidFileName(const String& name, const String& replacement) = 0;
  virtual String toValidPath(const String& path, const String& replacement, bool keepDriveColon) = 0;
  virtual bool setPowerRequest(PowerRequest flags) = 0;
  virtual P<IURI> rebaseURI(const IURI& uri, const IURI& oldBase, const IURI& newBase) = 0;
  virtual bool isDPIAware() = 0;
  virtual int32_t getProcessDPIAwareness() = 0;
};

// The process-wide root object.
P<ISystem> getSystem();

// The URI of a native path, through the root object.
P<IURI> pathToURI(const String& path);

} // namespace veko
