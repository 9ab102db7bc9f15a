/*
 * Keeps a track's modifiers in the order they were added and reduces them to three factors. The
 * resample and stretch factors split the speed factor between them: their product equals it, apart
 * from rounding, because a pitch change enters one and its reciprocal the other.
 */
#include "trackwright/editor/CTrack.h"

#include "trackwright/editor/CTrackModifier.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/uri/CURI.h"

namespace trackwright {

CTrack::CTrack() : modifiers(veko::CArray::create(10)) {}

void CTrack::setUri(const veko::IURI* value) { uri = value ? veko::CURI::create(*value) : nullptr; }

void CTrack::addModifier(ITrackModifier* modifier) { modifiers->add(modifier); }

int32_t CTrack::getModifierCount() const { return modifiers->getCount(); }

ITrackModifier* CTrack::getModifier(int32_t index) const {
  return veko::castTo<ITrackModifier>(modifiers->getAt(index));
}

double CTrack::getSpeedFactor() const {
  double factor = 1.0;
  for (int32_t i = 0; i < getModifierCount(); ++i)
    if (auto* speed = dynamic_cast<CTrackModifierSpeed*>(getModifier(i))) factor *= speed->getSpeedFactor();
  return factor;
}

double CTrack::getResampleFactor() const {
  double factor = 1.0;
  for (int32_t i = 0; i < getModifierCount(); ++i) {
    ITrackModifier* modifier = getModifier(i);
    // Tempo derives from speed, so the cast below would match it too; it has to be skipped first.
    if (dynamic_cast<CTrackModifierTempo*>(modifier)) continue;
    if (auto* speed = dynamic_cast<CTrackModifierSpeed*>(modifier)) factor *= speed->getSpeedFactor();
    else if (auto* pitch = dynamic_cast<CTrackModifierPitch*>(modifier)) factor *= pitch->getPitchFactor();
  }
  return factor;
}

double CTrack::getStretchFactor() const {
  double factor = 1.0;
  for (int32_t i = 0; i < getModifierCount(); ++i) {
    ITrackModifier* modifier = getModifier(i);
    // With speed 1.5, tempo 2 and pitch 1.25, the stretch is 2 * 0.8 = 1.6, the resample factor
    // 1.5 * 1.25 = 1.875 and the speed factor 3. A pitch factor must not be zero here.
    if (auto* tempo = dynamic_cast<CTrackModifierTempo*>(modifier)) factor *= tempo->getSpeedFactor();
    else if (auto* pitch = dynamic_cast<CTrackModifierPitch*>(modifier)) factor *= 1.0 / pitch->getPitchFactor();
  }
  return factor;
}

} // namespace trackwright
