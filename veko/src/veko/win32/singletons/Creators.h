#pragma once

#include <utility>
#include <vector>

#include "veko/base/P.h"

// The platform layer's creators. Every platform class made as a whole
// object has one creator: it empties the out pointer, makes the object and
// stores it there with its first reference. A constructor that throws
// leaves the out pointer null. The singleton creators make each
// process-wide service through its class's creator, give it the
// sub-objects it starts with (each through its own creator) and hand it
// out as its interface; the accessors give them to the singleton registry.

namespace veko {
class CFileSystemManager;
class CJsonValueStoreFactory;
class CLogManager;
class CProcessManager;
class CStreamManager;
class CStringLocalizer;
class CValueStoreManager;
class CXmlValueStoreFactory;
class IDynamicLibraryLoader;
class IFileSystemManager;
class IFileTypesManager;
class IGUIDFactory;
class IIconFactory;
class IKeyboardManager;
class ILogManager;
class IMutexFactory;
class IPathes;
class IPipeManager;
class IProcessFactory;
class IProcessManager;
class ISignalFactory;
class ISimpleThreadLocalStorageFactory;
class IStreamManager;
class IStringLocalizer;
class ISystem;
class ISystemInformation;
class IThreadManager;
class ITimeManager;
class ITimerManager;
class IUniqueNumberGenerator;
class IValueStoreManager;
} // namespace veko

namespace veko::gui {
class CBitmapImageSaver;
class CImageManager;
class CImageScanConverterManager;
class CRGBAImageScanConverterFactory;
class CWindowSystemRegistry;
class IImageManager;
class IImageScanConverterManager;
class IWindowSystem;
} // namespace veko::gui

namespace veko::gui::win32 {
class CWindowSystem;
} // namespace veko::gui::win32

namespace veko::media {
class ISystem;
} // namespace veko::media

namespace veko::media::win32 {
class CSystem;
class IPortAudio;
} // namespace veko::media::win32

namespace veko::net {
class CConnectionManager;
class CNetNameResolverManager;
class CTCPUDPNameResolver;
class IConnectionFactory;
class IConnectionManager;
class INetNameResolver;
class INetNameResolverManager;
} // namespace veko::net

namespace veko::net::win32 {
class CDNSNameResolver;
class CMXNameResolver;
class CTCPConnectionFactory;
} // namespace veko::net::win32

namespace veko::win32 {
class CDiskStreamFactory;
class CDynamicLibraryLoader;
class CFileSystem;
class CFileTypesManager;
class CGUIDFactory;
class CIconFactory;
class CKeyboardManager;
class CMutexFactory;
class CPathes;
class CPipeManager;
class CProcessFactory;
class CRegistryValueStoreFactory;
class CSignalFactory;
class CSignalImpl;
class CSimpleThreadLocalStorage;
class CSimpleThreadLocalStorageFactory;
class CSystem;
class CSystemInformation;
class CThreadManager;
class CTimeManager;
class CTimerManager;
class CUniqueNumberGenerator;
} // namespace veko::win32

namespace veko {

// What every creator does, for the class T and its constructor's arguments.
template <class T, class... Args>
P<T>& createObject(P<T>& out, Args&&... args) {
  out = nullptr;
  out = P<T>(new T(std::forward<Args>(args)...), adoptRef);
  return out;
}

// What a singleton creator does first: the service made through its
// class's creator, handed out as its interface.
template <class Interface, class Class>
P<Interface>& createSingletonFrom(P<Interface>& out, P<Class>& (*create)(P<Class>&)) {
  out = nullptr;
  P<Class> made;
  out = create(made);
  return out;
}

P<CFileSystemManager>& createCFileSystemManager(P<CFileSystemManager>& out);
P<CJsonValueStoreFactory>& createCJsonValueStoreFactory(P<CJsonValueStoreFactory>& out);
P<CLogManager>& createCLogManager(P<CLogManager>& out);
P<CProcessManager>& createCProcessManager(P<CProcessManager>& out, const std::vector<P<IProcessFactory>>& initial);
P<CStreamManager>& createCStreamManager(P<CStreamManager>& out);
P<CStringLocalizer>& createCStringLocalizer(P<CStringLocalizer>& out);
P<CValueStoreManager>& createCValueStoreManager(P<CValueStoreManager>& out);
P<CXmlValueStoreFactory>& createCXmlValueStoreFactory(P<CXmlValueStoreFactory>& out);

} // namespace veko

