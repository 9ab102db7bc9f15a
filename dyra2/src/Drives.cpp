// Real drives through libburn. Linux has no drive letters: a drive is named by
// its libburn address (/dev/sr0) and its vendor and product.
#include "Engine.h"

#include <libburn/libburn.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace dyra {

// Writer.cpp: the ISO image as a libburn source (libisofs' copy of the same structure).
void* createIsoBurnSource(const Disc& disc, void** image);
// Cleanup in writeToDrive calls this on every way out, also with the null that image starts as.
void releaseIsoImage(void* image);

namespace {

void initBurn() {
    // Runs once and keeps its result, so after a failed start each later call fails too, without
    // another try.
    static const bool ready = [] {
        if (!burn::burn_initialize())
            return false;
        // No burn_set_signal_handling: libburn installs no handlers unless
        // asked, and every mode of it would take the host's signals away.
        burn::burn_msgs_set_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"),
                                       const_cast<char*>("dyra2"));
        return true;
    }();
    if (!ready)
        fail(DYRA_E_DRIVE);
}

// The ranges are inclusive: 0x12 falls into the second and gives DVD, while 0 matches none and
// gives DYRA_MEDIUM_NONE.
int32_t mediumOfProfile(int profile) {
    if (profile >= 0x08 && profile <= 0x0A)
        return DYRA_MEDIUM_CD;
    if (profile >= 0x10 && profile <= 0x2B)
        return DYRA_MEDIUM_DVD;
    if (profile >= 0x40 && profile <= 0x43)
        return DYRA_MEDIUM_BD;
    return DYRA_MEDIUM_NONE;
}

// Grabs the drive for one job and lets it go again, whatever happens.
struct Grab {
    burn::burn_drive_info* infos = nullptr;
    unsigned count = 0;
    burn::burn_drive* drive = nullptr;
    explicit Grab(const std::string& address) {
        char adr[BURN_DRIVE_ADR_LEN];
        // strncpy writes no terminator when the address fills the buffer, hence the explicit zero
        // on the next line.
        std::strncpy(adr, address.c_str(), sizeof adr - 1);
        adr[sizeof adr - 1] = 0;
        if (burn::burn_drive_scan_and_grab(&infos, adr, 1) != 1 || !infos)
            fail(DYRA_E_DRIVE);
        drive = infos[0].drive;
    }
    ~Grab() {
        if (infos) {
            // The drive pointer was taken from infos, so the drive is released before that array
            // is freed.
            burn::burn_drive_release(drive, 0);
            burn::burn_drive_info_free(infos);
        }
    }
};

// libburn pulls audio through this source: 16-bit little-endian stereo, the
// block layout of CD-DA.
struct PcmSource {
    // Borrowed from the disc being written, whose segments must stay in place until the burn has
    // ended.
    const Segment* segment;
    // Holds the whole track: four minutes take 240 * 176400 bytes, about 42 MB.
    std::vector<uint8_t> pending;
    size_t offset = 0;
    bool pulled = false;
    // Set on libburn's thread and read by writeToDrive once the drive is idle.
    int32_t error = DYRA_OK;
};

// Returns the bytes delivered, 0 at the end of the track and -1 on failure. Exceptions stop here,
// since they must not pass through libburn's C code; the error code waits in state for
// writeToDrive to raise.
int pcmRead(struct burn::burn_source* source, unsigned char* buffer, int size) {
    auto* state = static_cast<PcmSource*>(source->data);
    try {
        if (!state->pulled) {
            // The whole track is pulled once, in block-sized steps, on libburn's thread.
            pullTrack(*state->segment, [&](const uint8_t* data, size_t n) {
                state->pending.insert(state->pending.end(), data, data + n);
            });
            state->pulled = true;
        }
    } catch (const Error& e) {
        state->error = e.code;
        return -1;
    } catch (...) {
        state->error = DYRA_E_STREAM;
        return -1;
    }
    // With 5000 bytes pending and 4704 handed out, a request for 2352 gets the last 296, and the
    // next one gets 0.
    const size_t n = std::min(size_t(size), state->pending.size() - state->offset);
    std::memcpy(buffer, state->pending.data() + state->offset, n);
    state->offset += n;
    return int(n);
}

off_t pcmSize(struct burn::burn_source* source) {
    auto* state = static_cast<PcmSource*>(source->data);
    // A block of 2352 bytes holds 588 stereo frames of 4 bytes. The size rounds up to whole
    // blocks, so 1000 frames give 2 blocks, 4704 bytes.
    return off_t((state->segment->frames + 587) / 588 * 2352);
}

int pcmSetSize(struct burn::burn_source*, off_t) { return 0; }

// libburn calls this when the last reference to the source goes, so the source owns its PcmSource.
void pcmFree(struct burn::burn_source* source) { delete static_cast<PcmSource*>(source->data); }

} // namespace

