// Images: ISO 9660 with Joliet and Rock Ridge through libisofs, BIN plus CUE
// for audio CDs. Every image is written to a temporary file beside the target
// and renamed over it, so a failed write leaves the old file.
#include "Engine.h"

// libburn's header puts its names in a C++ namespace; this file takes the
// copy of its source structure that libisofs carries instead.
#define LIBISOFS_WITHOUT_LIBBURN
#include <libisofs/libisofs.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

namespace dyra {
namespace {

// Setup runs once, on the first call, because C++ initialises a local static a single time even
// when threads race for it. A failure is remembered too: later calls find `ready` false and fail
// again without retrying.
void initIsofs() {
    static const bool ready = [] {
        if (iso_init() < 0)
            return false;
        // Names go in and come out as UTF-8, whatever the process locale.
        iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
        // Keeps libisofs from queueing or printing messages; errors reach the engine only through
        // return values.
        iso_set_msgs_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"), const_cast<char*>("dyra2"));
        return true;
    }();
    if (!ready)
        fail(DYRA_E_INTERNAL);
}

// A file created exclusively beside the target, renamed over it on commit.
class AtomicFile {
public:
    // Tries up to 16 random suffixes, moving on to another only when the name is taken (EEXIST).
    // Any other error, such as a missing directory, ends the loop at once. Being in the target's
    // own directory keeps the later rename within one file system, which rename requires.
    explicit AtomicFile(const std::string& target) : m_target(target) {
        std::random_device random;
        for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".tmp%08x", unsigned(random()));
            m_temp = target + suffix;
            m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            fail(DYRA_E_IMAGE);
    }
    // Without a commit the temporary file is thrown away. This is how an exception anywhere in a
    // write cleans up after itself.
    ~AtomicFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temp.c_str());
        }
    }
    // The kernel may take fewer bytes than asked, so this loops until all are written. An
    // interrupted call is repeated; a return of zero counts as failure, which also keeps the loop
    // from spinning.
    void write(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        while (size > 0) {
            const ssize_t n = ::write(m_fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(DYRA_E_IMAGE);
            p += n;
            size -= size_t(n);
        }
    }
    // The data is flushed to disk before the rename, so the target's name does not come to point
    // at contents that are still unwritten.
    void commit() {
        if (::fsync(m_fd) != 0 || ::close(m_fd) != 0) {
            m_fd = -1;
            ::unlink(m_temp.c_str());
            fail(DYRA_E_IMAGE);
        }
        // From here the destructor has nothing to do: the descriptor is closed, and the temporary
        // name is either renamed or unlinked below.
        m_fd = -1;
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
            ::unlink(m_temp.c_str());
            fail(DYRA_E_IMAGE);
        }
    }

private:
    std::string m_target, m_temp;
    int m_fd = -1;
};

// Holds one reference to an image and drops it on scope exit. Set `image` to null to hand that
// reference to someone else.
struct ImageRef {
    IsoImage* image = nullptr;
    ~ImageRef() {
        if (image)
            iso_image_unref(image);
    }
};

// Copies the engine's tree into the image depth first. A file's name in the image comes from the
// node, while its contents come from `sourcePath`, so the two may differ.
void addTree(IsoImage* image, IsoDir* dir, const Node& folder) {
    for (const auto& child : folder.children) {
        const std::string name = toUtf8(child->name);
        if (child->folder) {
            IsoDir* sub = nullptr;
            if (iso_tree_add_new_dir(dir, name.c_str(), &sub) < 0)
                fail(DYRA_E_IMAGE);
            addTree(image, sub, *child);
        } else {
            IsoNode* node = nullptr;
            // A source file that is missing or may not be read is reported as DYRA_E_SOURCE; any
            // other refusal counts as a fault of the image.
            const int r = iso_tree_add_new_node(image, dir, name.c_str(), child->sourcePath.c_str(), &node);
            if (r < 0)
                fail(r == int(ISO_FILE_DOESNT_EXIST) || r == int(ISO_FILE_ACCESS_DENIED) ? DYRA_E_SOURCE
                                                                                         : DYRA_E_IMAGE);
        }
    }
}

// Runs the job on a thread of the engine's own and waits for it; its error
// comes back to the caller.
template <typename F> void onEngineThread(F&& job) {
    // An exception that left the thread function would end the process, so each kind is turned
    // into a code here. The code is read only after the join, so it needs no lock.
    int32_t error = DYRA_OK;
    std::thread worker([&] {
        try {
            job();
        } catch (const Error& e) {
            error = e.code;
        } catch (const std::bad_alloc&) {
            error = DYRA_E_OUT_OF_MEMORY;
        } catch (...) {
            error = DYRA_E_INTERNAL;
        }
    });
    worker.join();
    if (error != DYRA_OK)
        fail(error);
}

