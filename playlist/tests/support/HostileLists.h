#pragma once

#include <unistd.h>

#include <string>
#include <vector>

// Lists that name entries of schemes no reader may hand out, beside one
// good entry "a.mp3", in every format the readers take; and the current
// folder moved for the time of a test, so a list can be opened by a
// relative path.
namespace playlist::test {

inline const std::vector<std::string>& hostileEntries() {
  static const std::vector<std::string> entries = {
      "javascript:alert(1)", "data:text/plain,x",    "registry:HKEY_CURRENT_USER/x", "shellid:xyz",
      "smb://host/x.mp3",    "javascript://alert(1)", "ftp://host/x.mp3",            "vbscript:x.mp3"};
  return entries;
}

struct ListFile {
  const char* name;
  std::string content;
};

// Each file holds the hostile entries, then "a.mp3", then the hostile
// entries again.
inline std::vector<ListFile> hostileListFiles() {
  std::vector<std::string> all = hostileEntries();
  all.push_back("a.mp3");
  all.insert(all.end(), hostileEntries().begin(), hostileEntries().end());
  std::string m3u = "#EXTM3U\n", pls = "[playlist]\n", cue, txt = "Name\tArtist\n";
  std::string wpl = "<?wpl version=\"1.0\"?><smil><head/><body><seq>";
  std::string xspf = "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>";
  for (size_t i = 0; i < all.size(); ++i) {
    std::string n = std::to_string(i + 1);
    m3u += "#EXTINF:1,t" + n + "\n" + all[i] + "\n";
    pls += "File" + n + "=" + all[i] + "\nTitle" + n + "=t" + n + "\n";
    cue += "FILE \"" + all[i] + "\" WAVE\n  TRACK " + n + " AUDIO\n    TITLE \"t" + n + "\"\n    INDEX 01 00:00:00\n";
    txt += "t" + n + std::string(26, '\t') + all[i] + "\n";
    wpl += "<media src=\"" + all[i] + "\" trackTitle=\"t" + n + "\"/>";
    xspf += "<track><location>" + all[i] + "</location><title>t" + n + "</title></track>";
  }
  wpl += "</seq></body></smil>";
  xspf += "</trackList></playlist>";
  return {{"l.m3u", m3u}, {"l.m3u8", m3u}, {"l.pls", pls}, {"l.cue", cue},
          {"l.txt", txt}, {"l.wpl", wpl},  {"l.xspf", xspf}};
}

class CurrentFolder {
public:
  explicit CurrentFolder(const std::string& folder) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer)) before = buffer;
    moved = ::chdir(folder.c_str()) == 0;
  }
  ~CurrentFolder() {
    if (moved && !before.empty()) (void)::chdir(before.c_str());
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;
  bool isMoved() const { return moved; }

private:
  std::string before;
  bool moved = false;
};

} // namespace playlist::test
