// The C face of the engine: every export records its failure as the calling
// thread's last error and answers its failure value; nothing escapes.
#include "Engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <cmath>
#include <new>

using namespace dyra;

namespace {

// One slot per thread, so a failure on one thread cannot overwrite the code another is about to
// read through DYRA_GetLastError. Only run() writes it.
thread_local int32_t t_lastError = DYRA_OK;

// Calls body and turns whatever it throws into a recorded code plus the failure value, since no
// exception may unwind into a C caller. The failure argument also fixes R, which is why the
// exports spell out int32_t(0) or DYRA_HANDLE(0).
template <typename R, typename F> R run(R failure, F&& body) {
    // Cleared at the start, so an answer that equals the failure value can be told from a failure:
    // 0 with DYRA_OK is a real "no". It also means a caller has to read the code before its next
    // export call on the same thread.
    t_lastError = DYRA_OK;
    try {
        return body();
    } catch (const Error& e) {
        t_lastError = e.code;
    } catch (const std::bad_alloc&) {
        t_lastError = DYRA_E_OUT_OF_MEMORY;
    } catch (...) {
        t_lastError = DYRA_E_INTERNAL;
    }
    return failure;
}

// Most calls run under the engine lock; writes take it only for a snapshot.
template <typename R, typename F> R locked(R failure, F&& body) {
    // The guard lives inside the body given to run(), so when body throws the lock is released by
    // unwinding before the error code is recorded.
    return run(failure, [&] {
        std::lock_guard guard(engineLock());
        return body();
    });
}

int32_t truth(bool value) { return value ? 1 : 0; }

// The static is built on first use. Its shared_ptr keeps the engine alive independently of the
// handle table.
std::shared_ptr<Engine>& theEngine() {
    static std::shared_ptr<Engine> engine;
    return engine;
}
// 0 until DYRA_Initialize has registered the engine; read and set there under the engine lock.
DYRA_HANDLE g_engineHandle = 0;

// Looks the handle up for the check alone: get() throws for an unknown handle or one of another
// kind.
void requireEngine(DYRA_HANDLE engine) { get<Engine>(engine); }

// Call it under the engine lock and keep the lock until the change is done. writeBusy sets the
// busy flag under the same lock, so no write can start between this check and the change. Opened
// images and physical discs are refused as read-only before the flag is looked at.
void requireChangeable(const Disc& disc) {
    if (!disc.isVirtual())
        fail(DYRA_E_READ_ONLY);
    if (disc.busy)
        fail(DYRA_E_BUSY);
}

// Refuses audio projects and blank physical discs. The reference does not keep the disc alive, so
// it must not outlast the object's owner.
Disc& dataDisc(const std::shared_ptr<Disc>& disc) {
    if (!disc->hasData() && disc->kind != DiscKind::VirtualData)
        fail(DYRA_E_NO_DATA_COMPONENT);
    return *disc;
}

// Passing this check implies a virtual disc, because VirtualAudio is the one kind it accepts.
Disc& audioDisc(const std::shared_ptr<Disc>& disc) {
    if (disc->kind != DiscKind::VirtualAudio)
        fail(DYRA_E_NO_AUDIO_COMPONENT);
    return *disc;
}

// Negative indexes are rejected first, since the cast to size_t would turn them into huge values.
// Some callers use it purely as a range check.
const Segment& segmentAt(const Disc& disc, int32_t index) {
    if (index < 0 || size_t(index) >= disc.segments.size())
        fail(DYRA_E_INVALID_ARGUMENT);
    return disc.segments[size_t(index)];
}

// Rounds up to whole CD blocks of 588 stereo frames (44100 / 75): 0 frames give 0, 1 and 588 give
// 1, 589 give 2. The narrowing is covered by the frame limit checked when a segment is inserted.
int32_t lengthBlocks(const Segment& s) { return int32_t((s.frames + 587) / 588); }

// First block of the track's sound, counted from the start of the disc. The loop includes the
// track itself for its pregap but not its length. With pregaps 150 and 75 and a first track of
// 1000 blocks, track 0 starts at 150 and track 1 at 150 + 1000 + 75 = 1225. The index is not
// checked here, so callers validate it first.
int32_t startBlocks(const Disc& disc, int32_t track) {
    int64_t block = 0;
    for (int32_t i = 0; i <= track; ++i) {
        block += disc.segments[size_t(i)].pregapBlocks;
        if (i < track)
            block += lengthBlocks(disc.segments[size_t(i)]);
    }
    return int32_t(block);
}

// 80 * 60 seconds at 75 blocks each.
constexpr int64_t kAudioCDBlocks = 360000; // 80 minutes
// The same block count with 2048 data bytes each: 737,280,000 bytes.
constexpr int64_t kCDBytes = 360000LL * 2048;

// Accepts keys 0 to 6 and returns the slot itself, so setters assign through it while getters copy
// from it.
std::u16string& metaSlot(std::array<std::u16string, kMetaFields>& meta, int32_t key) {
    if (key < 0 || key >= int32_t(meta.size()))
        fail(DYRA_E_INVALID_ARGUMENT);
    return meta[size_t(key)];
}

// Converts a caller's path for the local file calls. Null becomes "" in fromWide and is refused
// along with the empty path. An embedded NUL is refused because C calls such as stat would stop
// reading there and reach a different file.
std::string localPath(const char16_t* path) {
    std::u16string p = fromWide(path);
    if (p.empty() || p.find(u'\0') != std::u16string::npos)
        fail(DYRA_E_INVALID_ARGUMENT);
    return toUtf8(p);
}

// Runs a writer over the project's disc without the engine lock; the busy
// flag keeps the project unchanged meanwhile.
template <typename F> void writeBusy(DYRA_HANDLE project, F&& write) {
    // Holding the disc here keeps it alive through the write even if the project handle is
    // released meanwhile. It is declared before unbusy and so destroyed after it, which keeps the
    // reference in Unbusy valid.
    std::shared_ptr<Disc> disc;
    {
        std::lock_guard guard(engineLock());
        disc = get<Project>(project)->disc;
        // Failing here happens before unbusy exists, so a refused second write does not clear the
        // flag of the one in progress.
        if (disc->busy)
            fail(DYRA_E_BUSY);
        // Test and set happen under one lock, so two threads cannot both start writing the same
        // disc.
        disc->busy = true;
    }
    // Clears the flag in a destructor so that it also happens when the writer throws. Otherwise a
    // failed write would leave the project refusing changes with DYRA_E_BUSY.
    struct Unbusy {
        Disc& d;
        ~Unbusy() {
            std::lock_guard guard(engineLock());
            d.busy = false;
        }
    } unbusy{*disc};
    // The engine lock is free here, so other calls can go on during a long write. They may read
    // this disc, but calls that pass through requireChangeable are refused.
    write(*disc);
}

} // namespace

