/*
 * Builds audio CD projects through the DYRA_ C interface, feeds them from fake PCM sources, and
 * checks the BIN bytes, the CUE text, the error codes and the callback counts. A FakeSource
 * travels as the context pointer of a callback table: the engine calls the functions, which find
 * the source again through `src` and note what was asked. Releasing a stream writes to its source,
 * so sources must be declared before the project that holds them and thus be destroyed after it.
 */
#include "TestSupport.h"

extern "C" {
#include <libcue.h>
}

#include <cstring>
#include <set>

using namespace dyratest;

namespace {

// A PCM source behind the callback table: a known pattern per frame, and a
// record of what the engine asked.
struct FakeSource {
    int32_t channels = 2, rate = 44100;
    int64_t frames = 0;
    // `pos` is rewound by prepare and finish, while `delivered` only grows, so a track pulled
    // twice would show up in the count.
    int64_t pos = 0;
    int64_t delivered = 0;
    bool failReads = false;
    int prepares = 0, finishes = 0, releases = 0;
    std::set<std::thread::id> readThreads;

    // The low 16 bits of a ramp: frame 1 gives 7 on the left and 20 on the right, frame 5000 gives
    // 35000, stored as -30536. The offset between channels makes swapped or shifted samples
    // visible.
    static int16_t sample(int64_t frame, int ch) { return int16_t((frame * 7 + ch * 13) & 0xFFFF); }
};

FakeSource& src(void* ctx) { return *static_cast<FakeSource*>(ctx); }

double duration(void* c) { return double(src(c).frames) / src(c).rate; }
uint8_t openFn(void*) { return 1; }
void closeFn(void*) {}
int32_t channels(void* c) { return src(c).channels; }
int32_t rate(void* c) { return src(c).rate; }
int64_t length(void* c) { return src(c).frames; }
uint8_t prepare(void* c) {
    src(c).pos = 0;
    ++src(c).prepares;
    return 1;
}
void finish(void* c) {
    src(c).pos = 0;
    ++src(c).finishes;
}
uint8_t readFn(void* c, void* buffer, int32_t want, int32_t* got) {
    FakeSource& s = src(c);
    // Noted before the failure check, so refused reads leave their thread here as well.
    s.readThreads.insert(std::this_thread::get_id());
    if (s.failReads)
        return 0;
    auto* out = static_cast<int16_t*>(buffer);
    // Past the end the source keeps supplying silence and reports success, so the engine has to
    // stop by the length. These frames are not added to `delivered`.
    if (s.pos >= s.frames) {
        std::memset(buffer, 0, size_t(want) * 4);
        *got = want;
        return 1;
    }
    const int32_t n = int32_t(std::min<int64_t>(want, s.frames - s.pos));
    for (int32_t i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
            out[i * 2 + ch] = FakeSource::sample(s.pos + i, ch);
    s.pos += n;
    s.delivered += n;
    *got = n;
    return 1;
}
int64_t position(void* c) { return src(c).pos; }
void release(void* c) { ++src(c).releases; }

// Entries left out stay null. The casts hide the signatures from the compiler, so each callback
// must match the function type the engine calls it through. The stream keeps the address of `s`,
// not a copy.
DYRA_HANDLE makeStream(FakeSource& s) {
    void* table[DYRA_PCM_ENTRIES] = {};
    table[DYRA_PCM_DURATION] = reinterpret_cast<void*>(&duration);
    table[DYRA_PCM_OPEN] = reinterpret_cast<void*>(&openFn);
    table[DYRA_PCM_CLOSE] = reinterpret_cast<void*>(&closeFn);
    table[DYRA_PCM_CHANNELS] = reinterpret_cast<void*>(&channels);
    table[DYRA_PCM_SAMPLE_RATE] = reinterpret_cast<void*>(&rate);
    table[DYRA_PCM_LENGTH] = reinterpret_cast<void*>(&length);
    table[DYRA_PCM_PREPARE] = reinterpret_cast<void*>(&prepare);
    table[DYRA_PCM_FINISH] = reinterpret_cast<void*>(&finish);
    table[DYRA_PCM_READ] = reinterpret_cast<void*>(&readFn);
    table[DYRA_PCM_POSITION] = reinterpret_cast<void*>(&position);
    table[DYRA_PCM_RELEASE] = reinterpret_cast<void*>(&release);
    return DYRA_CreatePCMAudioStreamFromFuncs(engine(), table, &s);
}

// The disc is fetched with the project handle, so `project` must be declared first. The disc
// handle is released before the project.
struct AudioProject {
    DYRA_HANDLE project = DYRA_CreateAudioCDProject(engine());
    DYRA_HANDLE disc = DYRA_ProjectGetVirtualDisc(project);
    ~AudioProject() {
        DYRA_Release(disc);
        DYRA_Release(project);
    }
};

} // namespace

TEST(DyraAudioCD, TrackIsPulledExactlyFromTheEnginesThread) {
    TempDir dir;
    FakeSource s;
    // 463050 / 588 = 787.5, so the track does not end on a block boundary: it takes 788 blocks,
    // the last one half silence.
    s.frames = 463050; // 10.5 s
    {
        // The inner scope ends the project early, so that the release count can be checked after
        // it.
        AudioProject p;
        const DYRA_HANDLE stream = makeStream(s);
        ASSERT_NE(stream, 0u);
        EXPECT_DOUBLE_EQ(DYRA_PCMAudioStreamGetApproximateLengthSeconds(stream), 10.5);
        ASSERT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.disc, stream, 0, 0.0), 1);
        EXPECT_EQ(DYRA_DiscAudioGetSegmentCount(p.disc), 1);
        EXPECT_EQ(DYRA_DiscGetTrackLengthBlocks(p.disc, 0), 788);
        const std::string bin = (dir.path() / "cd.bin").string();
        ASSERT_EQ(DYRA_ProjectWriteImageW(p.project, u16(bin).c_str()), 1) << DYRA_GetLastError();

