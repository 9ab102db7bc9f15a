/*
 * Tests the data-disc calls of the DYRA C API from start to finish. Project builds a virtual disc,
 * the tests fill it from files in a TempDir and write it to an ISO image, and the result is read
 * back twice: by readImage through libisofs and by walkCursor through the engine's own cursors.
 * Both helpers flatten a tree into plain values, so whole discs can be compared. DYRA_GetLastError
 * is read directly after the call it belongs to, because later calls overwrite it.
 */
#include <vector>
#include "TestSupport.h"

#define LIBISOFS_WITHOUT_LIBBURN
#include <libisofs/libisofs.h>

#include <map>
#include <sys/stat.h>

using namespace dyratest;

namespace {

// Owns the two handles a test needs. Members are initialised in declaration order, so project must
// stay above disc, which is made from it. Do not copy a Project: both copies would release the
// same handles.
struct Project {
    // The second argument is the capacity in bytes, as the capacity test shows with 100000. With
    // 0, the 300000-byte file of the first test still fits.
    DYRA_HANDLE project = DYRA_CreateDataProject(engine(), 0);
    DYRA_HANDLE disc = DYRA_ProjectGetVirtualDisc(project);
    ~Project() {
        DYRA_Release(disc);
        DYRA_Release(project);
    }
};

// Reduces contents to "size:hash", so a failed map comparison prints short texts and not 300000
// bytes. The hash wraps at 64 bits and is only compared with other results of this function.
std::string digest(const std::string& bytes) {
    uint64_t h = 1469598103934665603ULL;
    // The bytes must be unsigned: a signed char above 0x7F would be sign-extended and flip the
    // upper bits of h as well.
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ULL;
    return std::to_string(bytes.size()) + ":" + std::to_string(h);
}

// Name -> size and digest of the contents ("" and a trailing "/" for folders)
// of an ISO image read back with libisofs, through Rock Ridge or through Joliet.
std::map<std::string, std::string> readImage(const std::string& path, bool joliet) {
    // libisofs has to be initialised before its other functions are used.
    iso_init();
    std::map<std::string, std::string> tree;
    IsoDataSource* src = nullptr;
    EXPECT_GE(iso_data_source_new_from_file(path.c_str(), &src), 0);
    IsoImage* image = nullptr;
    iso_image_new("", &image);
    IsoReadOpts* opts = nullptr;
    iso_read_opts_new(&opts, 0);
    // libisofs prefers Rock Ridge when an image has both. Without these two options the Joliet
    // pass would read the Rock Ridge names again and prove nothing new.
    if (joliet) {
        iso_read_opts_set_no_rockridge(opts, 1);
        iso_read_opts_set_preferjoliet(opts, 1);
    }
    IsoReadImageFeatures* features = nullptr;
    EXPECT_GE(iso_image_import(image, src, opts, &features), 0);
    // Both extensions are required in either mode, so an image that lacks one fails even in the
    // pass that reads the other.
    EXPECT_NE(iso_read_image_features_has_joliet(features), 0);
    EXPECT_NE(iso_read_image_features_has_rockridge(features), 0);
    // Depth-first walk that passes the path down as a prefix: "music/" plus "Ärger" gives the key
    // "music/Ärger/", and its children start from there. It is a std::function because the lambda
    // has to call itself by name.
    std::function<void(IsoDir*, const std::string&)> walk = [&](IsoDir* dir, const std::string& prefix) {
        IsoDirIter* it = nullptr;
        iso_dir_get_children(dir, &it);
        IsoNode* node = nullptr;
        // The iterator gives 1 for a node, 0 at the end and a negative value on failure, so
        // comparing with 1 stops on both of the latter.
        while (iso_dir_iter_next(it, &node) == 1) {
            const std::string name = prefix + iso_node_get_name(node);
            if (iso_node_get_type(node) == LIBISO_DIR) {
                tree[name + "/"] = "";
                walk(reinterpret_cast<IsoDir*>(node), name + "/");
            } else {
                // Whatever is not a folder is cast to a file, so this reader suits only images
                // made of folders and regular files.
                IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
                std::string bytes(size_t(iso_stream_get_size(stream)), '\0');
                iso_stream_open(stream);
                size_t done = 0;
                // A read may deliver less than was asked for, so the loop goes on from done. If it
                // stops early, the rest of the buffer stays zero and the digest of a file such as
                // the 'x'-filled one no longer matches.
                while (done < bytes.size()) {
                    int n = iso_stream_read(stream, bytes.data() + done, bytes.size() - done);
                    if (n <= 0)
                        break;
                    done += size_t(n);
                }
                iso_stream_close(stream);
                tree[name] = digest(bytes);
            }
        }
        iso_dir_iter_free(it);
    };
    // The root gets an empty prefix and no entry of its own, so keys look like "a.txt" and not
    // "/a.txt".
    walk(iso_image_get_root(image), "");
    // The map holds only copied names and digests, so the libisofs objects can go before it is
    // returned.
    iso_read_image_features_destroy(features);
    iso_read_opts_free(opts);
    iso_image_unref(image);
    iso_data_source_unref(src);
    return tree;
}

// A copy of what the cursor tells about one entry, still valid after the cursor has moved on or
// been released.
struct Entry {
    std::string path, name, sourceUri;
    bool file;
    int64_t size, modified;
};

// Lists a folder before its contents, in cursor order. It uses the cursor up, so a caller that
// wants to walk again must reset it; releasing it also stays with the caller.
std::vector<Entry> walkCursor(DYRA_HANDLE cursor) {
    std::vector<Entry> out;
    while (DYRA_DataCursorNext(cursor) == 1) {
        // The values must follow the field order of Entry. utf8 turns a null text into an empty
        // string.
        Entry e{utf8(DYRA_DataCursorGetDiscPathW(cursor)), utf8(DYRA_DataCursorGetNameW(cursor)),
                utf8(DYRA_DataCursorGetFileSourceURIW(cursor)), DYRA_DataCursorIsFile(cursor) == 1,
                DYRA_DataCursorGetSize(cursor), DYRA_DataCursorGetLastModifiedTime(cursor)};
        // Exactly one of the two answers must be yes: both or neither makes the booleans equal and
        // fails.
        EXPECT_NE(DYRA_DataCursorIsFolder(cursor) == 1, e.file);
        out.push_back(e);
        if (!e.file) {
            // The sub-cursor belongs to the entry the cursor stands on now, so it is made before
            // the next step of the outer loop and released here.
            DYRA_HANDLE sub = DYRA_DataCursorCreateSubCursor(cursor);
            auto inner = walkCursor(sub);
            out.insert(out.end(), inner.begin(), inner.end());
            DYRA_Release(sub);
        }
    }
    return out;
}

} // namespace