extern "C" {

// Creates the engine on the first call and returns its existing handle afterwards. On a later call
// the version is still checked, but scanDrives is ignored because the function returns before the
// scan.
DYRA_HANDLE DYRA_Initialize(int32_t apiVersion, int32_t scanDrives) {
    return locked(DYRA_HANDLE(0), [&] {
        if (apiVersion != DYRA_API_VERSION)
            fail(DYRA_E_API_VERSION);
        // One engine per process: a second call hands out the same handle.
        if (g_engineHandle && findHandle(g_engineHandle))
            return g_engineHandle;
        theEngine() = std::make_shared<Engine>();
        // Registered before the scan, so if scanning throws, this call fails but the next one
        // finds the engine and succeeds.
        g_engineHandle = addHandle(theEngine());
        // The parameter hides the function of the same name, hence the dyra:: qualifier.
        if (scanDrives)
            dyra::scanDrives(*theEngine());
        return g_engineHandle;
    });
}

// Does not go through run(), which would reset the very value being asked for.
int32_t DYRA_GetLastError(void) { return t_lastError; }

// Returns string literals, which stay valid for the life of the process and must not be freed. It
// leaves the last error as it is.
const char16_t* DYRA_GetErrorMessageW(int32_t code) {
    // The engine's own words for its refusals; codes that share a number
    // share the text of the first.
    switch (code) {
    case DYRA_OK: return u"No error.";
    case DYRA_E_INTERNAL: return u"Internal error of the burning engine.";
    case DYRA_E_API_VERSION: return u"This API version is not supported.";
    case DYRA_E_OUT_OF_MEMORY: return u"Out of memory.";
    case DYRA_E_INVALID_ARGUMENT: return u"An argument is not valid.";
    case DYRA_E_INVALID_HANDLE: return u"The handle is not valid.";
    case DYRA_E_NOT_FOUND: return u"No such file or folder on the disc.";
    case DYRA_E_WRONG_HANDLE_KIND: return u"The handle names an object of another kind.";
    case DYRA_E_ABORTED: return u"The operation has been aborted.";
    case DYRA_E_EXISTS: return u"A folder of that name is already on the disc.";
    case DYRA_E_NOT_A_FILE: return u"The object is not a file.";
    case DYRA_E_NOT_A_FOLDER: return u"A part of the path is a file, not a folder.";
    case DYRA_E_AUDIO_FORMAT: return u"Audio tracks take 44100 Hz, 16-bit, stereo PCM.";
    case DYRA_E_NOT_INITIALIZED: return u"The engine is not initialised.";
    case DYRA_E_IMAGE: return u"The image file could not be written or read.";
    case DYRA_E_DRIVE: return u"The drive failed.";
    case DYRA_E_CANNOT_WRITE: return u"The device cannot be used for writing.";
    case DYRA_E_BUFFER_UNDERRUN: return u"A buffer underrun has occurred.";
    case DYRA_E_NO_DISC: return u"There is no usable disc in the drive.";
    case DYRA_E_READ_ONLY: return u"The disc cannot be changed.";
    case DYRA_E_DISC_NOT_WRITABLE: return u"The disc cannot be written to.";
    case DYRA_E_DISC_NOT_ERASABLE: return u"The disc is not erasable.";
    case DYRA_E_DISC_LOST: return u"The disc is not in the drive any more.";
    case DYRA_E_BUSY: return u"The project is being written.";
    case DYRA_E_DISC_EMPTY: return u"The disc is empty.";
    case DYRA_E_DISC_NOT_EMPTY: return u"The disc is not empty.";
    case DYRA_E_NO_DATA_COMPONENT: return u"The disc has no data component.";
    case DYRA_E_NO_AUDIO_COMPONENT: return u"The disc has no audio component.";
    case DYRA_E_NO_VIDEO_COMPONENT: return u"The disc has no video component.";
    case DYRA_E_UNSUPPORTED_DISC_TYPE: return u"The disc has an unsupported type.";
    case DYRA_E_NO_DEST_DISC: return u"No destination disc has been set.";
    case DYRA_E_NO_SOURCE_DISC: return u"No source disc has been set.";
    case DYRA_E_NO_SPACE: return u"The project does not fit on the disc.";
    case DYRA_E_NOT_WRITTEN: return u"The project has not been written yet.";
    case DYRA_E_SOURCE: return u"The source file or stream cannot be read.";
    case DYRA_E_STREAM_OPEN: return u"The stream is already open.";
    case DYRA_E_STREAM_NOT_OPEN: return u"The stream has not been opened yet.";
    case DYRA_E_INCOMPATIBLE_FILE_SYSTEM: return u"The filesystem is not compatible with the operation.";
    case DYRA_E_BROKEN_FILE_SYSTEM: return u"The filesystem on the disc is broken.";
    case DYRA_E_DEST_DISC_LOST: return u"The destination disc is lost.";
    case DYRA_E_SOURCE_DISC_LOST: return u"The source disc is lost.";
    default: return u"Unknown error.";
    }
}

int32_t DYRA_Release(DYRA_HANDLE handle) {
    // Without the engine lock: a stream that goes calls its owner back, and
    // the owner's callbacks take the owner's own locks.
    return run(int32_t(0), [&] {
        if (handle == g_engineHandle)
            fail(DYRA_E_INVALID_ARGUMENT); // the engine lives as long as the process
        removeHandle(handle);
        return 1;
    });
}

// A capacity of 0 selects the standard CD size. The medium follows from the size: 737,280,000
// bytes or less is a CD, one byte more a DVD.
DYRA_HANDLE DYRA_CreateDataProject(DYRA_HANDLE engine, int64_t capacityBytes) {
    return locked(DYRA_HANDLE(0), [&] {
        requireEngine(engine);
        if (capacityBytes < 0)
            fail(DYRA_E_INVALID_ARGUMENT);
        auto project = std::make_shared<Project>();
        project->disc = std::make_shared<Disc>();
        project->disc->kind = DiscKind::VirtualData;
        project->disc->capacity = capacityBytes ? capacityBytes : kCDBytes;
        project->disc->medium = capacityBytes > kCDBytes ? DYRA_MEDIUM_DVD : DYRA_MEDIUM_CD;
        // A Node starts out as a file, so the root has to be marked as a folder by hand.
        project->disc->root->folder = true;
        project->disc->root->created = project->disc->root->modified = project->disc->root->accessed = engineTimeNow();
        return addHandle(project);
    });
}

// Leaves capacity at 0: the capacity and free space queries use the fixed block count for audio
// discs instead.
DYRA_HANDLE DYRA_CreateAudioCDProject(DYRA_HANDLE engine) {
    return locked(DYRA_HANDLE(0), [&] {
        requireEngine(engine);
        auto project = std::make_shared<Project>();
        project->disc = std::make_shared<Disc>();
        project->disc->kind = DiscKind::VirtualAudio;
        project->disc->medium = DYRA_MEDIUM_CD;
        return addHandle(project);
    });
}

// The handle names the project's own Disc, not a copy, so edits made through it are what the
// project later writes.
DYRA_HANDLE DYRA_ProjectGetVirtualDisc(DYRA_HANDLE project) {
    return locked(DYRA_HANDLE(0), [&] { return addHandle(get<Project>(project)->disc); });
}

// Uses run() rather than locked(). The lock is recursive, so writeBusy would still work under an
// outer lock, but its release before the write would then have no effect and other threads would
// wait for the whole write.
int32_t DYRA_ProjectWriteImageW(DYRA_HANDLE project, const char16_t* path) {
    return run(int32_t(0), [&] {
        // Converted before the disc is marked busy, so a bad path fails without touching the
        // project.
        const std::string target = localPath(path);
        writeBusy(project, [&](const Disc& disc) {
            if (disc.kind == DiscKind::VirtualAudio)
                writeAudioImage(disc, target);
            else
                writeDataImage(disc, target);
        });
        return 1;
    });
}

int32_t DYRA_ProjectWriteToDrive(DYRA_HANDLE project, DYRA_HANDLE drive, int32_t simulate) {
    return run(int32_t(0), [&] {
        // Keeps the drive object alive for the whole write, even if its handle is released in the
        // meantime.
        std::shared_ptr<Drive> target;
        {
            std::lock_guard guard(engineLock());
            target = get<Drive>(drive);
        }
        writeBusy(project, [&](const Disc& disc) { writeToDrive(disc, *target, simulate != 0); });
        return 1;
    });
}

DYRA_HANDLE DYRA_OpenDiscImageW(DYRA_HANDLE engine, const char16_t* path) {
    return run(DYRA_HANDLE(0), [&] {
        {
            std::lock_guard guard(engineLock());
            requireEngine(engine);
        }
        // The image is read without the engine lock. That needs no guarding, because the new disc
        // has no handle yet and other threads cannot reach it.
        auto disc = openDataImage(localPath(path));
        std::lock_guard guard(engineLock());
        return addHandle(disc);
    });
}

// Scans on each call, unlike the count and open calls, which scan just when no scan has been done.
// Indexes taken from an earlier list may name another drive afterwards.
int32_t DYRA_EnumerateDrives(DYRA_HANDLE engine) {
    return locked(int32_t(0), [&] {
        auto e = get<Engine>(engine);
        scanDrives(*e);
        return 1;
    });
}

// Answers -1 on failure, so that 0 can mean no drives were found.
int32_t DYRA_GetDriveCount(DYRA_HANDLE engine) {
    return locked(int32_t(-1), [&] {
        auto e = get<Engine>(engine);
        if (!e->drivesScanned)
            scanDrives(*e);
        return int32_t(e->drives.size());
    });
}

// The index refers to the engine's current drive list.
DYRA_HANDLE DYRA_OpenDrive(DYRA_HANDLE engine, int32_t index) {
    return locked(DYRA_HANDLE(0), [&] {
        auto e = get<Engine>(engine);
        if (!e->drivesScanned)
            scanDrives(*e);
        if (index < 0 || size_t(index) >= e->drives.size())
            fail(DYRA_E_INVALID_ARGUMENT);
        auto drive = std::make_shared<Drive>();
        // Copied, so a later scan that rebuilds the list does not affect a drive already opened.
        drive->info = e->drives[size_t(index)];
        return addHandle(drive);
    });
}

// keepText takes the string by value into thread-local storage, so the returned pointer does not
// reach into the object once the lock is gone.
const char16_t* DYRA_DriveGetNameW(DYRA_HANDLE drive) {
    return locked(static_cast<const char16_t*>(nullptr), [&] { return keepText(get<Drive>(drive)->info.name); });
}

const char16_t* DYRA_DriveGetPathW(DYRA_HANDLE drive) {
    return locked(static_cast<const char16_t*>(nullptr),
                  [&] { return keepText(fromUtf8(get<Drive>(drive)->info.address)); });
}

DYRA_HANDLE DYRA_DriveOpenDisc(DYRA_HANDLE drive) {
    return locked(DYRA_HANDLE(0), [&] { return addHandle(openDriveDisc(get<Drive>(drive))); });
}

// ---- discs ----

int32_t DYRA_DiscGetComponentCount(DYRA_HANDLE disc) {
    return locked(int32_t(-1), [&] {
        auto d = get<Disc>(disc);
        return int32_t(d->hasData()) + int32_t(d->hasAudio()) + int32_t(d->hasVideo());
    });
}

// Builds the list in the order data, audio, video and picks from it, so the index of a component
// depends on which others exist. A data disc with VIDEO_TS in its root has data at 0 and video at
// 1.
int32_t DYRA_DiscGetComponentType(DYRA_HANDLE disc, int32_t index) {
    return locked(int32_t(0), [&] {
        auto d = get<Disc>(disc);
        std::vector<int32_t> kinds;
        if (d->hasData())
            kinds.push_back(DYRA_COMPONENT_DATA);
        if (d->hasAudio())
            kinds.push_back(DYRA_COMPONENT_AUDIO);
        if (d->hasVideo())
            kinds.push_back(DYRA_COMPONENT_VIDEO);
        if (index < 0 || size_t(index) >= kinds.size())
            fail(DYRA_E_INVALID_ARGUMENT);
        return kinds[size_t(index)];
    });
}

int32_t DYRA_DiscHasAudioComponent(DYRA_HANDLE disc) {
    return locked(int32_t(0), [&] { return truth(get<Disc>(disc)->hasAudio()); });
}

int32_t DYRA_DiscHasDataComponent(DYRA_HANDLE disc) {
    return locked(int32_t(0), [&] { return truth(get<Disc>(disc)->hasData()); });
}

// What counts as empty depends on the kind: no tracks for audio, the blank flag for a physical
// disc, no root entries for data projects and images. As with the other yes/no queries, 0 also
// stands for failure, and the last error tells the two apart.
int32_t DYRA_DiscIsEmpty(DYRA_HANDLE disc) {
    return locked(int32_t(0), [&] {
        auto d = get<Disc>(disc);
        switch (d->kind) {
        case DiscKind::VirtualAudio: return truth(d->segments.empty());
        case DiscKind::Physical: return truth(d->blank);
        default: return truth(d->root->children.empty());
        }
    });
}

// A physical disc counts if blank or still appendable, a virtual one unless it is being written.
// Opened images give 0.
int32_t DYRA_DiscIsWritable(DYRA_HANDLE disc) {
    return locked(int32_t(0), [&] {
        auto d = get<Disc>(disc);
        if (d->kind == DiscKind::Physical)
            return truth(d->blank || d->appendable);
        return truth(d->isVirtual() && !d->busy);
    });
}

int32_t DYRA_DiscIsErasable(DYRA_HANDLE disc) {
    return locked(int32_t(0), [&] { return truth(get<Disc>(disc)->erasable); });
}

int32_t DYRA_DiscIsVirtual(DYRA_HANDLE disc) {
    return locked(int32_t(0), [&] { return truth(get<Disc>(disc)->isVirtual()); });
}

// Audio blocks hold 2352 bytes of sound instead of 2048 bytes of data, so an audio project reports
// 360000 * 2352 = 846,720,000.
int64_t DYRA_DiscGetCapacityBytes(DYRA_HANDLE disc) {
    return locked(int64_t(-1), [&] {
        auto d = get<Disc>(disc);
        if (d->kind == DiscKind::VirtualAudio)
            return kAudioCDBlocks * 2352;
        return d->capacity;
    });
}

// Answers a value from 0 upwards, with -1 for failure. Opened images report 0, as nothing can be
// added to them.
double DYRA_DiscGetFreeSpaceFraction(DYRA_HANDLE disc) {
    return locked(-1.0, [&] {
        auto d = get<Disc>(disc);
        switch (d->kind) {
        case DiscKind::VirtualAudio: {
            int64_t used = 0;
            // Pauses take up disc space as well. 90000 blocks used of 360000 leave 0.75.
            for (int32_t i = 0; i < int32_t(d->segments.size()); ++i)
                used += d->segments[size_t(i)].pregapBlocks + lengthBlocks(d->segments[size_t(i)]);
            return std::max(0.0, 1.0 - double(used) / double(kAudioCDBlocks));
        }
        case DiscKind::VirtualData:
            // The divisor is not 0 for a data project, because DYRA_CreateDataProject replaces a
            // capacity of 0.
            return std::max(0.0, 1.0 - double(d->usedDataBytes()) / double(d->capacity));
        case DiscKind::Physical:
            // A physical disc may report no capacity, and the test avoids dividing by it.
            return d->capacity > 0 ? double(d->freeBytes) / double(d->capacity) : 0.0;
        default:
            return 0.0;
        }
    });
}

int32_t DYRA_DiscGetMediumType(DYRA_HANDLE disc) {
    return locked(int32_t(-1), [&] { return get<Disc>(disc)->medium; });
}

// Data counts as a single track, so a disc without audio gives 1, or 0 if it is a blank physical
// one.
int32_t DYRA_DiscGetTrackCount(DYRA_HANDLE disc) {
    return locked(int32_t(-1), [&] {
        auto d = get<Disc>(disc);
        return d->kind == DiscKind::VirtualAudio ? int32_t(d->segments.size()) : int32_t(d->hasData());
    });
}

int32_t DYRA_DiscGetTrackStartBlocks(DYRA_HANDLE disc, int32_t track) {
    return locked(int32_t(-1), [&] {
        auto d = get<Disc>(disc);
        // Called for its checks alone. It has to come before startBlocks, which indexes the
        // segments unchecked.
        segmentAt(audioDisc(d), track);
        return startBlocks(*d, track);
    });
}

int32_t DYRA_DiscGetTrackLengthBlocks(DYRA_HANDLE disc, int32_t track) {
    return locked(int32_t(-1), [&] { return lengthBlocks(segmentAt(audioDisc(get<Disc>(disc)), track)); });
}

int32_t DYRA_DiscGetTrackPregap(DYRA_HANDLE disc, int32_t track) {
    return locked(int32_t(-1), [&] { return segmentAt(audioDisc(get<Disc>(disc)), track).pregapBlocks; });
}

// ---- data component ----

const char16_t* DYRA_DiscDataGetTitleW(DYRA_HANDLE disc) {
    return locked(static_cast<const char16_t*>(nullptr), [&] { return keepText(dataDisc(get<Disc>(disc)).title); });
}

// A null title clears it, as fromWide turns null into "".
int32_t DYRA_DiscDataSetTitleW(DYRA_HANDLE disc, const char16_t* title) {
    return locked(int32_t(0), [&] {
        Disc& d = dataDisc(get<Disc>(disc));
        requireChangeable(d);
        d.title = fromWide(title);
        return 1;
    });
}

// A file in the way is answered as a plain 0 with the last error left at DYRA_OK, because the
// inner catch handles it before run() sees it. Other errors are rethrown and recorded.
int32_t DYRA_DiscDataFolderExistsW(DYRA_HANDLE disc, const char16_t* path) {
    return locked(int32_t(0), [&] {
        try {
            return truth(findFolder(dataDisc(get<Disc>(disc)), fromWide(path)) != nullptr);
        } catch (const Error& e) {
            if (e.code == DYRA_E_NOT_A_FOLDER)
                return 0; // a file of that name is no folder
            throw;
        }
    });
}

// Creates the missing folders along the path and accepts those already there. With "A" present,
// "A/B/C" adds B and C. A path without parts succeeds and changes nothing.
int32_t DYRA_DiscDataCreateFolderW(DYRA_HANDLE disc, const char16_t* path) {
    return locked(int32_t(0), [&] {
        Disc& d = dataDisc(get<Disc>(disc));
        requireChangeable(d);
        auto parts = splitDiscPath(fromWide(path));
        std::shared_ptr<Node> node = d.root;
        for (const auto& part : parts) {
            auto child = node->find(part);
            // A file can be met only before the first folder is created, since a new folder is
            // empty and further lookups in it find nothing. This refusal therefore leaves no
            // half-made path behind.
            if (child && !child->folder)
                fail(DYRA_E_NOT_A_FOLDER);
            if (!child) {
                child = std::make_shared<Node>();
                child->name = part;
                child->folder = true;
                child->created = child->modified = child->accessed = engineTimeNow();
                // insert() keeps the children in name order, which cursors then walk.
                node->insert(child);
            }
            node = child;
        }
        return 1;
    });
}

// Records the local path, size and times of a file; its contents are not read here. Unlike
// DYRA_DiscDataCreateFolderW, it does not create missing folders. The checks come before the
// insertion, so a refusal leaves the tree unchanged.
int32_t DYRA_DiscDataAddFileW(DYRA_HANDLE disc, const char16_t* sourcePath, const char16_t* discPath) {
    return locked(int32_t(0), [&] {
        Disc& d = dataDisc(get<Disc>(disc));
        requireChangeable(d);
        const std::string source = localPath(sourcePath);
        // Relative sources would depend on the working folder of the moment.
        if (source[0] != '/')
            fail(DYRA_E_SOURCE);
        struct stat st {};
        // Devices, pipes and directories are refused, as is a file this process may not read, so
        // such errors show up now rather than during the write.
        if (stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(source.c_str(), R_OK) != 0)
            fail(DYRA_E_SOURCE);
        auto parts = splitDiscPath(fromWide(discPath));
        if (parts.empty())
            fail(DYRA_E_INVALID_ARGUMENT);
        // The last part is the name on the disc, the parts before it the folder. The name is
        // copied because pop_back destroys the original.
        const std::u16string name = parts.back();
        parts.pop_back();
        std::shared_ptr<Node> folder = d.root;
        for (const auto& part : parts) {
            folder = folder->find(part);
            if (!folder)
                fail(DYRA_E_NOT_FOUND);
            if (!folder->folder)
                fail(DYRA_E_NOT_A_FOLDER);
        }
        auto existing = folder->find(name);
        if (existing && existing->folder)
            fail(DYRA_E_EXISTS);
        // Space the replaced file gives back, in whole 2048-byte blocks: 3000 bytes count as 4096.
        const int64_t before = existing ? (existing->size + 2047) / 2048 * 2048 : 0;
        // The new file is rounded up the same way and another 2048 bytes are added on top.
        // Replacing 3000 bytes with 5000 needs -4096 + 6144 + 2048, so 4096 bytes must be free.
        if (d.usedDataBytes() - before + (int64_t(st.st_size) + 2047) / 2048 * 2048 + 2048 > d.capacity)
            fail(DYRA_E_NO_SPACE);
        auto node = std::make_shared<Node>();
        node->name = name; // a file of the same name is replaced
        node->sourcePath = source;
        node->size = int64_t(st.st_size);
        node->modified = engineTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        node->accessed = engineTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
        // Taken from st_ctim, which stat defines as the time of the last status change.
        node->created = engineTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
        folder->insert(std::move(node));
        return 1;
    });
}

// The cursor holds both the disc and the folder, so it stays usable after the caller releases the
// disc handle. It starts before the first entry, so DYRA_DataCursorNext has to come first.
DYRA_HANDLE DYRA_DiscDataCreateCursorW(DYRA_HANDLE disc, const char16_t* folderPath) {
    return locked(DYRA_HANDLE(0), [&] {
        auto d = get<Disc>(disc);
        dataDisc(d);
        // The path as the disc spells it, whatever case the caller used.
        std::shared_ptr<Node> folder = d->root;
        std::u16string path;
        for (const auto& part : splitDiscPath(fromWide(folderPath))) {
            folder = folder->find(part);
            if (!folder)
                fail(DYRA_E_NOT_FOUND);
            if (!folder->folder)
                fail(DYRA_E_NOT_A_FOLDER);
            // Uses the stored names, so "music/LIVE" becomes "Music/Live" if the disc has it that
            // way. The separator is left out before the first part, which keeps the path free of a
            // leading "/".
            path += (path.empty() ? u"" : u"/") + folder->name;
        }
        auto cursor = std::make_shared<Cursor>();
        cursor->disc = d;
        cursor->folder = folder;
        cursor->folderPath = path;
        return addHandle(cursor);
    });
}

// ---- cursors ----

int32_t DYRA_DataCursorNext(DYRA_HANDLE cursor) {
    return locked(int32_t(0), [&] {
        auto c = get<Cursor>(cursor);
        if (c->index + 1 >= int64_t(c->folder->children.size())) {
            // Parks the index one past the last entry, so repeated calls stay at the end instead
            // of counting on.
            c->index = int64_t(c->folder->children.size());
            return 0;
        }
        ++c->index;
        return 1;
    });
}

int32_t DYRA_DataCursorReset(DYRA_HANDLE cursor) {
    return locked(int32_t(0), [&] {
        get<Cursor>(cursor)->index = -1;
        return 1;
    });
}

// Opens the folder the cursor stands on, without moving that cursor. The new one starts before its
// own first entry.
DYRA_HANDLE DYRA_DataCursorCreateSubCursor(DYRA_HANDLE cursor) {
    return locked(DYRA_HANDLE(0), [&] {
        auto c = get<Cursor>(cursor);
        // Has to come before the direct use of the index below, which is unchecked and depends on
        // current() refusing a cursor that stands on no entry.
        const Node& entry = c->current();
        if (!entry.folder)
            fail(DYRA_E_NOT_A_FOLDER);
        auto sub = std::make_shared<Cursor>();
        sub->disc = c->disc;
        sub->folder = c->folder->children[size_t(c->index)];
        // Paths have no leading "/": under the root the entry "A" gives "A", and "B" inside it
        // gives "A/B".
        sub->folderPath = c->folderPath.empty() ? entry.name : c->folderPath + u"/" + entry.name;
        return addHandle(sub);
    });
}

int32_t DYRA_DataCursorIsFile(DYRA_HANDLE cursor) {
    return locked(int32_t(0), [&] { return truth(!get<Cursor>(cursor)->current().folder); });
}

int32_t DYRA_DataCursorIsFolder(DYRA_HANDLE cursor) {
    return locked(int32_t(0), [&] { return truth(get<Cursor>(cursor)->current().folder); });
}

int64_t DYRA_DataCursorGetSize(DYRA_HANDLE cursor) {
    return locked(int64_t(-1), [&] { return get<Cursor>(cursor)->current().size; });
}

const char16_t* DYRA_DataCursorGetNameW(DYRA_HANDLE cursor) {
    return locked(static_cast<const char16_t*>(nullptr), [&] { return keepText(get<Cursor>(cursor)->current().name); });
}

// Joins folder path and entry name in the same way as DYRA_DataCursorCreateSubCursor; the two must
// agree for paths to match at each depth.
const char16_t* DYRA_DataCursorGetDiscPathW(DYRA_HANDLE cursor) {
    return locked(static_cast<const char16_t*>(nullptr), [&] {
        auto c = get<Cursor>(cursor);
        const Node& entry = c->current();
        return keepText(c->folderPath.empty() ? entry.name : c->folderPath + u"/" + entry.name);
    });
}

const char16_t* DYRA_DataCursorGetFileSourceURIW(DYRA_HANDLE cursor) {
    return locked(static_cast<const char16_t*>(nullptr), [&] {
        const Node& entry = get<Cursor>(cursor)->current();
        if (entry.sourcePath.empty())
            return keepText(u"");
        // A file URI: every byte outside the unreserved set and "/" escaped.
        static const char kHex[] = "0123456789ABCDEF";
        std::string uri = "file://";
        // Read as unsigned char because isalnum is undefined for negative values and the shift
        // below must give 0 to 15. A space, 0x20, splits into 2 and 0 and becomes %20.
        for (unsigned char ch : entry.sourcePath) {
            if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '.' || ch == '_' || ch == '~')
                uri += char(ch);
            else {
                uri += '%';
                uri += kHex[ch >> 4];
                uri += kHex[ch & 15];
            }
        }
        return keepText(fromUtf8(uri));
    });
}

