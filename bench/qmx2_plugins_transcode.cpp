// Decode a 10-minute FLAC, resample to 48 kHz and encode to MP3: through the
// framework (handler, qmx2_ffmpeg source converting on the way, encoder,
// qmx2_ffmpeg writer) beside the same libavformat/libavcodec/libswresample
// calls made directly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/encoding/CAudioEncoder.h"
#include "qmx2/plugin/CPluginHandler.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace {

constexpr int Rate = 44100;
// Ten minutes, 26460000 frames. That is exactly 6000 blocks of 4410, so the writer below needs no
// short last block.
constexpr int64_t Frames = int64_t(Rate) * 600;

// The static is initialised once, so the directory is made on the first call and later calls
// return the same path. The process id in the name keeps parallel runs apart.
std::string folder() {
  static std::string path = [] {
    auto p = std::filesystem::temp_directory_path() / ("bench_qmx2_plugins_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return path;
}

veko::P<veko::IURI> uriOf(const std::string& path) {
  return veko::getPathes()->nativePathToURI(veko::String::fromUTF8(path));
}

// Sets up the plugin directory and the plugin name first and creates the handler last, from the
// prepared context. The context goes back through the parameter because ThroughFramework needs it
// again for its encoder.
veko::P<qmx2::common::IPluginHandler> handler(veko::P<qmx2::audio::IQMXContextAudio>& context) {
  ::setenv("TRACKWRIGHT_HOME", QMX2_PLUGINS_DIR, 1);
  context = qmx2::audio::createContextAudio();
  context->addPluginName(veko::String::fromLatin1("qmx2_ffmpeg"));
  return qmx2::common::createPluginHandler(context.get(), false, nullptr);
}

// The 10-minute stereo sine, written once through our FLAC writer.
const std::string& flacFile() {
  // The file is produced by the first caller and reused by later ones. Both benchmarks call this
  // before their timed loop, so the writing is not measured.
  static std::string path = [] {
    std::string file = folder() + "/ten.flac";
    veko::P<qmx2::audio::IQMXContextAudio> context;
    auto h = handler(context);
    auto format = h->createAudioFormatDefault(uriOf(file).get(), Rate, 2, 2, 0);
    format->open();
    // One block is 100 ms of interleaved stereo: 8820 samples, or 17640 bytes.
    std::vector<int16_t> pcm(2 * 4410);
    for (int64_t f = 0; f < Frames; f += 4410) {
      for (int i = 0; i < 4410; ++i) {
        // Time comes from the absolute frame number, not the position in the block, so the sines
        // run on across block borders without a jump.
        double t = double(f + i) / Rate;
        pcm[2 * i] = int16_t(12000 * std::sin(2 * M_PI * 441 * t));
        pcm[2 * i + 1] = int16_t(12000 * std::sin(2 * M_PI * 662 * t));
      }
      auto block = veko::makeP<veko::CMemoryBlock>(int32_t(pcm.size() * 2), pcm.data());
      // The chunk's time is given in seconds: the second block starts at 4410 / 44100 = 0.1.
      format->writeAudioChunk(qmx2::audio::createAudioChunk(double(f) / Rate, block.get()).get());
    }
    // The file has to be closed before its path is returned, because the callers open it for
    // reading next.
    format->close();
    return file;
  }();
  return path;
}

// The handler and context are made once. Source, target format and encoder are new in each
// iteration, so opening the input and creating the output are timed, as they are in DirectLibav.
void ThroughFramework(benchmark::State& state) {
  const std::string& in = flacFile();
  std::string out = folder() + "/framework.mp3";
  veko::P<qmx2::audio::IQMXContextAudio> context;
  auto h = handler(context);
  for (auto _ : state) {
    // Asking for 48000 here is what brings in the rate conversion: the file itself is at 44100,
    // and the encoder then reads samples already in the target rate.
    auto source = h->openAudioSourceDefault(uriOf(in).get(), 48000, 2, 2, true);
    auto format = h->createAudioFormatDefault(uriOf(out).get(), 48000, 2, 2, 0);
    // Matches the 192000 bits per second that DirectLibav sets. Change both together, or the
    // encoders do different work.
    format->setAudioBitRate(192, 0, 0);
    auto encoder = veko::makeP<qmx2::common::CAudioEncoder>(context.get(), source.get(), format.get());
    encoder->encode();
  }
  // Size of the file from the last iteration, as each one writes to the same path. Set beside the
  // same counter of DirectLibav, it shows whether both produced about the same amount of output.
  state.counters["output_bytes"] = double(std::filesystem::file_size(out));
}

// The libav calls report errors as negative numbers. Stopping at once prevents a broken setup from
// yielding a time that looks valid.
void check(int rc) {
  if (rc < 0) std::abort();
}

// The same work with libav* alone: FLAC frames, swr to 48 kHz in the
// encoder's format, frames of the encoder's size, libmp3lame, mp3 muxer.
void DirectLibav(benchmark::State& state) {
  const std::string& in = flacFile();
  std::string out = folder() + "/direct.mp3";
  for (auto _ : state) {
    AVFormatContext* ifmt = nullptr;
    check(avformat_open_input(&ifmt, in.c_str(), nullptr, nullptr));
    // Reads some packets ahead to complete the stream parameters that the decoder is set up from
    // below.
    check(avformat_find_stream_info(ifmt, nullptr));
    // A file may hold other streams beside the audio, so the chosen index is kept and the read
    // loop filters packets by it.
    int si = av_find_best_stream(ifmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec* dcodec = avcodec_find_decoder(ifmt->streams[si]->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(dcodec);
    // The decoder needs the stream's parameters before it is opened.
    avcodec_parameters_to_context(dec, ifmt->streams[si]->codecpar);
    check(avcodec_open2(dec, dcodec, nullptr));

    AVFormatContext* ofmt = nullptr;
    check(avformat_alloc_output_context2(&ofmt, nullptr, "mp3", out.c_str()));
    const AVCodec* ecodec = avcodec_find_encoder_by_name("libmp3lame");
    AVCodecContext* enc = avcodec_alloc_context3(ecodec);
    // Planar 16-bit is the format given to libmp3lame here. The resampler, the FIFO and the
    // encoder frames take their format from this field, so it is changed in one place.
    enc->sample_fmt = AV_SAMPLE_FMT_S16P;
    enc->sample_rate = 48000;
    av_channel_layout_default(&enc->ch_layout, 2);
    enc->bit_rate = 192000;
    // With this time base a timestamp is simply a count of samples.
    enc->time_base = AVRational{1, 48000};
    // Opening the encoder also fills in frame_size, which is 1152 samples for MP3 at 48 kHz. The
    // FIFO and encodeFrames rely on it, so they come later.
    check(avcodec_open2(enc, ecodec, nullptr));
    AVStream* st = avformat_new_stream(ofmt, nullptr);
    // This is a request: writing the header may replace the stream's time base, which is why
    // drainEncoder rescales the timestamps of each packet.
    st->time_base = enc->time_base;
    avcodec_parameters_from_context(st->codecpar, enc);
    check(avio_open(&ofmt->pb, out.c_str(), AVIO_FLAG_WRITE));
    check(avformat_write_header(ofmt, nullptr));

    SwrContext* swr = nullptr;
    // One context changes rate, layout and sample format in a single pass, from what the decoder
    // delivers to what the encoder takes.
    check(swr_alloc_set_opts2(&swr, &enc->ch_layout, enc->sample_fmt, 48000, &dec->ch_layout, dec->sample_fmt,
                              dec->sample_rate, 0, nullptr));
    check(swr_init(swr));
    // Decoded blocks and encoder frames differ in length, and the FIFO evens that out. The size is
    // a starting value, 4608 samples; av_audio_fifo_write enlarges the FIFO when needed.
    AVAudioFifo* fifo = av_audio_fifo_alloc(enc->sample_fmt, 2, enc->frame_size * 4);
    AVFrame* frame = av_frame_alloc();
    AVFrame* eframe = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    // Samples per channel sent to the encoder so far, used as the next frame's timestamp.
    int64_t pts = 0;
    // Fetches packets until the encoder has none ready or has ended; both give a non-zero result.
    // av_interleaved_write_frame takes over the packet's data and leaves it blank, so the same
    // packet can be used again.
    auto drainEncoder = [&] {
      while (avcodec_receive_packet(enc, pkt) == 0) {
        pkt->stream_index = st->index;
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        av_interleaved_write_frame(ofmt, pkt);
      }
    };
    // Sends whole encoder frames and leaves the rest in the FIFO for the next call; with last set,
    // the rest goes out too. With 2500 samples waiting, two frames of 1152 are sent and 196 stay,
    // or follow as a short final frame.
    auto encodeFrames = [&](bool last) {
      while (av_audio_fifo_size(fifo) >= enc->frame_size || (last && av_audio_fifo_size(fifo) > 0)) {
        int n = std::min(av_audio_fifo_size(fifo), enc->frame_size);
        // Dropping the old buffer also clears the frame's fields. Format, layout and sample count
        // must then be set again before av_frame_get_buffer, which works out the buffer size from
        // them.
        av_frame_unref(eframe);
        eframe->format = enc->sample_fmt;
        eframe->sample_rate = 48000;
        av_channel_layout_copy(&eframe->ch_layout, &enc->ch_layout);
        eframe->nb_samples = n;
        av_frame_get_buffer(eframe, 0);
        av_audio_fifo_read(fifo, reinterpret_cast<void**>(eframe->extended_data), n);
        eframe->pts = pts;
        pts += n;
        avcodec_send_frame(enc, eframe);
        // Packets are collected after each frame, so the encoder has room to accept the next one.
        drainEncoder();
      }
    };
    // Resamples one decoded block into a temporary buffer, queues the result and encodes what
    // makes up whole frames. Null data with a count of 0 draws out the samples the resampler still
    // holds.
    auto convert = [&](const uint8_t** data, int count) {
      // An upper bound that includes samples held back from earlier calls. The real count comes
      // from swr_convert: 4096 frames at 44100 Hz become about 4458.
      int cap = swr_get_out_samples(swr, count);
      uint8_t** buf = nullptr;
      av_samples_alloc_array_and_samples(&buf, nullptr, 2, cap, enc->sample_fmt, 0);
      int got = swr_convert(swr, buf, cap, data, count);
      if (got > 0) av_audio_fifo_write(fifo, reinterpret_cast<void**>(buf), got);
      // The first entry owns the sample memory of both planes, and the pointer array is a separate
      // allocation. The samples go first, since freeing the array would lose their address.
      av_freep(&buf[0]);
      av_freep(&buf);
      encodeFrames(false);
    };
    while (av_read_frame(ifmt, pkt) >= 0) {
      if (pkt->stream_index == si) avcodec_send_packet(dec, pkt);
      // The packet must be released before the decoding below, because convert leads to
      // drainEncoder, which fills this same packet with encoded data.
      av_packet_unref(pkt);
      // One packet may give no frame or several, so the decoder is read until it has nothing
      // ready.
      while (avcodec_receive_frame(dec, frame) == 0) {
        convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        av_frame_unref(frame);
      }
    }
    // A null packet tells the decoder that the input has ended, and it then hands out the frames
    // it still holds.
    avcodec_send_packet(dec, nullptr);
    while (avcodec_receive_frame(dec, frame) == 0) {
      convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      av_frame_unref(frame);
    }
    // The end is flushed stage by stage in the order of the data: the resampler's tail into the
    // FIFO, the FIFO's rest into the encoder, then the encoder's last packets into the file.
    // Another order would cut off the end of the sound.
    convert(nullptr, 0);
    encodeFrames(true);
    avcodec_send_frame(enc, nullptr);
    drainEncoder();
    // The trailer completes the file, so it follows the last packet and comes before the output is
    // closed.
    av_write_trailer(ofmt);
    // avformat_free_context does not close the output opened with avio_open, so that is done here
    // first.
    avio_closep(&ofmt->pb);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    av_frame_free(&eframe);
    av_audio_fifo_free(fifo);
    swr_free(&swr);
    avcodec_free_context(&enc);
    avcodec_free_context(&dec);
    avformat_free_context(ofmt);
    avformat_close_input(&ifmt);
  }
  state.counters["output_bytes"] = double(std::filesystem::file_size(out));
}

} // namespace

// One iteration handles the whole ten minutes, so the count is fixed at two instead of being
// chosen by the library.
BENCHMARK(DirectLibav)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ThroughFramework)->Unit(benchmark::kMillisecond)->Iterations(2);