namespace {

// The image files that stand in for drives, after the real ones.
void addImageDrives(Engine& engine) {
    const char* list = std::getenv("BRINDLEX_DYRA_IMAGE_DRIVES");
    if (!list)
        return;
    std::string paths = list;
    size_t start = 0;
    // Empty entries are skipped: "/a.iso::/b.iso" gives two drives. The last entry sets start to
    // the size plus 1, which ends the loop.
    while (start <= paths.size()) {
        size_t end = paths.find(':', start);
        if (end == std::string::npos)
            end = paths.size();
        if (end > start) {
            DriveInfo info;
            info.address = paths.substr(start, end - start);
            info.name = fromUtf8(info.address);
            // Makes openDriveDisc open the file as an ISO image instead of grabbing hardware.
            info.image = true;
            engine.drives.push_back(std::move(info));
        }
        start = end + 1;
    }
}

} // namespace

// Rebuilds the list from nothing, so an index from an earlier scan may now name another drive. If
// libburn cannot start, the call fails before the old list is cleared.
void scanDrives(Engine& engine) {
    initBurn();
    burn::burn_drive_info* infos = nullptr;
    unsigned count = 0;
    engine.drives.clear();
    engine.drivesScanned = true;
    // libburn scans on a thread of its own that fills infos and count when
    // done; until then it answers 0, and returning early would leave that
    // thread writing into this stack frame.
    int scanned = 0;
    while ((scanned = burn::burn_drive_scan(&infos, &count)) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (scanned < 0 || !infos) {
        addImageDrives(engine); // no real drives is no failure
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        char adr[BURN_DRIVE_ADR_LEN] = {0};
        DriveInfo info;
        // A drive whose address cannot be told stays in the list with an empty one, so the indexes
        // still follow libburn's order.
        if (burn::burn_drive_get_adr(&infos[i], adr) > 0)
            info.address = adr;
        std::string name = std::string(infos[i].vendor) + " " + infos[i].product;
        // Drives pad these fixed-width fields with blanks, and an empty product would leave the
        // joining blank behind.
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        info.name = fromUtf8(name);
        engine.drives.push_back(std::move(info));
    }
    burn::burn_drive_info_free(infos);
    addImageDrives(engine);
}

std::shared_ptr<Disc> openDriveDisc(const std::shared_ptr<Drive>& drive) {
    if (drive->info.image) {
        // An image file that has gone missing counts as a drive without a disc.
        struct stat st {};
        if (stat(drive->info.address.c_str(), &st) != 0)
            fail(DYRA_E_NO_DISC);
        return openDataImage(drive->info.address);
    }
    initBurn();
    // Held until the function returns or fails, so the drive is released on each path.
    Grab grab(drive->info.address);
    auto disc = std::make_shared<Disc>();
    disc->kind = DiscKind::Physical;
    disc->drive = drive;
    const enum burn::burn_disc_status status = burn::burn_disc_get_status(grab.drive);
    // Blank and full discs pass; they are described by the fields below.
    if (status == burn::BURN_DISC_EMPTY || status == burn::BURN_DISC_UNREADY || status == burn::BURN_DISC_UNSUITABLE)
        fail(DYRA_E_NO_DISC);
    disc->blank = status == burn::BURN_DISC_BLANK;
    disc->appendable = status == burn::BURN_DISC_APPENDABLE;
    disc->erasable = burn::burn_disc_erasable(grab.drive) == 1;
    int profile = 0;
    char profileName[80] = {0};
    if (burn::burn_disc_get_profile(grab.drive, &profile, profileName) == 1)
        disc->medium = mediumOfProfile(profile);
    disc->freeBytes = int64_t(burn::burn_disc_available_space(grab.drive, nullptr));
    int start = 0, next = 0;
    // Capacity is the free space plus what lies before the next writable address, in blocks of
    // 2048 bytes: an address of 100000 adds 204800000. Without such an address, capacity equals
    // the free space.
    disc->capacity = disc->freeBytes;
    if (burn::burn_disc_track_lba_nwa(grab.drive, nullptr, 0, &start, &next) == 1 && next > 0)
        disc->capacity += int64_t(next) * 2048;
    return disc;
}

// Builds a libburn disc of one session, with a track per audio segment or a single track for the
// ISO image, starts the burn and blocks until it ends. The tracks read from disc while burning, so
// it must not change meanwhile.
void writeToDrive(const Disc& disc, Drive& drive, bool simulate) {
    initBurn();
    Grab grab(drive.info.address);
    const enum burn::burn_disc_status status = burn::burn_disc_get_status(grab.drive);
    if (status != burn::BURN_DISC_BLANK && status != burn::BURN_DISC_APPENDABLE)
        fail(DYRA_E_NO_DISC);

    burn::burn_disc* target = burn::burn_disc_create();
    burn::burn_session* session = burn::burn_session_create();
    burn::burn_disc_add_session(target, session, BURN_POS_END);
    std::vector<burn::burn_track*> tracks;
    std::vector<burn::burn_source*> sources;
    std::vector<PcmSource*> pcm;
    void* image = nullptr;
    // The members are references, so it sees tracks, sources and the image added after this point.
    // Being declared after grab, it runs before the drive is released.
    struct Cleanup {
        burn::burn_disc*& d;
        burn::burn_session*& s;
        std::vector<burn::burn_track*>& t;
        std::vector<burn::burn_source*>& src;
        void*& img;
        ~Cleanup() {
            // Tracks hold references to their sources, so they go first, then the references kept
            // here. The image comes last because its source reads from it.
            for (auto* track : t)
                burn::burn_track_free(track);
            for (auto* source : src)
                burn::burn_source_free(source);
            burn::burn_session_free(s);
            burn::burn_disc_free(d);
            releaseIsoImage(img);
        }
    } cleanup{target, session, tracks, sources, image};

    if (disc.kind == DiscKind::VirtualAudio) {
        if (disc.segments.empty())
            fail(DYRA_E_NO_AUDIO_COMPONENT);
        for (const auto& segment : disc.segments) {
            burn::burn_track* track = burn::burn_track_create();
            tracks.push_back(track);
            // The 1 asks libburn to fill up the track's last sector with zeros.
            burn::burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
            // The samples are already little-endian, as libburn expects them, so no bytes are
            // swapped.
            burn::burn_track_set_byte_swap(track, 0);
            auto* state = new PcmSource{&segment, {}, 0, false, DYRA_OK};
            pcm.push_back(state);
            // libburn releases a source with free(), so it must not come from new. The zeroed
            // memory leaves the optional callbacks unset.
            auto* source = static_cast<burn::burn_source*>(calloc(1, sizeof(burn::burn_source)));
            if (!source) {
                delete state;
                fail(DYRA_E_OUT_OF_MEMORY);
            }
            // This one reference belongs to the sources list and is given up in Cleanup; the track
            // takes its own.
            source->refcount = 1;
            source->read = pcmRead;
            source->get_size = pcmSize;
            source->set_size = pcmSetSize;
            source->free_data = pcmFree;
            source->data = state;
            // Listed before it is attached, so that a failure in the next call still frees it.
            sources.push_back(source);
            if (burn::burn_track_set_source(track, source) != burn::BURN_SOURCE_OK)
                fail(DYRA_E_DRIVE);
            // Counted in blocks of 1/75 s: 150 make a pause of 2 s. For 0 the setting is left to
            // libburn.
            if (segment.pregapBlocks > 0)
                burn::burn_track_set_pregap_size(track, segment.pregapBlocks, 0);
            burn::burn_session_add_track(session, track, BURN_POS_END);
        }
    } else if (disc.kind == DiscKind::VirtualData) {
        auto* source = static_cast<burn::burn_source*>(createIsoBurnSource(disc, &image));
        sources.push_back(source);
        burn::burn_track* track = burn::burn_track_create();
        tracks.push_back(track);
        burn::burn_track_define_data(track, 0, 0, 0, BURN_MODE1);
        if (burn::burn_track_set_source(track, source) != burn::BURN_SOURCE_OK)
            fail(DYRA_E_DRIVE);
        burn::burn_session_add_track(session, track, BURN_POS_END);
    } else {
        fail(DYRA_E_READ_ONLY);
    }

    burn::burn_write_opts* opts = burn::burn_write_opts_new(grab.drive);
    burn::burn_write_opts_set_perform_opc(opts, 0);
    burn::burn_write_opts_set_simulate(opts, simulate ? 1 : 0);
    burn::burn_write_opts_set_underrun_proof(opts, 1);
    char reasons[BURN_REASONS_LEN];
    // Lets libburn pick a write type that suits drive, medium and tracks. The options are not
    // covered by Cleanup and so are freed by hand before failing.
    if (burn::burn_write_opts_auto_write_type(opts, target, reasons, 0) == burn::BURN_WRITE_NONE) {
        burn::burn_write_opts_free(opts);
        fail(DYRA_E_DRIVE);
    }
    burn::burn_disc_write(opts, target);
    burn::burn_write_opts_free(opts);
    // libburn writes on a thread of its own; wait until the drive is idle again.
    burn::burn_progress progress;
    // Leaving earlier would free tracks and sources that the writing thread still uses.
    while (burn::burn_drive_get_status(grab.drive, &progress) != burn::BURN_DRIVE_IDLE)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Checked before the drive's own verdict, so a failed audio stream is reported with its own
    // code and not as a drive error. The states are still alive, since Cleanup has not yet run.
    for (auto* state : pcm)
        if (state->error != DYRA_OK)
            fail(state->error);
    if (burn::burn_drive_wrote_well(grab.drive) != 1)
        fail(DYRA_E_DRIVE);
}

} // namespace dyra
