// A 500-album reply of the photo service's REST interface read the way its
// portal reads one: the body's UTF-8 text, the "jsonFlickrApi(...)" frame
// cut off, the base library's JSON parser; beside nlohmann-json parsing the
// same object from the same bytes.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "portal/flickr/CPhotosets.h"
#include "veko/json/CJsonParser.h"
#include "veko/values/IVariant.h"

namespace {

using veko::P;

// Albums as the service lists them: ids, numbers as text and as numbers,
// titles and descriptions in "_content" objects, some non-ASCII text.
const std::string& reply() {
  static const std::string text = [] {
    std::string t = "jsonFlickrApi({\"photosets\":{\"page\":1,\"pages\":1,\"perpage\":500,\"total\":500,\"photoset\":[";
    for (int i = 0; i < 500; ++i) {
      std::string n = std::to_string(i);
      if (i) t += ',';
      t += "{\"id\":\"7215763" + std::to_string(1000000 + i * 37) + "\",\"owner\":\"12345678@N00\",\"username\":\"someone\","
           "\"primary\":\"5" + std::to_string(100000000 + i * 91) + "\",\"secret\":\"a1b2c3d4e5\",\"server\":\"" +
           std::to_string(1000 + i % 9000) + "\",\"farm\":" + std::to_string(i % 66) + ",\"count_views\":\"" + n +
           "\",\"count_comments\":\"0\",\"count_photos\":" + std::to_string(i % 250) + ",\"count_videos\":" +
           std::to_string(i % 3) + ",\"title\":{\"_content\":\"Holiday \\u00e9t\\u00e9 " + n +
           "\"},\"description\":{\"_content\":\"Pictures of the trip, day " + n + " \\/ part two\"},"
           "\"can_comment\":0,\"date_create\":\"" + std::to_string(1400000000 + i * 86400) + "\",\"date_update\":\"" +
           std::to_string(1400000500 + i * 86400) + "\",\"photos\":" + std::to_string(i % 250) +
           ",\"videos\":0,\"visibility_can_see_set\":1,\"needs_interstitial\":0}";
    }
    t += "]},\"stat\":\"ok\"})";
    return t;
  }();
  return text;
}

// The reply as the portal reads it, from the body's bytes on.
void PortalReply(benchmark::State& state) {
  for (auto _ : state) {
    veko::String body = veko::String::fromUTF8(reply());
    P<veko::IVariant> root = veko::CJsonParser::createParser()->parse(portal::flickr::stripJsonp(body));
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply().size()));
}

// The parser alone on the framed-off text.
void PortalParseOnly(benchmark::State& state) {
  veko::String object = portal::flickr::stripJsonp(veko::String::fromUTF8(reply()));
  for (auto _ : state) {
    P<veko::IVariant> root = veko::CJsonParser::createParser()->parse(object);
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply().size()));
}

void Nlohmann(benchmark::State& state) {
  const std::string& text = reply();
  size_t open = text.find('(');
  size_t close = text.rfind(')');
  for (auto _ : state) {
    nlohmann::json root = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(open + 1),
                                                text.begin() + static_cast<std::ptrdiff_t>(close));
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

} // namespace

BENCHMARK(Nlohmann)->Unit(benchmark::kMicrosecond);
BENCHMARK(PortalReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(PortalParseOnly)->Unit(benchmark::kMicrosecond);