        EXPECT_EQ(s.delivered, 463050);
        EXPECT_EQ(s.prepares, 1);
        EXPECT_EQ(s.finishes, 1);
        ASSERT_EQ(s.readThreads.size(), 1u);
        // The one reading thread is not the caller's.
        EXPECT_EQ(s.readThreads.count(std::this_thread::get_id()), 0u);

        const std::string bytes = readFile(bin);
        ASSERT_EQ(bytes.size(), 788u * 2352);
        const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data());
        bool same = true;
        for (int64_t f = 0; f < 463050 && same; ++f)
            same = pcm[f * 2] == FakeSource::sample(f, 0) && pcm[f * 2 + 1] == FakeSource::sample(f, 1);
        EXPECT_TRUE(same);
        // After 1,852,200 bytes of audio the remaining 1176 bytes, 294 frames, must be zeros.
        EXPECT_EQ(bytes.find_first_not_of('\0', 463050 * 4), std::string::npos);
        EXPECT_EQ(s.releases, 0); // the disc still holds the stream
    }
    // The project and its disc are gone: so is the stream, and its owner hears of it.
    EXPECT_EQ(s.releases, 1);
}

TEST(DyraAudioCD, CueSheetPlacesTracksAndPauses) {
    TempDir dir;
    FakeSource one, two;
    // Three seconds are exactly 225 blocks, so no padding is needed.
    one.frames = 44100 * 3;
    // One frame more than 100 blocks, which must round up to 101.
    two.frames = 588 * 100 + 1;
    AudioProject p;
    // Position -1 appends. The insertion at 0 below then pushes this track, with its two-second
    // pause of 150 blocks, to index 1.
    ASSERT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.disc, makeStream(two), -1, 2.0), 1);
    // Inserted before the first.
    ASSERT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.disc, makeStream(one), 0, 0.0), 1);
    DYRA_DiscAudioSetMetaDataStringW(p.disc, DYRA_META_TITLE, u"Album \"One\"");
    DYRA_DiscAudioSetSegmentMetaDataStringW(p.disc, 1, DYRA_META_TITLE, u"Second");
    EXPECT_EQ(utf8(DYRA_DiscAudioGetSegmentMetaDataStringW(p.disc, 1, DYRA_META_TITLE)), "Second");
    EXPECT_EQ(DYRA_DiscGetTrackStartBlocks(p.disc, 0), 0);
    EXPECT_EQ(DYRA_DiscGetTrackLengthBlocks(p.disc, 0), 225);
    EXPECT_EQ(DYRA_DiscGetTrackPregap(p.disc, 1), 150);
    EXPECT_EQ(DYRA_DiscGetTrackStartBlocks(p.disc, 1), 225 + 150);
    EXPECT_EQ(DYRA_DiscGetTrackLengthBlocks(p.disc, 1), 101);
    // 80 minutes * 60 seconds * 75 blocks = 360000 blocks.
    EXPECT_EQ(DYRA_DiscGetCapacityBytes(p.disc), 360000LL * 2352);
    EXPECT_EQ(DYRA_DiscHasAudioComponent(p.disc), 1);
    EXPECT_EQ(DYRA_DiscHasDataComponent(p.disc), 0);

    const std::string bin = (dir.path() / "two.bin").string();
    ASSERT_EQ(DYRA_ProjectWriteImageW(p.project, u16(bin).c_str()), 1);
    // The pause is stored in the file as well: 476 blocks in all.
    EXPECT_EQ(readFile(bin).size(), size_t(225 + 150 + 101) * 2352);
    const std::string cue = readFile(dir.path() / "two.cue");
    EXPECT_NE(cue.find("FILE \"two.bin\" BINARY\r\n"), std::string::npos) << cue;
    // The pause starts where the first track ends, at block 225, and the music 150 blocks later,
    // at 375.
    EXPECT_NE(cue.find("    INDEX 00 00:03:00\r\n    INDEX 01 00:05:00\r\n"), std::string::npos) << cue;

    // An independent parser reads the sheet back. libcue counts tracks from 1, the engine from 0.
    Cd* cd = cue_parse_string(cue.c_str());
    ASSERT_NE(cd, nullptr) << cue;
    ASSERT_EQ(cd_get_ntrack(cd), 2);
    EXPECT_EQ(track_get_start(cd_get_track(cd, 1)), 0);
    EXPECT_EQ(track_get_start(cd_get_track(cd, 2)), 225 + 150);
    EXPECT_EQ(track_get_mode(cd_get_track(cd, 2)), MODE_AUDIO);
    // The double quotes of the title were turned into single ones to fit inside the CUE quotes.
    EXPECT_STREQ(cdtext_get(PTI_TITLE, cd_get_cdtext(cd)), "Album 'One'");
    EXPECT_STREQ(cdtext_get(PTI_TITLE, track_get_cdtext(cd_get_track(cd, 2))), "Second");
    cd_delete(cd);
}