// 0 is the failure value and also the default of an entry without a time, so check the last error
// to tell them apart.
int64_t DYRA_DataCursorGetCreatedTime(DYRA_HANDLE cursor) {
    return locked(int64_t(0), [&] { return get<Cursor>(cursor)->current().created; });
}

int64_t DYRA_DataCursorGetLastModifiedTime(DYRA_HANDLE cursor) {
    return locked(int64_t(0), [&] { return get<Cursor>(cursor)->current().modified; });
}

int64_t DYRA_DataCursorGetLastAccessedTime(DYRA_HANDLE cursor) {
    return locked(int64_t(0), [&] { return get<Cursor>(cursor)->current().accessed; });
}

// ---- audio component ----

DYRA_HANDLE DYRA_CreatePCMAudioStreamFromFuncs(DYRA_HANDLE engine, void* const* callbacks, void* context) {
    return locked(DYRA_HANDLE(0), [&] {
        requireEngine(engine);
        if (!callbacks)
            fail(DYRA_E_INVALID_ARGUMENT);
        auto stream = std::make_shared<PcmStream>();
        for (size_t i = 0; i < stream->table.size(); ++i)
            stream->table[i] = callbacks[i];
        // These entries are called without a null test later on; the others may be null.
        for (int needed : {DYRA_PCM_CHANNELS, DYRA_PCM_SAMPLE_RATE, DYRA_PCM_LENGTH, DYRA_PCM_PREPARE, DYRA_PCM_READ})
            if (!stream->table[size_t(needed)])
                fail(DYRA_E_INVALID_ARGUMENT);
        stream->context = context;
        return addHandle(stream);
    });
}

