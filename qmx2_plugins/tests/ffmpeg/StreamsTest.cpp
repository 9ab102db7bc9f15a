/*
 * Builds a Matroska file with two audio streams from two FLAC files and checks that a source lists
 * both with their languages and reads whichever is chosen. The packets are copied without
 * decoding, so the samples stay comparable bit for bit. The two inputs differ in length, which
 * tells the streams apart when read.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "qmx2/sources/IAudioInfo.h"
#include "support/PluginsTestSupport.h"

namespace qmx2plugins::test {
namespace {

// Copies the audio of each input file into one Matroska file, one stream
// each, tagged with the given language; the packets stay as they are.
void muxStreams(const std::vector<std::string>& inputs, const std::vector<const char*>& languages,
                const std::string& output) {
  // Needs one language per input, since both lists are indexed together. Only stream 0 of each
  // input is used.
  AVFormatContext* out = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "matroska", output.c_str()), 0);
  std::vector<AVFormatContext*> ins;
  for (size_t i = 0; i < inputs.size(); ++i) {
    AVFormatContext* in = nullptr;
    ASSERT_GE(avformat_open_input(&in, inputs[i].c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(in, nullptr), 0);
    AVStream* s = avformat_new_stream(out, nullptr);
    avcodec_parameters_copy(s->codecpar, in->streams[0]->codecpar);
    // A tag from the input's container may be invalid in Matroska; zero lets the muxer pick its
    // own.
    s->codecpar->codec_tag = 0;
    s->time_base = in->streams[0]->time_base;
    av_dict_set(&s->metadata, "language", languages[i], 0);
    ins.push_back(in);
  }
  ASSERT_GE(avio_open(&out->pb, output.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(out, nullptr), 0);
  AVPacket* packet = av_packet_alloc();
  for (size_t i = 0; i < ins.size(); ++i) {
    while (av_read_frame(ins[i], packet) >= 0) {
      // Writing the header may have replaced the output stream's time base, so timestamps are
      // converted to the one it holds now, not to the one requested above.
      av_packet_rescale_ts(packet, ins[i]->streams[0]->time_base, out->streams[i]->time_base);
      packet->stream_index = static_cast<int>(i);
      // The byte position belonged to the input file; -1 marks it as unknown.
      packet->pos = -1;
      // Takes over the packet's data and leaves it blank for the next read. Packets may be held
      // back for ordering until the trailer flushes them.
      av_interleaved_write_frame(out, packet);
    }
  }
  av_write_trailer(out);
  av_packet_free(&packet);
  avio_closep(&out->pb);
  avformat_free_context(out);
  for (AVFormatContext* in : ins) avformat_close_input(&in);
}

TEST(FFmpegStreams, DescribesEveryAudioStreamAndReadsTheChosenOne) {
  TempFolder folder;
  auto handler = handlerFor({"qmx2_ffmpeg"});
  std::string first = folder.file("a.flac");
  std::string second = folder.file("b.flac");
  encodeSine(*handler, first, 20000, 44100, 2, 2);
  encodeSine(*handler, second, 30000, 44100, 2, 2);
  std::string both = folder.file("both.mka");
  muxStreams({first, second}, {"eng", "deu"}, both);

  P<qmx2::common::IAudioSource> source = handler->openAudioSourceDefault(uriOf(both).get(), 44100, 2, 2, true);
  ASSERT_TRUE(source);
  auto infos = source->getAudioStreamInfos();
  ASSERT_EQ(infos->getCount(), 2);
  EXPECT_EQ(infos->getAudioInfo(0)->getIndex(), 0);
  EXPECT_EQ(infos->getAudioInfo(0)->getLanguage().toStdString(), "eng");
  EXPECT_EQ(infos->getAudioInfo(1)->getIndex(), 1);
  EXPECT_EQ(infos->getAudioInfo(1)->getLanguage().toStdString(), "deu");
  EXPECT_TRUE(readAll(*source) == sinePcm(20000, 44100, 2, 2));
  // Stream 0 has just been read to its end; the switch must start stream 1 at its first sample.
  source->setAudioStream(1);
  EXPECT_TRUE(readAll(*source) == sinePcm(30000, 44100, 2, 2));
}

} // namespace
} // namespace qmx2plugins::test