TEST(DyraDataDisc, BurntImageHoldsTheTreeNamesAndBytes) {
    TempDir dir;
    // With 2048-byte sectors this takes 147 of them, the last one partly filled, so both long
    // contents and the exact size are tested.
    const std::string big(300000, 'x');
    auto a = dir.write("a.txt", "alpha");
    auto b = dir.write("src/Grüße aus Köln.txt", "unicode bytes");
    auto c = dir.write("src/big.bin", big);
    // This name has 68 characters: more than the 64 of standard Joliet, but within the 103
    // mentioned below.
    auto d = dir.write("src/a rather long file name that is longer than the old limits allow.dat", "long");

    Project p;
    ASSERT_NE(p.disc, 0u);
    EXPECT_EQ(DYRA_DiscIsEmpty(p.disc), 1);
    EXPECT_EQ(DYRA_DiscDataSetTitleW(p.disc, u"My Disc"), 1);
    // One call creates both levels; the next line checks that the parent "music" came into being
    // too.
    EXPECT_EQ(DYRA_DiscDataCreateFolderW(p.disc, u"music/Ärger"), 1);
    EXPECT_EQ(DYRA_DiscDataFolderExistsW(p.disc, u"music"), 1);
    EXPECT_EQ(DYRA_DiscDataFolderExistsW(p.disc, u"MUSIC/ärger"), 1); // case ignored
    EXPECT_EQ(DYRA_DiscDataFolderExistsW(p.disc, u"nothing"), 0);
    // The empty path means the root folder, which exists on every disc tested here without being
    // created.
    EXPECT_EQ(DYRA_DiscDataFolderExistsW(p.disc, u""), 1);
    EXPECT_EQ(DYRA_DiscDataAddFileW(p.disc, u16(a.string()).c_str(), u"a.txt"), 1);
    EXPECT_EQ(DYRA_DiscDataAddFileW(p.disc, u16(b.string()).c_str(), u"music/Ärger/Grüße aus Köln.txt"), 1);
    EXPECT_EQ(DYRA_DiscDataAddFileW(p.disc, u16(c.string()).c_str(), u"music/big.bin"), 1);
    EXPECT_EQ(DYRA_DiscDataAddFileW(p.disc, u16(d.string()).c_str(), u16("music/" + d.filename().string()).c_str()), 1);
    EXPECT_EQ(DYRA_DiscIsEmpty(p.disc), 0);
    EXPECT_EQ(DYRA_DiscHasDataComponent(p.disc), 1);
    EXPECT_EQ(DYRA_DiscHasAudioComponent(p.disc), 0);
    EXPECT_LT(DYRA_DiscGetFreeSpaceFraction(p.disc), 1.0);

    const std::string iso = (dir.path() / "out.iso").string();
    ASSERT_EQ(DYRA_ProjectWriteImageW(p.project, u16(iso).c_str()), 1) << DYRA_GetLastError();

    // The keys are disc paths, so the source folder "src" does not appear. The map sorts them,
    // which makes the order of adding irrelevant.
    const std::map<std::string, std::string> expected = {
        {"a.txt", digest("alpha")},
        {"music/", ""},
        {"music/big.bin", digest(big)},
        {"music/" + d.filename().string(), digest("long")},
        {"music/Ärger/", ""},
        {"music/Ärger/Grüße aus Köln.txt", digest("unicode bytes")},
    };
    EXPECT_EQ(readImage(iso, false), expected);
    // Joliet keeps the names too (up to its 103-character limit).
    EXPECT_EQ(readImage(iso, true), expected);

    // The image opens as a read-only disc with the same tree.
    DYRA_HANDLE image = DYRA_OpenDiscImageW(engine(), u16(iso).c_str());
    ASSERT_NE(image, 0u);
    EXPECT_EQ(DYRA_DiscIsVirtual(image), 0);
    EXPECT_EQ(DYRA_DiscIsWritable(image), 0);
    EXPECT_EQ(utf8(DYRA_DiscDataGetTitleW(image)), "My Disc");
    EXPECT_EQ(DYRA_DiscDataAddFileW(image, u16(a.string()).c_str(), u"x.txt"), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_READ_ONLY);
    DYRA_HANDLE cursor = DYRA_DiscDataCreateCursorW(image, u"");
    std::map<std::string, int64_t> sizes;
    // Folders are marked with -1, which an empty file of size 0 cannot be mistaken for.
    for (const auto& e : walkCursor(cursor))
        sizes[e.path + (e.file ? "" : "/")] = e.file ? e.size : -1;
    // The count has to be checked before the lookups below, because operator[] inserts missing
    // keys. A missing path would give 0, which neither lookup accepts.
    EXPECT_EQ(sizes.size(), expected.size());
    EXPECT_EQ(sizes["music/big.bin"], int64_t(big.size()));
    EXPECT_EQ(sizes["music/Ärger/"], -1);
    DYRA_Release(cursor);
    DYRA_Release(image);
}

