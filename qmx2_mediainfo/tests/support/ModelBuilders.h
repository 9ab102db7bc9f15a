/*
 * Builds model objects for the tests in one call, with their fields given as arguments, and offers
 * a sample file that combines them. Tests compare against the sample's literal values, so a change
 * here has to be followed there. Two accessors fetch a stream already cast to its interface.
 */
#pragma once

#include "qmx2/mediainfo/model/CAudioStream.h"
#include "qmx2/mediainfo/model/CMediaFile.h"
#include "qmx2/mediainfo/model/CVideoStream.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"

namespace qmx2_mediainfo_test {

using qmx2::mediainfo::CAudioStream;
using qmx2::mediainfo::CMediaFile;
using qmx2::mediainfo::CVideoStream;
using qmx2::mediainfo::IAudioStream;
using qmx2::mediainfo::IMediaFile;
using qmx2::mediainfo::IVideoStream;

// The arguments are passed straight to the setters, so any rule a setter applies, such as cutting
// durations to milliseconds, holds here too.
inline veko::P<CAudioStream> audioStream(int32_t index, int32_t codec, double seconds, int32_t rate, int32_t channels,
                                         int32_t bytes) {
  veko::P<CAudioStream> s = CAudioStream::create(index);
  s->setCodec(codec);
  s->setDuration(seconds);
  s->setSampleRate(rate);
  s->setChannelCount(channels);
  s->setBytesPerSample(bytes);
  return s;
}

inline veko::P<CVideoStream> videoStream(int32_t index, int32_t codec, double seconds, int32_t width, int32_t height,
                                         double num, double den) {
  veko::P<CVideoStream> s = CVideoStream::create(index);
  s->setCodec(codec);
  s->setDuration(seconds);
  s->setWidth(width);
  s->setHeight(height);
  s->setAspectNum(num);
  s->setAspectDen(den);
  return s;
}

// A media file with two audio streams and one video stream, all fields set.
inline veko::P<CMediaFile> sampleMediaFile() {
  veko::P<CMediaFile> f = CMediaFile::create();
  f->setFormat(1);
  // The accented letter makes a text that is not plain ASCII pass through the record.
  f->setAlbumName(veko::String(u"Album \u00e9"));
  f->setArtistName(veko::String::fromUTF8("Artist"));
  f->setTrackPosition(veko::String::fromUTF8("3/12"));
  f->setTrackName(veko::String::fromUTF8("Name"));
  f->setGenre(veko::String::fromUTF8("Genre"));
  f->setRecordedDate(veko::String::fromUTF8("2001"));
  f->setDuration(183.25);
  veko::P<veko::IArray> video = veko::CArray::create(10);
  // Index 2 at position 0 lets tests tell a stream's own index from its place in the array; the
  // second audio stream, with index 3 at position 1, does the same.
  video->add(videoStream(2, 9, 10.5, 640, 480, 1.777, 9.0).get());
  f->setVideoStreams(video);
  veko::P<veko::IArray> audio = veko::CArray::create(10);
  audio->add(audioStream(0, 12, 183.0, 44100, 2, 2).get());
  audio->add(audioStream(3, 10, 1.5, 96000, 6, 3).get());
  f->setAudioStreams(audio);
  return f;
}

// Returns a plain pointer that holds no reference, so the file must outlive its use.
inline IAudioStream* audioAt(IMediaFile& f, int32_t i) { return veko::castTo<IAudioStream>(f.getAudioStreams()->getAt(i)); }
inline IVideoStream* videoAt(IMediaFile& f, int32_t i) { return veko::castTo<IVideoStream>(f.getVideoStreams()->getAt(i)); }

} // namespace qmx2_mediainfo_test