TEST(DyraAudioCD, RefusalsCarryTheirCodes) {
    // The sources outlive the project, which calls them back when it goes.
    FakeSource mono, negative, fine;
    // 99 is the most tracks a CD can have. The vector gets its full size at once, because streams
    // keep the addresses of its elements and growth would move them.
    std::vector<FakeSource> many(99);
    AudioProject p;
    mono.channels = 1;
    mono.frames = 100;
    negative.frames = -5;
    fine.frames = 588;
    const DYRA_HANDLE monoStream = makeStream(mono), negativeStream = makeStream(negative);
    EXPECT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.disc, monoStream, -1, 0), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_AUDIO_FORMAT);
    EXPECT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.disc, negativeStream, -1, 0), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_STREAM);
    // A refused stream stays its caller's.
    EXPECT_EQ(DYRA_Release(monoStream), 1);
    EXPECT_EQ(DYRA_Release(negativeStream), 1);
    EXPECT_EQ(mono.releases, 1);
    const DYRA_HANDLE stream = makeStream(fine);
    // The same stream is refused for a negative pause, for a project handle given as a disc, and
    // later for a full disc; it stays usable and is released by the test each refusal
    // notwithstanding.
    EXPECT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.disc, stream, -1, -1.0), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_INVALID_ARGUMENT);
    EXPECT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.project, stream, -1, 0), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_WRONG_HANDLE_KIND);
    // A stream table without its read entry is refused when it is made.
    void* empty[DYRA_PCM_ENTRIES] = {};
    EXPECT_EQ(DYRA_CreatePCMAudioStreamFromFuncs(engine(), empty, nullptr), 0u);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_INVALID_ARGUMENT);

    for (auto& s : many) {
        s.frames = 588;
        ASSERT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.disc, makeStream(s), -1, 0), 1);
    }
    // The hundredth track is one too many.
    EXPECT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.disc, stream, -1, 0), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_TOO_MANY_TRACKS);
    DYRA_Release(stream);
    EXPECT_EQ(fine.releases, 1);
    // Removing a track lets its stream go.
    EXPECT_EQ(DYRA_DiscAudioRemoveSegment(p.disc, 0), 1);
    // Tracks were appended in order, so track 0 holds the first source.
    EXPECT_EQ(many[0].releases, 1);
}