TEST(DyraDataDisc, CursorsWalkTheVirtualTree) {
    TempDir dir;
    // The space and the percent sign are there to be escaped in the source URI, as "%20" and
    // "%25".
    auto a = dir.write("a b%.txt", "12345");
    struct stat st {};
    stat(a.c_str(), &st);

    Project p;
    DYRA_DiscDataCreateFolderW(p.disc, u"Z/y");
    DYRA_DiscDataAddFileW(p.disc, u16(a.string()).c_str(), u"Z/y/B.txt");
    DYRA_DiscDataAddFileW(p.disc, u16(a.string()).c_str(), u"a.txt");

    DYRA_HANDLE cursor = DYRA_DiscDataCreateCursorW(p.disc, u"");
    // Before the first step there is no entry.
    EXPECT_EQ(DYRA_DataCursorGetNameW(cursor), nullptr);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_NOT_FOUND);
    auto entries = walkCursor(cursor);
    // The indexes below need all four entries, so a wrong count ends the test. "a.txt" comes first
    // although it was added last and 'Z' sorts before 'a' by byte value.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].path, "a.txt");
    EXPECT_EQ(entries[1].path, "Z");
    EXPECT_EQ(entries[2].path, "Z/y");
    EXPECT_EQ(entries[3].path, "Z/y/B.txt");
    EXPECT_EQ(entries[3].size, 5);
    EXPECT_EQ(entries[3].sourceUri, "file://" + dir.path().string() + "/a%20b%25.txt");
    EXPECT_EQ(entries[1].sourceUri, "");
    // Engine times / 100 are microseconds since 1900.
    const int64_t us1900 = (int64_t(st.st_mtim.tv_sec) + 2208988800LL) * 1000000 + st.st_mtim.tv_nsec / 1000;
    // Both sides drop what is finer than a microsecond: a tv_nsec of 123456789 counts as 123456.
    EXPECT_EQ(entries[0].modified / 100, us1900);

    // Reset goes back to before the first entry, so one step is needed before anything can be
    // read.
    EXPECT_EQ(DYRA_DataCursorReset(cursor), 1);
    ASSERT_EQ(DYRA_DataCursorNext(cursor), 1);
    EXPECT_EQ(utf8(DYRA_DataCursorGetNameW(cursor)), "a.txt");
    EXPECT_EQ(DYRA_DataCursorCreateSubCursor(cursor), 0u); // a file has no entries
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_NOT_A_FOLDER);
    DYRA_Release(cursor);

    // The lookup ignores case, yet the path reported below keeps the spelling "Z/y" the folder was
    // created with.
    DYRA_HANDLE deep = DYRA_DiscDataCreateCursorW(p.disc, u"z/Y");
    ASSERT_NE(deep, 0u);
    ASSERT_EQ(DYRA_DataCursorNext(deep), 1);
    EXPECT_EQ(utf8(DYRA_DataCursorGetDiscPathW(deep)), "Z/y/B.txt");
    EXPECT_EQ(DYRA_DataCursorNext(deep), 0);
    DYRA_Release(deep);
    EXPECT_EQ(DYRA_DiscDataCreateCursorW(p.disc, u"missing"), 0u);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_NOT_FOUND);
}