// Double quotes become single ones and line breaks become spaces: `Album "One"` comes out as
// `Album 'One'`. Otherwise the text could end its own quotes or start a new CUE line.
std::string cueText(const std::u16string& text) {
    // CUE values are quoted and one line long.
    std::string out = toUtf8(text);
    for (char& c : out)
        if (c == '"')
            c = '\'';
        else if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// Minutes, seconds and frames at 75 blocks a second: 225 blocks give 00:03:00 and 375 give
// 00:05:00.
std::string msf(int64_t blocks) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(blocks / (75 * 60)), int(blocks / 75 % 60),
                  int(blocks % 75));
    return text;
}

} // namespace

namespace {
// Drops one reference. The last one frees the source's private data first and then the structure
// itself, since the data is reached through it.
void freeSource(burn_source* s) {
    if (--s->refcount < 1) {
        if (s->free_data)
            s->free_data(s);
        free(s);
    }
}
} // namespace

// On success the caller owns both the source and the image reference in `imageOut` and must
// release the two separately. On failure it throws and leaves `imageOut` untouched.
struct burn_source* createIsoSource(const Disc& disc, IsoImage** imageOut) {
    initIsofs();
    ImageRef ref;
    std::string volume = toUtf8(disc.title);
    if (volume.empty())
        volume = "DISC";
    if (iso_image_new(volume.c_str(), &ref.image) < 0)
        fail(DYRA_E_OUT_OF_MEMORY);
    iso_image_set_volume_id(ref.image, volume.c_str());
    // Must come before the tree is filled, because libisofs applies it as files are added: a link
    // goes in as the file it points to.
    iso_tree_set_follow_symlinks(ref.image, 1);
    addTree(ref.image, iso_image_get_root(ref.image), *disc.root);
    IsoWriteOpts* opts = nullptr;
    if (iso_write_opts_new(&opts, 1) < 0)
        fail(DYRA_E_OUT_OF_MEMORY);
    iso_write_opts_set_iso_level(opts, 3); // files over 4 GiB
    iso_write_opts_set_rockridge(opts, 1);
    iso_write_opts_set_joliet(opts, 1);
    // Plain Joliet cuts names at 64 characters and limits path length; these two options relax
    // both limits.
    iso_write_opts_set_joliet_longer_paths(opts, 1);
    iso_write_opts_set_joliet_long_names(opts, 1);
    iso_write_opts_set_relaxed_vol_atts(opts, 1);
    struct burn_source* source = nullptr;
    const int r = iso_image_create_burn_source(ref.image, opts, &source);
    iso_write_opts_free(opts);
    if (r < 0)
        fail(DYRA_E_IMAGE);
    *imageOut = ref.image;
    // The reference now belongs to the caller; clearing it stops `ref` from dropping it on return.
    ref.image = nullptr;
    return source;
}

// The size check comes first, so a disc that is too full is refused before any temporary file
// exists. After that, locals are destroyed in reverse order on every exit: the source goes first,
// then the image it reads from, then the temporary file.
void writeDataImage(const Disc& disc, const std::string& path) {
    if (disc.usedDataBytes() > disc.capacity)
        fail(DYRA_E_NO_SPACE);
    AtomicFile file(path);
    IsoImage* image = nullptr;
    struct burn_source* source = createIsoSource(disc, &image);
    ImageRef ref{image};
    // An unfinished read leaves libisofs' writer thread running: cancel it.
    struct Free {
        burn_source* s;
        bool done = false;
        ~Free() {
            // Sources of version 0 have no `cancel` member to look at, hence the version test
            // before it.
            if (!done && s->version >= 1 && s->cancel)
                s->cancel(s);
            freeSource(s);
        }
    } freeSource{source};
    onEngineThread([&] {
        // libisofs drops the tail when a read asks for more than is left:
        // never ask past the announced size.
        // Large reads: fewer trips through libisofs' ring buffer and the kernel.
        std::vector<unsigned char> buffer(2048 * 512);
        const int64_t size = int64_t(source->get_size(source));
        int64_t total = 0;
        while (total < size) {
            // With 2,500,000 bytes announced, full reads ask for 1,048,576, then 1,048,576, then
            // 402,848. A read may return less; `total` advances by what really came.
            const int chunk = int(std::min<int64_t>(int64_t(buffer.size()), size - total));
            const int n = source->read_xt ? source->read_xt(source, buffer.data(), chunk)
                                          : source->read(source, buffer.data(), chunk);
            if (n <= 0)
                fail(DYRA_E_IMAGE);
            file.write(buffer.data(), size_t(n));
            total += n;
        }
    });
    // Reached only when the whole image was read. If the job throws, the flag stays false and the
    // destructor cancels the source.
    freeSource.done = true;
    file.commit();
}

