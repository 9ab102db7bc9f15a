#pragma once

#include "trackwright/editor/ITrackModifier.h"
#include "veko/base/P.h"
#include "veko/containers/IArray.h"
#include "veko/text/String.h"
#include "veko/xml/CXmlDocument.h"
#include "veko/xml/CXmlNode.h"

namespace trackwright {

// The editor's track-list text as CTrack objects, in document order. A
// text that is no XML throws veko::CParseError, and so does a speed, tempo
// or pitch factor outside 0.5 to 2 (or a track whose modifiers together
// stretch time outside 0.5 to 2 or resample outside 1/8 to 8), naming the
// track and the element; other missing elements
// and bad numbers give their defaults.
veko::P<veko::IArray> readEditorTracks(const veko::String& text);
// One "Modifier" element; null when it names no kind. veko::CParseError
// for a factor out of range.
veko::P<ITrackModifier> readEditorModifier(veko::CXmlNode& modifier);
veko::P<veko::CXmlDocument> createEditorXmlDocument();
veko::String readChildText(veko::CXmlNode& element, const veko::String& name, const veko::String& defaultText);
// Numbers are read with a point whatever the process locale.
double readChildDouble(veko::CXmlNode& element, const veko::String& name, double defaultValue);

} // namespace trackwright