namespace veko::gui {

P<CBitmapImageSaver>& createCBitmapImageSaver(P<CBitmapImageSaver>& out);
P<CImageManager>& createCImageManager(P<CImageManager>& out);
P<CImageScanConverterManager>& createCImageScanConverterManager(P<CImageScanConverterManager>& out);
P<CRGBAImageScanConverterFactory>& createCRGBAImageScanConverterFactory(P<CRGBAImageScanConverterFactory>& out);
P<CWindowSystemRegistry>& createCWindowSystemRegistry(P<CWindowSystemRegistry>& out);

} // namespace veko::gui

namespace veko::gui::win32 {

P<CWindowSystem>& createCWindowSystem(P<CWindowSystem>& out);

} // namespace veko::gui::win32

namespace veko::media::win32 {

P<CSystem>& createCSystem(P<CSystem>& out, const P<IPortAudio>& portAudio);

} // namespace veko::media::win32

namespace veko::net {

// The process, connection and name-resolver managers take the sub-objects
// they start with into their constructors: a singleton creator runs under
// the registry's creation mutex, and their add operations take the
// manager's lock, under which they call into factories that may take that
// mutex.
P<CConnectionManager>& createCConnectionManager(P<CConnectionManager>& out,
                                                const std::vector<P<IConnectionFactory>>& initial);
P<CNetNameResolverManager>& createCNetNameResolverManager(P<CNetNameResolverManager>& out,
                                                          const std::vector<P<INetNameResolver>>& initial);
P<CTCPUDPNameResolver>& createCTCPUDPNameResolver(P<CTCPUDPNameResolver>& out);

} // namespace veko::net

namespace veko::net::win32 {

P<CDNSNameResolver>& createCDNSNameResolver(P<CDNSNameResolver>& out);
P<CMXNameResolver>& createCMXNameResolver(P<CMXNameResolver>& out);
P<CTCPConnectionFactory>& createCTCPConnectionFactory(P<CTCPConnectionFactory>& out);

} // namespace veko::net::win32