TEST(DyraDataDisc, RefusalsCarryTheirCodes) {
    TempDir dir;
    auto a = dir.write("a.txt", "a");
    // Kept in a variable so that the pointers from c_str() stay valid for the whole test.
    const std::u16string src = u16(a.string());
    Project p;
    DYRA_DiscDataAddFileW(p.disc, src.c_str(), u"file");
    struct Case {
        const char* what;
        int32_t result;
        int32_t code;
    } cases[] = {
        {"relative source", DYRA_DiscDataAddFileW(p.disc, u"a.txt", u"x"), DYRA_E_SOURCE},
        {"missing source", DYRA_DiscDataAddFileW(p.disc, u"/no/such/file", u"x"), DYRA_E_SOURCE},
        {"folder as source", DYRA_DiscDataAddFileW(p.disc, u16(dir.path().string()).c_str(), u"x"), DYRA_E_SOURCE},
        {"missing folder", DYRA_DiscDataAddFileW(p.disc, src.c_str(), u"no/x"), DYRA_E_NOT_FOUND},
        {"through a file", DYRA_DiscDataCreateFolderW(p.disc, u"file/sub"), DYRA_E_NOT_A_FOLDER},
        {"dot dot", DYRA_DiscDataCreateFolderW(p.disc, u"a/../b"), DYRA_E_INVALID_ARGUMENT},
        {"empty name", DYRA_DiscDataAddFileW(p.disc, src.c_str(), u"/"), DYRA_E_INVALID_ARGUMENT},
        {"file over folder", (DYRA_DiscDataCreateFolderW(p.disc, u"dir"), DYRA_DiscDataAddFileW(p.disc, src.c_str(), u"DIR")), DYRA_E_EXISTS},
    };
    // All calls ran while the table was being filled, so by now the last error could only speak
    // for the final one. The loop therefore checks the results alone.
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, 0) << c.what;
    }
    // Each call records its own code: check them one by one again.
    EXPECT_EQ(DYRA_DiscDataAddFileW(p.disc, u"a.txt", u"x"), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_SOURCE);
    EXPECT_EQ(DYRA_DiscDataAddFileW(p.disc, src.c_str(), u"no/x"), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_NOT_FOUND);
    EXPECT_EQ(DYRA_DiscDataCreateFolderW(p.disc, u"file/sub"), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_NOT_A_FOLDER);
    // The folder "dir" was created while the table was filled, and "DIR" collides with it because
    // case is ignored.
    EXPECT_EQ(DYRA_DiscDataAddFileW(p.disc, src.c_str(), u"DIR"), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_EXISTS);
    // A data disc has no audio component.
    EXPECT_EQ(DYRA_DiscAudioGetSegmentCount(p.disc), -1);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_NO_AUDIO_COMPONENT);
}

// A 200000-byte file is refused on a 100000-byte disc when it is added, not only when the image is
// written. The handles are managed by hand because Project passes 0 as the capacity.
TEST(DyraDataDisc, CapacityIsEnforced) {
    TempDir dir;
    auto big = dir.write("big", std::string(200000, 'b'));
    DYRA_HANDLE project = DYRA_CreateDataProject(engine(), 100000);
    DYRA_HANDLE disc = DYRA_ProjectGetVirtualDisc(project);
    EXPECT_EQ(DYRA_DiscGetCapacityBytes(disc), 100000);
    EXPECT_EQ(DYRA_DiscDataAddFileW(disc, u16(big.string()).c_str(), u"big"), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_NO_SPACE);
    DYRA_Release(disc);
    DYRA_Release(project);
}