double DYRA_PCMAudioStreamGetApproximateLengthSeconds(DYRA_HANDLE stream) {
    return run(-1.0, [&] {
        // Holds the stream while its callbacks run unlocked, so releasing the handle on another
        // thread cannot destroy it midway.
        std::shared_ptr<PcmStream> s;
        {
            std::lock_guard guard(engineLock());
            s = get<PcmStream>(stream);
        }
        // The callbacks run outside the engine lock: they take the caller's own locks.
        const int64_t frames = s->entry<DYRA_PcmLengthFn>(DYRA_PCM_LENGTH)(s->context);
        const int32_t rate = s->entry<DYRA_PcmSampleRateFn>(DYRA_PCM_SAMPLE_RATE)(s->context);
        // A rate of 0 would divide by zero. Otherwise 441000 frames at 44100 give 10.0 seconds.
        if (frames < 0 || rate <= 0)
            fail(DYRA_E_STREAM);
        return double(frames) / rate;
    });
}

// Works in three steps: look up the handles under the lock, question the stream without it, then
// lock again to check the project and insert the track. If it refuses, the stream stays with the
// caller's handle.
int32_t DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(DYRA_HANDLE disc, DYRA_HANDLE stream, int32_t position,
                                                            double pauseSeconds) {
    return run(int32_t(0), [&] {
        std::shared_ptr<PcmStream> s;
        {
            std::lock_guard guard(engineLock());
            s = get<PcmStream>(stream);
            // An early check, so that a wrong disc is refused before the callbacks run. The result
            // is dropped because the disc is looked up again later.
            audioDisc(get<Disc>(disc));
        }
        // The isfinite test catches NaN, for which both comparisons would be false. The upper
        // limit keeps the pause at 45000 blocks or fewer.
        if (!std::isfinite(pauseSeconds) || pauseSeconds < 0 || pauseSeconds > 600)
            fail(DYRA_E_INVALID_ARGUMENT);
        const int32_t channels = s->entry<DYRA_PcmChannelsFn>(DYRA_PCM_CHANNELS)(s->context);
        const int32_t rate = s->entry<DYRA_PcmSampleRateFn>(DYRA_PCM_SAMPLE_RATE)(s->context);
        const int64_t frames = s->entry<DYRA_PcmLengthFn>(DYRA_PCM_LENGTH)(s->context);
        if (channels != 2 || rate != 44100)
            fail(DYRA_E_AUDIO_FORMAT);
        // Limits one track to the whole disc, 211,680,000 frames, which also keeps its block count
        // well within 32 bits.
        if (frames < 0 || frames > kAudioCDBlocks * 588)
            fail(DYRA_E_STREAM);

        std::lock_guard guard(engineLock());
        // Looked up anew because the lock was free in between: the handle may have been released,
        // a write begun or tracks added.
        auto d = get<Disc>(disc);
        Disc& audio = audioDisc(d);
        requireChangeable(audio);
        // An audio CD numbers its tracks from 1 to 99.
        if (audio.segments.size() >= 99)
            fail(DYRA_E_TOO_MANY_TRACKS);
        Segment segment;
        segment.stream = s;
        segment.frames = frames;
        // Rounded to the nearest block of 1/75 second: 2 seconds give 150, and 0.01 seconds, or
        // 0.75 blocks, give 1.
        segment.pregapBlocks = int32_t(std::lround(pauseSeconds * 75));
        int64_t used = segment.pregapBlocks + lengthBlocks(segment);
        for (const auto& other : audio.segments)
            used += other.pregapBlocks + lengthBlocks(other);
        if (used > kAudioCDBlocks)
            fail(DYRA_E_NO_SPACE);
        // A negative position or one past the end appends; 0 puts the track first.
        const size_t at = position < 0 || size_t(position) > audio.segments.size() ? audio.segments.size()
                                                                                   : size_t(position);
        audio.segments.insert(audio.segments.begin() + long(at), std::move(segment));
        // The disc owns the stream now: it goes when its track goes.
        weakenHandle(stream);
        return 1;
    });
}