namespace veko::win32 {

P<CDiskStreamFactory>& createCDiskStreamFactory(P<CDiskStreamFactory>& out);
P<CDynamicLibraryLoader>& createCDynamicLibraryLoader(P<CDynamicLibraryLoader>& out);
P<CFileSystem>& createCFileSystem(P<CFileSystem>& out);
P<CFileTypesManager>& createCFileTypesManager(P<CFileTypesManager>& out);
P<CGUIDFactory>& createCGUIDFactory(P<CGUIDFactory>& out);
P<CIconFactory>& createCIconFactory(P<CIconFactory>& out);
P<CKeyboardManager>& createCKeyboardManager(P<CKeyboardManager>& out);
P<CMutexFactory>& createCMutexFactory(P<CMutexFactory>& out);
P<CPathes>& createCPathes(P<CPathes>& out);
P<CPipeManager>& createCPipeManager(P<CPipeManager>& out);
P<CProcessFactory>& createCProcessFactory(P<CProcessFactory>& out);
P<CRegistryValueStoreFactory>& createCRegistryValueStoreFactory(P<CRegistryValueStoreFactory>& out);
P<CSignalFactory>& createCSignalFactory(P<CSignalFactory>& out);
P<CSignalImpl>& createCSignalImpl(P<CSignalImpl>& out, bool manualReset);
P<CSimpleThreadLocalStorage>& createCSimpleThreadLocalStorage(P<CSimpleThreadLocalStorage>& out,
                                                              void (*onThreadEnd)(void* value));
P<CSimpleThreadLocalStorageFactory>& createCSimpleThreadLocalStorageFactory(P<CSimpleThreadLocalStorageFactory>& out);
P<CSystem>& createCSystem(P<CSystem>& out);
P<CSystemInformation>& createCSystemInformation(P<CSystemInformation>& out);
P<CThreadManager>& createCThreadManager(P<CThreadManager>& out);
P<CTimeManager>& createCTimeManager(P<CTimeManager>& out);
P<CTimerManager>& createCTimerManager(P<CTimerManager>& out);
P<CUniqueNumberGenerator>& createCUniqueNumberGenerator(P<CUniqueNumberGenerator>& out);

// The singleton creators, one per process-wide service.
P<net::IConnectionManager>& createConnectionManagerSingleton(P<net::IConnectionManager>& out);
P<IDynamicLibraryLoader>& createDynamicLibraryLoaderSingleton(P<IDynamicLibraryLoader>& out);
P<IFileSystemManager>& createFileSystemManagerSingleton(P<IFileSystemManager>& out);
P<IFileTypesManager>& createFileTypesManagerSingleton(P<IFileTypesManager>& out);
P<IGUIDFactory>& createGUIDFactorySingleton(P<IGUIDFactory>& out);
P<IIconFactory>& createIconFactorySingleton(P<IIconFactory>& out);
P<gui::IImageManager>& createImageManagerSingleton(P<gui::IImageManager>& out);
P<gui::IImageScanConverterManager>& createImageScanConverterManagerSingleton(
    P<gui::IImageScanConverterManager>& out);
P<IKeyboardManager>& createKeyboardManagerSingleton(P<IKeyboardManager>& out);
P<ILogManager>& createLogManagerSingleton(P<ILogManager>& out);
P<media::ISystem>& createAudioSystemSingleton(P<media::ISystem>& out);
P<IMutexFactory>& createMutexFactorySingleton(P<IMutexFactory>& out);
P<net::INetNameResolverManager>& createNetNameResolverManagerSingleton(P<net::INetNameResolverManager>& out);
P<IPathes>& createPathesSingleton(P<IPathes>& out);
P<IPipeManager>& createPipeManagerSingleton(P<IPipeManager>& out);
P<IProcessManager>& createProcessManagerSingleton(P<IProcessManager>& out);
P<ISignalFactory>& createSignalFactorySingleton(P<ISignalFactory>& out);
P<ISimpleThreadLocalStorageFactory>& createSimpleThreadLocalStorageFactorySingleton(
    P<ISimpleThreadLocalStorageFactory>& out);
P<IStreamManager>& createStreamManagerSingleton(P<IStreamManager>& out);
P<IStringLocalizer>& createStringLocalizerSingleton(P<IStringLocalizer>& out);
P<ISystem>& createSystemSingleton(P<ISystem>& out);
P<ISystemInformation>& createSystemInformationSingleton(P<ISystemInformation>& out);
P<IThreadManager>& createThreadManagerSingleton(P<IThreadManager>& out);
P<ITimeManager>& createTimeManagerSingleton(P<ITimeManager>& out);
P<ITimerManager>& createTimerManagerSingleton(P<ITimerManager>& out);
P<IUniqueNumberGenerator>& createUniqueNumberGeneratorSingleton(P<IUniqueNumberGenerator>& out);
P<IValueStoreManager>& createValueStoreManagerSingleton(P<IValueStoreManager>& out);
P<gui::IWindowSystem>& createWindowSystemSingleton(P<gui::IWindowSystem>& out);
P<gui::CWindowSystemRegistry>& createWindowSystemRegistrySingleton(P<gui::CWindowSystemRegistry>& out);

} // namespace veko::win32
