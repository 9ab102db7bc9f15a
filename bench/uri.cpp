// URI parsing and reference resolution, against liburiparser.
//
// Both record where the components lie in the text; ours also turns escaped
// non-ASCII characters literal and splits the authority, and makes decoded
// components only when asked for. The resolve pair starts from parsed URIs
// on both sides.
#include <benchmark/benchmark.h>
#include <uriparser/Uri.h>

#include <cstring>
#include <stdexcept>

#include "veko/text/String.h"
#include "veko/uri/CURI.h"

namespace {

const char* const Texts[] = {
    "http://user@example.com:8080/music/albums/a%20b/track.mp3?x=1&y=2#frag",
    "file:///C:/Music/Albums/Some%20Artist/01%20-%20Song.flac",
    "songs/../other/a.mp3",
};

void parseWithUriparser(const char* text, UriUriA& uri) {
  const char* error = nullptr;
  if (uriParseSingleUriA(&uri, text, &error) != URI_SUCCESS) throw std::runtime_error("uriparser parse");
}

void BM_URIParse_Veko(benchmark::State& state) {
  veko::String text = veko::String::fromUTF8(Texts[state.range(0)]);
  for (auto _ : state) {
    veko::CURI uri(text);
    benchmark::DoNotOptimize(&uri);
  }
}
BENCHMARK(BM_URIParse_Veko)->DenseRange(0, 2);

void BM_URIParse_Uriparser(benchmark::State& state) {
  const char* text = Texts[state.range(0)];
  for (auto _ : state) {
    UriUriA uri;
    parseWithUriparser(text, uri);
    benchmark::DoNotOptimize(&uri);
    uriFreeUriMembersA(&uri);
  }
}
BENCHMARK(BM_URIParse_Uriparser)->DenseRange(0, 2);

const char* const Base = "http://a/b/c/d;p?q";
const char* const References[] = {"g;x?y#s", "../../g", "./a%20b/../c/d.mp3"};

void BM_URIResolve_Veko(benchmark::State& state) {
  veko::CURI base(veko::String::fromUTF8(Base));
  veko::CURI reference(veko::String::fromUTF8(References[state.range(0)]));
  for (auto _ : state) {
    veko::CURI resolved(base, reference);
    benchmark::DoNotOptimize(&resolved);
  }
}
BENCHMARK(BM_URIResolve_Veko)->DenseRange(0, 2);

void BM_URIResolve_Uriparser(benchmark::State& state) {
  UriUriA base;
  UriUriA reference;
  parseWithUriparser(Base, base);
  parseWithUriparser(References[state.range(0)], reference);
  for (auto _ : state) {
    UriUriA resolved;
    if (uriAddBaseUriA(&resolved, &reference, &base) != URI_SUCCESS) throw std::runtime_error("uriparser resolve");
    benchmark::DoNotOptimize(&resolved);
    uriFreeUriMembersA(&resolved);
  }
  uriFreeUriMembersA(&reference);
  uriFreeUriMembersA(&base);
}
BENCHMARK(BM_URIResolve_Uriparser)->DenseRange(0, 2);

} // namespace
