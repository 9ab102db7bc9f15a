#pragma once

#include <vector>

#include <wx/filename.h>
#include <wx/stream.h>

#include "graphics/animation/IAnimation.h"
#include "veko/base/CObject.h"

namespace graphics::animation {

// An animated GIF whose frames are composed into full canvases when loaded.
class CGIFAnimation : public veko::CObject, public virtual IAnimation {
public:
  static veko::P<CGIFAnimation> create();

  virtual bool load(const wxFileName& file);
  bool loadFromStream(wxInputStream& stream);

  void rewind() override { current = 0; }
  bool nextFrame() override;
  const wxBitmap* getFirstFrame() override { return frames.empty() ? nullptr : &frames[0]; }
  const wxBitmap* getCurrentFrame() override;
  bool setLoop(bool on) override { return loop = on; }
  bool isLoop() override { return loop; }
  int getDelay() override;
  void clear() override;
  bool isEmpty() override { return frames.empty(); }
  int getWidth() override { return size.x; }
  int getHeight() override { return size.y; }
  void writeXml(wxXmlNode* element, IResourceOutputStore* store) override;
  void readXml(wxXmlNode* element, IResourceInputStore* store) override;
  void play() override { playing = true; }
  bool isPlaying() override { return playing; }
  void stop() override { playing = false; }
  void paint(TEffectGraphicsContext& context, const CRectD& rect) override;
  veko::P<IAnimation> createEmpty() override;
  wxString getTypeName() override { return "gif"; }
  void prepareSize(const wxSize&) override {}

  int getFrameCount() const { return int(frames.size()); }
  const wxBitmap& getFrame(int index) const { return frames[size_t(index)]; }

private:
  std::vector<wxBitmap> frames;
  wxSize size{0, 0};
  std::vector<int> delays;
  bool loop = false;
  bool playing = false;
  int current = 0;
};

} // namespace graphics::animation