TEST(DyraAudioCD, AFailingStreamFailsTheWrite) {
    TempDir dir;
    FakeSource s;
    s.frames = 5000;
    s.failReads = true;
    AudioProject p;
    ASSERT_EQ(DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(p.disc, makeStream(s), -1, 0), 1);
    const std::string bin = (dir.path() / "bad.bin").string();
    EXPECT_EQ(DYRA_ProjectWriteImageW(p.project, u16(bin).c_str()), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_STREAM);
    // The stream was prepared before its read failed, so it must still be finished, once.
    EXPECT_EQ(s.finishes, 1);
    // The BIN existed only under its temporary name, and the CUE is created after all tracks are
    // pulled, so neither name may appear.
    EXPECT_FALSE(std::filesystem::exists(bin));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad.cue"));
    // An empty audio project has nothing to write.
    AudioProject empty;
    EXPECT_EQ(DYRA_ProjectWriteImageW(empty.project, u16(bin).c_str()), 0);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_NO_AUDIO_COMPONENT);
}

TEST(DyraAudioCD, ArrangerAndMessageAreTextsOfTheirOwn) {
    AudioProject p;
    ASSERT_EQ(DYRA_DiscAudioSetMetaDataStringW(p.disc, DYRA_META_ARRANGER, u"Arr"), 1);
    ASSERT_EQ(DYRA_DiscAudioSetMetaDataStringW(p.disc, DYRA_META_MESSAGE, u"Msg"), 1);
    ASSERT_EQ(DYRA_DiscAudioSetMetaDataStringW(p.disc, DYRA_META_ISRC, u"ISRC"), 1);
    // The bare numbers 4 and 5 pin the values of the arranger and message constants, which callers
    // may pass as numbers.
    EXPECT_EQ(utf8(DYRA_DiscAudioGetMetaDataStringW(p.disc, 4)), "Arr");
    EXPECT_EQ(utf8(DYRA_DiscAudioGetMetaDataStringW(p.disc, 5)), "Msg");
    EXPECT_EQ(utf8(DYRA_DiscAudioGetMetaDataStringW(p.disc, DYRA_META_ISRC)), "ISRC");
    // Fields run from 0 to 6, so 7 is the first index out of range; it gives null and an error
    // code rather than an empty text.
    EXPECT_EQ(DYRA_DiscAudioGetMetaDataStringW(p.disc, 7), nullptr);
    EXPECT_EQ(DYRA_GetLastError(), DYRA_E_INVALID_ARGUMENT);
}
