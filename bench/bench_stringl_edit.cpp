// ReplaceStringInString and NumberedPos on a text of 2^20 characters, each
// beside a plain std::u16string::find loop doing the same work.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "stringl/edit.h"

namespace {

using kvo::String;

// Words with a common start letter, so that first-character hits are
// frequent and the search has to compare.
const String& Text() {
  static const String text = [] {
    const char16_t* words[] = {u"alpha",  u"angle",  u"answer", u"apple", u"arrow",
                               u"needle", u"anchor", u"amber",  u"atlas", u"aspen"};
    std::mt19937 rng(1);
    String t;
    // The loop stops only once the text reaches 2^20 units, so it can overshoot by one word of at
    // most six units plus a blank; the 16 extra units cover that.
    t.reserve((1u << 20) + 16);
    while (t.size() < (1u << 20)) {
      t += words[rng() % 10];
      t += u' ';
    }
    // The text is cut to exactly 2^20 code units, which may split the last word. Each pass
    // therefore covers 2 MiB, which is why the byte counts below multiply size by 2.
    t.resize(1u << 20);
    return t;
  }();
  return text;
}

const String kSearch = u"needle";
const String kReplacement = u"pin";

String PeerReplace(const String& t, const String& s, const String& r) {
  String out;
  out.reserve(t.size());
  size_t from = 0;
  // Each search resumes after the previous match, so matches never overlap. For example, with t =
  // "a needle b" the match is at 2: "a " and "pin" are appended, from becomes 8, the next find
  // fails, and " b" completes "a pin b".
  for (size_t i = t.find(s); i != String::npos; i = t.find(s, from)) {
    out.append(t, from, i - from);
    out.append(r);
    from = i + s.size();
  }
  out.append(t, from, String::npos);
  return out;
}

String PeerLower(const String& s) {
  String r(s);
  // Only A to Z are lowered, by adding 32 (for example 'N' 78 becomes 'n' 110). Every other unit
  // is kept, so the length never changes.
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return r;
}

// Position of the n-th non-overlapping occurrence from position `start`.
size_t PeerNumberedPos(const String& t, const String& s, size_t start, int n) {
  // start is a 0-based index, but the result is 1-based. For example, with "needle needle" and n =
  // 2: the first hit is at 0, the search resumes at 6, and the second hit at 7 returns 8. The
  // result is 0 when there are fewer than n hits or n is at most 0.
  size_t i = start;
  for (int k = 0; k < n; ++k) {
    i = t.find(s, i);
    if (i == String::npos) return 0;
    if (k + 1 == n) return i + 1;
    i += s.size();
  }
  return 0;
}

int Occurrences() {
  // The count is made once, on first use, before any timed loop.
  static const int n = kvo::CountStringInString(kSearch, Text(), true);
  return n;
}

void BM_Replace_kvo(benchmark::State& st) {
  const String& t = Text();
  for (auto _ : st)
    benchmark::DoNotOptimize(kvo::ReplaceStringInString(t, kSearch, kReplacement, false));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * t.size() * 2);
}
void BM_Replace_peer_find(benchmark::State& st) {
  const String& t = Text();
  for (auto _ : st) benchmark::DoNotOptimize(PeerReplace(t, kSearch, kReplacement));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * t.size() * 2);
}
void BM_ReplaceIgnoreCase_kvo(benchmark::State& st) {
  const String& t = Text();
  // The mixed-case pattern only matches the text's "needle" when case is ignored.
  const String s = u"NeeDLE";
  for (auto _ : st) benchmark::DoNotOptimize(kvo::ReplaceStringInString(t, s, kReplacement, true));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * t.size() * 2);
}
void BM_ReplaceIgnoreCase_peer_find(benchmark::State& st) {
  const String& t = Text();
  const String s = u"NeeDLE";
  // The peer works on lowered copies, then keeps the original characters.
  for (auto _ : st) {
    // Both lowered copies are rebuilt on every pass, so their cost is timed. Because lowering
    // keeps lengths, positions found in lt are valid in t.
    String lt = PeerLower(t), ls = PeerLower(s), out;
    out.reserve(t.size());
    size_t from = 0;
    for (size_t i = lt.find(ls); i != String::npos; i = lt.find(ls, from)) {
      out.append(t, from, i - from);
      out.append(kReplacement);
      from = i + ls.size();
    }
    out.append(t, from, String::npos);
    benchmark::DoNotOptimize(out);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * t.size() * 2);
}
// The last occurrence counted from the start: the whole text is scanned.
void BM_NumberedPos_kvo(benchmark::State& st) {
  const String& t = Text();
  // n is the total number of hits, so the search has to run on to the last one.
  const int n = Occurrences();
  for (auto _ : st) benchmark::DoNotOptimize(kvo::NumberedPos(kSearch, t, 1, n, false));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * t.size() * 2);
}
void BM_NumberedPos_peer_find(benchmark::State& st) {
  const String& t = Text();
  const int n = Occurrences();
  for (auto _ : st) benchmark::DoNotOptimize(PeerNumberedPos(t, kSearch, 0, n));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * t.size() * 2);
}
// A pattern that never occurs, with a frequent first character.
void BM_NumberedPosMiss_kvo(benchmark::State& st) {
  const String& t = Text();
  // Every "anchor" in the text matches the first six units, then the blank that follows it fails
  // the seventh, so there are many partial compares but no hit.
  const String s = u"anchorage";
  for (auto _ : st) benchmark::DoNotOptimize(kvo::NumberedPos(s, t, 1, 1, false));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * t.size() * 2);
}
void BM_NumberedPosMiss_peer_find(benchmark::State& st) {
  const String& t = Text();
  const String s = u"anchorage";
  for (auto _ : st) benchmark::DoNotOptimize(PeerNumberedPos(t, s, 0, 1));
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * t.size() * 2);
}

}  // namespace

// These registrations set no Unit, so the library's default time unit applies.
BENCHMARK(BM_Replace_kvo);
BENCHMARK(BM_Replace_peer_find);
BENCHMARK(BM_ReplaceIgnoreCase_kvo);
BENCHMARK(BM_ReplaceIgnoreCase_peer_find);
BENCHMARK(BM_NumberedPos_kvo);
BENCHMARK(BM_NumberedPos_peer_find);
BENCHMARK(BM_NumberedPosMiss_kvo);
BENCHMARK(BM_NumberedPosMiss_peer_find);