// Pulls exactly `frames` frames of 16-bit stereo into `sink`, padded with
// zeros to whole 2352-byte blocks.
void pullTrack(const Segment& segment, const std::function<void(const uint8_t*, size_t)>& sink) {
    PcmStream& s = *segment.stream;
    if (!s.entry<DYRA_PcmPrepareFn>(DYRA_PCM_PREPARE)(s.context))
        fail(DYRA_E_STREAM);
    // Eight blocks of 588 frames. A frame is two 16-bit samples, 4 bytes, so a block is 588 * 4 =
    // 2352 bytes.
    constexpr int32_t kFramesPerPull = 588 * 8;
    std::vector<uint8_t> buffer(size_t(kFramesPerPull) * 4);
    int64_t left = segment.frames;
    int64_t written = 0;
    try {
        while (left > 0) {
            const int32_t want = int32_t(std::min<int64_t>(left, kFramesPerPull));
            int32_t got = 0;
            // A read that succeeds but yields no frames is an error as well, since the loop could
            // not advance; a count above `want` would run past the buffer.
            if (!s.entry<DYRA_PcmReadFn>(DYRA_PCM_READ)(s.context, buffer.data(), want, &got) || got <= 0 ||
                got > want)
                fail(DYRA_E_STREAM);
            sink(buffer.data(), size_t(got) * 4);
            left -= got;
            written += got;
        }
    } catch (...) {
        // A prepared stream is finished on failure too, then the error goes on. The finish entry
        // is optional. The call for the successful path stands outside the try, so it cannot run
        // twice.
        if (auto finish = s.entry<DYRA_PcmFinishFn>(DYRA_PCM_FINISH))
            finish(s.context);
        throw;
    }
    if (auto finish = s.entry<DYRA_PcmFinishFn>(DYRA_PCM_FINISH))
        finish(s.context);
    // 463050 frames leave 294 over whole blocks, so 588 - 294 = 294 frames of zeros follow. The
    // outer remainder turns 588 into 0 when the length already fits.
    const int64_t pad = (588 - written % 588) % 588;
    if (pad) {
        std::vector<uint8_t> zeros(size_t(pad) * 4, 0);
        sink(zeros.data(), zeros.size());
    }
}

void writeAudioImage(const Disc& disc, const std::string& binPath) {
    if (disc.segments.empty())
        fail(DYRA_E_NO_AUDIO_COMPONENT);
    std::string cuePath = binPath;
    const size_t slash = cuePath.rfind('/');
    const size_t dot = cuePath.rfind('.');
    // A dot counts as the start of an extension only after the last slash: `a.b/disc` becomes
    // `a.b/disc.cue`, not `a.cue`.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        cuePath.resize(dot);
    cuePath += ".cue";
    // A target already ending in `.cue` would make both files the same one.
    if (cuePath == binPath)
        fail(DYRA_E_INVALID_ARGUMENT);
    const std::string binName = binPath.substr(slash == std::string::npos ? 0 : slash + 1);

    AtomicFile bin(binPath);
    std::string cue;
    auto line = [&](const std::string& text) { cue += text + "\r\n"; };
    // Indexed by the DYRA_META_ field number, so the order must follow those constants.
    static const char* const kMetaWords[kMetaFields] = {"TITLE", "PERFORMER", "SONGWRITER", "COMPOSER",
                                                        "ARRANGER", "MESSAGE", "ISRC"};
    // Empty fields are left out. The ISRC is written without quotes, title and performer as quoted
    // commands, and the rest as REM remarks.
    auto metaLines = [&](const std::array<std::u16string, kMetaFields>& meta, const char* indent) {
        for (size_t k = 0; k < meta.size(); ++k) {
            if (meta[k].empty())
                continue;
            if (k == DYRA_META_ISRC)
                line(std::string(indent) + "ISRC " + cueText(meta[k]));
            else if (k == DYRA_META_COMPOSER || k == DYRA_META_SONGWRITER || k == DYRA_META_ARRANGER ||
                     k == DYRA_META_MESSAGE)
                line(std::string(indent) + "REM " + kMetaWords[k] + " \"" + cueText(meta[k]) + "\"");
            else
                line(std::string(indent) + kMetaWords[k] + " \"" + cueText(meta[k]) + "\"");
        }
    };
    metaLines(disc.meta, "");
    line("FILE \"" + cueText(fromUtf8(binName)) + "\" BINARY");

    onEngineThread([&] {
        std::vector<uint8_t> silence(2352, 0);
        // Position in the BIN file, counted in blocks from its start and over all tracks, as the
        // INDEX times are.
        int64_t block = 0;
        for (size_t t = 0; t < disc.segments.size(); ++t) {
            const Segment& segment = disc.segments[t];
            char header[32];
            std::snprintf(header, sizeof header, "  TRACK %02d AUDIO", int(t + 1));
            line(header);
            metaLines(segment.meta, "    ");
            if (segment.pregapBlocks > 0) {
                line("    INDEX 00 " + msf(block));
                for (int32_t i = 0; i < segment.pregapBlocks; ++i)
                    bin.write(silence.data(), silence.size());
                block += segment.pregapBlocks;
            }
            line("    INDEX 01 " + msf(block));
            int64_t bytes = 0;
            pullTrack(segment, [&](const uint8_t* data, size_t size) {
                bin.write(data, size);
                bytes += int64_t(size);
            });
            // Exact, because pullTrack pads each track to whole blocks.
            block += bytes / 2352;
        }
    });

    // Both files are completely written before the first rename, so a failing stream or a full
    // disk up to here leaves the old pair in place.
    AtomicFile cueFile(cuePath);
    cueFile.write(cue.data(), cue.size());
    bin.commit();
    cueFile.commit();
}