int32_t DYRA_DiscAudioGetSegmentCount(DYRA_HANDLE disc) {
    return locked(int32_t(-1), [&] { return int32_t(audioDisc(get<Disc>(disc)).segments.size()); });
}

// The stream survives the removal if something else still holds it, such as a handle made from
// this segment.
int32_t DYRA_DiscAudioRemoveSegment(DYRA_HANDLE disc, int32_t index) {
    std::shared_ptr<PcmStream> dropped; // released after the engine lock
    return locked(int32_t(0), [&] {
        auto d = get<Disc>(disc);
        Disc& audio = audioDisc(d);
        requireChangeable(audio);
        segmentAt(audio, index);
        // Takes over the reference before erase destroys the segment, so that a last release,
        // which can call back into the stream's owner, does not happen under the engine lock.
        dropped = audio.segments[size_t(index)].stream;
        audio.segments.erase(audio.segments.begin() + index);
        return 1;
    });
}

// Gives a handle on the track's own stream, with the same callbacks and context; nothing is
// copied.
DYRA_HANDLE DYRA_DiscAudioCreatePCMAudioStreamFromSegment(DYRA_HANDLE disc, int32_t index) {
    return locked(DYRA_HANDLE(0), [&] { return addHandle(segmentAt(audioDisc(get<Disc>(disc)), index).stream); });
}

