#pragma once
// The engine's objects behind the handles, and the one lock that guards them.
#include "dyra2.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dyra {

// A refusal carries its engine error code to the export, which records it.
struct Error {
    int32_t code;
};

[[noreturn]] inline void fail(int32_t code) { throw Error{code}; }

// CD-Text fields: title, performer, songwriter, composer, arranger, message, ISRC.
constexpr size_t kMetaFields = 7;

struct Object {
    virtual ~Object() = default;
};

// One lock for the whole engine: calls are short, and the writer threads work
// on snapshots taken under it.
std::recursive_mutex& engineLock();

struct DriveInfo {
    std::string address;
    std::u16string name;
    bool image = false; // an image file standing in for a drive
};

struct Engine : Object {
    bool drivesScanned = false;
    std::vector<DriveInfo> drives;
};

// One entry of a data tree: a folder or a file.
struct Node {
    std::u16string name;
    bool folder = false;
    std::string sourcePath; // virtual discs: the local file, UTF-8
    int64_t size = 0;
    int64_t created = 0, modified = 0, accessed = 0; // 10 ns since 1900 UTC
    std::vector<std::shared_ptr<Node>> children; // sorted by name, case ignored

    std::shared_ptr<Node> find(const std::u16string& childName) const;
    void insert(std::shared_ptr<Node> child);
};

struct PcmStream : Object {
    std::array<void*, DYRA_PCM_ENTRIES> table{};
    void* context = nullptr;
    ~PcmStream() override;

    template <typename F> F entry(int i) const { return reinterpret_cast<F>(table[size_t(i)]); }
};

struct Segment {
    std::shared_ptr<PcmStream> stream;
    int64_t frames = 0;
    int32_t pregapBlocks = 0;
    std::array<std::u16string, kMetaFields> meta;
};

enum class DiscKind { VirtualData, VirtualAudio, Image, Physical };

struct Drive;

struct Disc : Object {
    DiscKind kind = DiscKind::VirtualData;
    bool busy = false; // being written: no changes
    // Data component.
    std::u16string title;
    std::shared_ptr<Node> root = std::make_shared<Node>();
    int64_t capacity = 0;
    // Audio component.
    std::vector<Segment> segments;
    std::array<std::u16string, kMetaFields> meta;
    // Physical discs.
    std::shared_ptr<Drive> drive;
    bool blank = false, appendable = false, erasable = false;
    int32_t medium = DYRA_MEDIUM_NONE;
    int64_t freeBytes = 0;

    bool isVirtual() const { return kind == DiscKind::VirtualData || kind == DiscKind::VirtualAudio; }
    bool hasData() const { return kind != DiscKind::VirtualAudio && (kind != DiscKind::Physical || !blank); }
    bool hasAudio() const { return kind == DiscKind::VirtualAudio; }
    // A data tree with "VIDEO_TS" in its root (any case).
    bool hasVideo() const;
    int64_t usedDataBytes() const;
};

struct Project : Object {
    std::shared_ptr<Disc> disc;
};

struct Cursor : Object {
    std::shared_ptr<Disc> disc;
    std::shared_ptr<Node> folder;
    std::u16string folderPath; // disc path of the folder, "" for the root
    int64_t index = -1;        // before the first entry

    const Node& current() const;
};

// Handles: a table of 32-bit ids. A stream handed to a disc is held weakly
// by its handle, so the disc decides when the stream goes.
DYRA_HANDLE addHandle(std::shared_ptr<Object> object);
void weakenHandle(DYRA_HANDLE handle);
void removeHandle(DYRA_HANDLE handle);
std::shared_ptr<Object> findHandle(DYRA_HANDLE handle);

template <typename T> std::shared_ptr<T> get(DYRA_HANDLE handle) {
    std::shared_ptr<Object> object = findHandle(handle);
    if (!object)
        fail(DYRA_E_INVALID_HANDLE);
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed)
        fail(DYRA_E_WRONG_HANDLE_KIND);
    return typed;
}

// Texts.
std::u16string fromWide(const char16_t* text); // null gives ""
std::string toUtf8(const std::u16string& text);
std::u16string fromUtf8(const std::string& text);
bool equalsIgnoreCase(const std::u16string& a, const std::u16string& b);
int compareIgnoreCase(const std::u16string& a, const std::u16string& b);
const char16_t* keepText(std::u16string text); // thread-local, see the header

// Disc paths: "/" separators, no leading or trailing "/", no "." or "..".
std::vector<std::u16string> splitDiscPath(const std::u16string& path);
std::shared_ptr<Node> findFolder(const Disc& disc, const std::u16string& path);

// Times as the engine gives them.
int64_t engineTimeFromUnix(int64_t seconds, int64_t nanoseconds);
int64_t engineTimeNow();

// Writing (Writer.cpp, Drives.cpp).
void writeDataImage(const Disc& disc, const std::string& path);
void writeAudioImage(const Disc& disc, const std::string& binPath);
std::shared_ptr<Disc> openDataImage(const std::string& path);
// Pulls a track's PCM (exactly its frames, zero-padded to whole blocks) into sink.
void pullTrack(const Segment& segment, const std::function<void(const uint8_t*, size_t)>& sink);

struct Drive : Object {
    DriveInfo info;
    ~Drive() override;
};
void scanDrives(Engine& engine);
std::shared_ptr<Disc> openDriveDisc(const std::shared_ptr<Drive>& drive);
void writeToDrive(const Disc& disc, Drive& drive, bool simulate);

} // namespace dyra