namespace {

// Rebuilds folders and plain files recursively; links and special nodes are skipped. The type is
// checked before the casts to IsoDir and IsoFile, which are valid only for a node of that kind.
void importTree(IsoDir* dir, Node& folder) {
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(dir, &iter) < 0)
        fail(DYRA_E_IMAGE);
    IsoNode* node = nullptr;
    while (iso_dir_iter_next(iter, &node) == 1) {
        const enum IsoNodeType type = iso_node_get_type(node);
        if (type != LIBISO_DIR && type != LIBISO_FILE)
            continue;
        auto child = std::make_shared<Node>();
        child->name = fromUtf8(iso_node_get_name(node));
        child->folder = type == LIBISO_DIR;
        child->modified = engineTimeFromUnix(iso_node_get_mtime(node), 0);
        child->accessed = engineTimeFromUnix(iso_node_get_atime(node), 0);
        child->created = engineTimeFromUnix(iso_node_get_ctime(node), 0);
        if (child->folder)
            importTree(reinterpret_cast<IsoDir*>(node), *child);
        else
            child->size = int64_t(iso_file_get_size(reinterpret_cast<IsoFile*>(node)));
        folder.insert(std::move(child));
    }
    iso_dir_iter_free(iter);
}

} // namespace

// The untyped pointers keep libisofs types out of the signature. The image must later go to
// releaseIsoImage.
void* createIsoBurnSource(const Disc& disc, void** image) {
    IsoImage* made = nullptr;
    void* source = createIsoSource(disc, &made);
    *image = made;
    return source;
}

void releaseIsoImage(void* image) {
    if (image)
        iso_image_unref(static_cast<IsoImage*>(image));
}

std::shared_ptr<Disc> openDataImage(const std::string& path) {
    initIsofs();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        fail(DYRA_E_IMAGE);
    IsoDataSource* source = nullptr;
    if (iso_data_source_new_from_file(path.c_str(), &source) < 0)
        fail(DYRA_E_IMAGE);
    ImageRef ref;
    IsoReadOpts* opts = nullptr;
    // If only the second call fails, `ref` still frees the image made by the first.
    if (iso_image_new("", &ref.image) < 0 || iso_read_opts_new(&opts, 0) < 0) {
        iso_data_source_unref(source);
        fail(DYRA_E_OUT_OF_MEMORY);
    }
    IsoReadImageFeatures* features = nullptr;
    const int r = iso_image_import(ref.image, source, opts, &features);
    // All three helpers are released before the result is looked at, so a failed import frees them
    // too.
    iso_read_opts_free(opts);
    iso_data_source_unref(source);
    if (features)
        iso_read_image_features_destroy(features);
    if (r < 0)
        fail(DYRA_E_IMAGE);
    auto disc = std::make_shared<Disc>();
    disc->kind = DiscKind::Image;
    disc->medium = DYRA_MEDIUM_IMAGE;
    // An opened image counts as exactly full: its capacity is the size of its file.
    disc->capacity = int64_t(st.st_size);
    disc->root->folder = true;
    if (const char* volume = iso_image_get_volume_id(ref.image))
        disc->title = fromUtf8(volume);
    // Names, sizes and times are copied into the engine's nodes, since `ref` drops the image on
    // return.
    importTree(iso_image_get_root(ref.image), *disc->root);
    return disc;
}

} // namespace dyra