// A field that was not set gives "", while null means failure.
const char16_t* DYRA_DiscAudioGetMetaDataStringW(DYRA_HANDLE disc, int32_t key) {
    return locked(static_cast<const char16_t*>(nullptr), [&] {
        auto d = get<Disc>(disc);
        return keepText(metaSlot(audioDisc(d).meta, key));
    });
}

// Passing null clears the field.
int32_t DYRA_DiscAudioSetMetaDataStringW(DYRA_HANDLE disc, int32_t key, const char16_t* value) {
    return locked(int32_t(0), [&] {
        auto d = get<Disc>(disc);
        Disc& audio = audioDisc(d);
        requireChangeable(audio);
        metaSlot(audio.meta, key) = fromWide(value);
        return 1;
    });
}

const char16_t* DYRA_DiscAudioGetSegmentMetaDataStringW(DYRA_HANDLE disc, int32_t index, int32_t key) {
    return locked(static_cast<const char16_t*>(nullptr), [&] {
        auto d = get<Disc>(disc);
        // The cast is valid because the disc itself is not const; segmentAt adds the const only in
        // its return type. metaSlot needs a changeable array even for reading.
        auto& segment = const_cast<Segment&>(segmentAt(audioDisc(d), index));
        return keepText(metaSlot(segment.meta, key));
    });
}

// Changes the text of one track, apart from the disc-wide fields. Since tracks are addressed by
// position, inserting or removing one before it changes the index to use.
int32_t DYRA_DiscAudioSetSegmentMetaDataStringW(DYRA_HANDLE disc, int32_t index, int32_t key, const char16_t* value) {
    return locked(int32_t(0), [&] {
        auto d = get<Disc>(disc);
        Disc& audio = audioDisc(d);
        requireChangeable(audio);
        auto& segment = const_cast<Segment&>(segmentAt(audio, index));
        metaSlot(segment.meta, key) = fromWide(value);
        return 1;
    });
}

} // extern "C"