TEST(DyraDataDisc, AFailedWriteLeavesTheOldImage) {
    TempDir dir;
    auto a = dir.write("a.txt", "a");
    const std::string iso = (dir.path() / "keep.iso").string();
    // The temporary stream closes at the end of the statement, so the old contents are in the file
    // before the write starts.
    std::ofstream(iso) << "old image";
    Project p;
    ASSERT_EQ(DYRA_DiscDataAddFileW(p.disc, u16(a.string()).c_str(), u"a.txt"), 1);
    // The add has already succeeded, so the failure is bound to happen inside the write.
    std::filesystem::remove(a); // gone before the write
    EXPECT_EQ(DYRA_ProjectWriteImageW(p.project, u16(iso).c_str()), 0);
    EXPECT_NE(DYRA_GetLastError(), DYRA_OK);
    EXPECT_EQ(readFile(iso), "old image");
    // No temporary file stays behind.
    int files = 0;
    // With a.txt removed, only keep.iso may be left, so the count is 1; a leftover temporary file
    // would make it 2.
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(DyraDataDisc, ImageFilesFollowTheDrivesAndAVideoTreeIsVideo) {
    TempDir dir;
    auto file = dir.write("a.txt", "alpha");
    const std::string video = (dir.path() / "video.iso").string(), plain = (dir.path() / "plain.iso").string();
    {
        // The lower-case folder name must still count as a video tree and add a second component.
        Project p;
        ASSERT_EQ(DYRA_DiscDataCreateFolderW(p.disc, u"video_ts"), 1);
        ASSERT_EQ(DYRA_ProjectWriteImageW(p.project, u16(video).c_str()), 1) << DYRA_GetLastError();
        EXPECT_EQ(DYRA_DiscGetComponentCount(p.disc), 2);
        EXPECT_EQ(DYRA_DiscGetComponentType(p.disc, 1), DYRA_COMPONENT_VIDEO);
    }
    {
        Project p;
        ASSERT_EQ(DYRA_DiscDataAddFileW(p.disc, u16(file.string()).c_str(), u"VIDEO_TS"), 1);
        ASSERT_EQ(DYRA_ProjectWriteImageW(p.project, u16(plain).c_str()), 1) << DYRA_GetLastError();
    }
    // Nothing exists at this path, which gives a drive without a disc. The list below also has an
    // empty item between two colons; it adds no drive, so three are expected.
    const std::string missing = (dir.path() / "missing.iso").string();
    ::setenv("BRINDLEX_DYRA_IMAGE_DRIVES", (video + "::" + plain + ":" + missing).c_str(), 1);
    ASSERT_EQ(DYRA_EnumerateDrives(engine()), 1);
    const int32_t count = DYRA_GetDriveCount(engine());
    ::unsetenv("BRINDLEX_DYRA_IMAGE_DRIVES");
    ASSERT_GE(count, 3);
    std::vector<int32_t> components;
    // The image drives come after any others, in list order, so they are the last three indexes.
    for (int32_t i = count - 3; i < count; ++i) {
        DYRA_HANDLE drive = DYRA_OpenDrive(engine(), i);
        ASSERT_NE(drive, 0u);
        const std::string path = utf8(DYRA_DriveGetPathW(drive));
        EXPECT_EQ(utf8(DYRA_DriveGetNameW(drive)), path);
        DYRA_HANDLE disc = DYRA_DriveOpenDisc(drive);
        if (path == missing) {
            EXPECT_EQ(disc, 0u);
            EXPECT_EQ(DYRA_GetLastError(), DYRA_E_NO_DISC);
        } else {
            ASSERT_NE(disc, 0u) << path;
            // A file named VIDEO_TS is no video tree.
            components.push_back(DYRA_DiscGetComponentCount(disc));
            DYRA_Release(disc);
        }
        DYRA_Release(drive);
    }
    // The video image has two components and the plain one has one; the missing image adds no
    // number.
    EXPECT_EQ(components, (std::vector<int32_t>{2, 1}));
    // Enumerating again without the setting forgets the images.
    ASSERT_EQ(DYRA_EnumerateDrives(engine()), 1);
    EXPECT_EQ(DYRA_GetDriveCount(engine()), count - 3);
}
