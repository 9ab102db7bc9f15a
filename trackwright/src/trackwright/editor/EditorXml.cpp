#include "trackwright/editor/EditorXml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "trackwright/app/Latin1.h"
#include "trackwright/editor/CTrack.h"
#include "trackwright/editor/CTrackModifier.h"
#include "trackwright/editor/win32/CClassicNumberLocale.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/containers/CBoxedValue.h"
#include "veko/containers/IEnum.h"
#include "veko/errors/CException.h"
#include "veko/streams/CStringInStream.h"
#include "veko/uri/CURI.h"

namespace trackwright {

namespace {

// Calls visit for each child element of that name, in document order.
template <class Visit>
void forEachChild(veko::CXmlNode& element, const char* name, Visit&& visit) {
  veko::P<veko::IEnum> children = element.getChildren(lit(name));
  if (!children) return;
  while (children->hasMore()) {
    veko::P<veko::IBase> next = children->next();
    if (auto* node = veko::castTo<veko::CXmlNode>(next.get())) visit(*node);
  }
}

// SoundTouch takes rate and tempo changes of -50 % to +100 %, so each
// factor and a track's time stretch stay within 0.5 to 2; a track's
// resampling stays within 1/8 to 8, rates the converter and the framework
// take. Outside them a factor of 0, below 0, infinite or denormal gave
// absurd lengths and sizes.
constexpr double MinFactor = 0.5;
constexpr double MaxFactor = 2.0;
constexpr double MinResampleFactor = 0.125;
constexpr double MaxResampleFactor = 8.0;

double checkedFactor(double factor, const std::string& where, const char* what, double low = MinFactor,
                     double high = MaxFactor) {
  // Written so that NaN fails too.
  if (factor >= low && factor <= high) return factor;
  char text[200];
  std::snprintf(text, sizeof text, "%s %g is outside %g to %g", what, factor, low, high);
  throw veko::CParseError(veko::String::fromUTF8(where + text));
}

double readFactor(veko::CXmlNode& kind, const char* kindName, const char* name) {
  return checkedFactor(readChildDouble(kind, lit(name), 1.0), std::string(kindName) + ": ", name);
}

// Several modifiers of a track multiply: the products must stay in range too.
void checkTrackFactors(const CTrack& track) {
  checkedFactor(track.getStretchFactor(), "", "the time stretch of its modifiers together");
  checkedFactor(track.getResampleFactor(), "", "the resampling of its modifiers together", MinResampleFactor,
                MaxResampleFactor);
}

// Times of a track: within 0 to a week. NaN, infinities and times of years
// gave lists no host plays through; a week keeps every frame count far
// within 64 bits at any rate the framework takes.
constexpr double MaxTrackSeconds = 7 * 24 * 3600.0;

// "nan", "inf" or "infinity", with a sign or not, in any case: numbers as
// a host's runtime prints them, which the parser does not take.
bool namesNoFiniteNumber(const std::string& text) {
  std::string word;
  for (char c : text) {
    if (c != ' ' && c != '\t') word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.erase(0, 1);
  return word == "nan" || word == "inf" || word == "infinity";
}

double readTime(veko::CXmlNode& element, const char* name) {
  veko::String text = readChildText(element, lit(name), veko::String());
  const std::string utf8 = text.toUTF8().toStdString();
  double seconds = 0.0;
  try {
    CClassicNumberLocale classic;
    if (!text.isEmpty()) seconds = veko::CDouble::parse(text);
  } catch (const veko::CException&) {
    // Text that is no number gives the default, as every number here does.
    seconds = namesNoFiniteNumber(utf8) ? std::nan("") : 0.0;
  }
  // Written so that NaN fails too.
  if (seconds >= 0.0 && seconds <= MaxTrackSeconds) return seconds;
  char bound[64];
  std::snprintf(bound, sizeof bound, "' is no time from 0 to %g s", MaxTrackSeconds);
  throw veko::CParseError(veko::String::fromUTF8(std::string(name) + " '" + utf8 + bound));
}

// Where the track ends on the time line, its speed counted.
void checkTrackEnd(const CTrack& track) {
  const double end = track.getTrackStart() + std::max(0.0, track.getSourceDuration()) / track.getSpeedFactor();
  if (end <= MaxTrackSeconds) return;
  char text[120];
  std::snprintf(text, sizeof text, "it ends at %g s, past %g s", end, MaxTrackSeconds);
  throw veko::CParseError(veko::String::fromUTF8(text));
}

void readSpan(veko::CXmlNode& modifier, CTrackModifierSpan& span) {
  span.setTimestamp(readChildDouble(modifier, lit("Timestamp"), 0.0));
  span.setDuration(readChildDouble(modifier, lit("Duration"), 0.0));
}

} // namespace

veko::P<veko::CXmlDocument> createEditorXmlDocument() {
  return veko::makeP<veko::CXmlDocument>(lit("utf-8"), lit("1.0"));
}

veko::String readChildText(veko::CXmlNode& element, const veko::String& name, const veko::String& defaultText) {
  veko::P<veko::CXmlNode> child = element.getChild(name);
  return child ? child->getChildText() : defaultText;
}

double readChildDouble(veko::CXmlNode& element, const veko::String& name, double defaultValue) {
  veko::String text = readChildText(element, name, veko::String());
  if (text.isEmpty()) return defaultValue;
  CClassicNumberLocale classic;
  return veko::CDouble::parseOrDefault(text, defaultValue);
}

veko::P<ITrackModifier> readEditorModifier(veko::CXmlNode& modifier) {
  if (veko::P<veko::CXmlNode> kind = modifier.getChild(lit("TrackModifierFade"))) {
    auto fade = veko::makeP<CTrackModifierFade>();
    readSpan(modifier, *fade);
    fade->setStartValue(readChildDouble(*kind, lit("StartValue"), 1.0));
    fade->setEndValue(readChildDouble(*kind, lit("EndValue"), 1.0));
    return fade;
  }
  if (veko::P<veko::CXmlNode> kind = modifier.getChild(lit("TrackModifierEqualizer"))) {
    auto equalizer = veko::makeP<CTrackModifierEqualizer>();
    readSpan(modifier, *equalizer);
    if (veko::P<veko::CXmlNode> values = kind->getChild(lit("Values"))) {
      forEachChild(*values, "Value", [&](veko::CXmlNode& value) {
        int32_t index = value.getAttributeInt(lit("Index"), 0);
        veko::String text = value.getChildText();
        double band = 0.0;
        if (!text.isEmpty()) {
          CClassicNumberLocale classic;
          band = veko::CDouble::parseOrDefault(text, 0.0);
        }
        equalizer->setValue(index, band);
      });
    }
    return equalizer;
  }
  if (veko::P<veko::CXmlNode> kind = modifier.getChild(lit("TrackModifierSpeed"))) {
    auto speed = veko::makeP<CTrackModifierSpeed>();
    readSpan(modifier, *speed);
    speed->setSpeedFactor(readFactor(*kind, "TrackModifierSpeed", "SpeedFactor"));
    return speed;
  }
  if (veko::P<veko::CXmlNode> kind = modifier.getChild(lit("TrackModifierTempo"))) {
    auto tempo = veko::makeP<CTrackModifierTempo>();
    readSpan(modifier, *tempo);
    tempo->setSpeedFactor(readFactor(*kind, "TrackModifierTempo", "SpeedFactor"));
    return tempo;
  }
  if (veko::P<veko::CXmlNode> kind = modifier.getChild(lit("TrackModifierPitch"))) {
    auto pitch = veko::makeP<CTrackModifierPitch>();
    readSpan(modifier, *pitch);
    pitch->setPitchFactor(readFactor(*kind, "TrackModifierPitch", "PitchFactor"));
    return pitch;
  }
  return nullptr;
}

veko::P<veko::IArray> readEditorTracks(const veko::String& text) {
  veko::P<veko::IArray> tracks = veko::CArray::create(10);
  veko::P<veko::CXmlDocument> document = createEditorXmlDocument();
  std::string utf8 = text.toUTF8().toStdString();
  document->loadFromStream(veko::createStringInStream(utf8.c_str()));

  veko::P<veko::CXmlNode> root = document->getRootNode();
  if (!root) return tracks;
  veko::P<veko::CXmlNode> list = root->getChild(lit("Tracks"));
  if (!list) return tracks;
  forEachChild(*list, "Track", [&](veko::CXmlNode& element) {
    auto track = veko::makeP<CTrack>();
    veko::String text = readChildText(element, lit("Uri"), veko::String());
    // A bare absolute path is a local file: the system's file checks only
    // take file URIs.
    if (text.toStdString().rfind('/', 0) == 0) text = lit("file://") + text;
    veko::P<veko::IURI> uri = veko::CURI::create(text);
    track->setUri(uri.get());
    try {
      track->setTrackStart(readTime(element, "TrackStart"));
      track->setSourceStartTime(readTime(element, "SourceStartTime"));
      track->setSourceEndTime(readTime(element, "SourceEndTime"));
      if (veko::P<veko::CXmlNode> modifiers = element.getChild(lit("Modifiers"))) {
        forEachChild(*modifiers, "Modifier", [&](veko::CXmlNode& node) {
          if (veko::P<ITrackModifier> modifier = readEditorModifier(node)) track->addModifier(modifier.get());
        });
      }
      checkTrackFactors(*track);
      checkTrackEnd(*track);
    } catch (const veko::CParseError& e) {
      // The user finds the element by the track's place in the list.
      throw veko::CParseError(veko::String::fromUTF8("Track " + std::to_string(tracks->getCount() + 1) + ", ") +
                              e.getMessage());
    }
    tracks->add(track.get());
  });
  return tracks;
}

} // namespace trackwright
