#pragma once
// The answer of the seismic braced- and moment-frame checks: the expected (capacity-limited)
// strengths and the checks made on them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/check_result.hpp"
#include "common/object.hpp"

namespace pv::calc::lateral::capacity {

// Which frame answered: its `expected` keys differ.
enum class FrameKind : unsigned char { braced, moment };

struct SteelFrameCapacityResult {
  bool available = false;
  std::string edition, system, codeRef, note;
  Object expected;
  std::vector<SteelResult> checks;
  FrameKind frame = FrameKind::braced;  // not written
};

// `expected` of a frame not assessed: every key the frame answers, null (the moment frame's
// beams an empty list).
inline Object expected_not_made(FrameKind frame) {
  Object o;
  if (frame == FrameKind::braced) {
    for (const char* k : {"tensionKip", "compressionKip", "postBucklingKip", "Fe", "Fcre", "Lc_r", "RyFy"}) o.nul(k);
  } else {
    o.list("beams", {}).nul("sumMpcKipFt").nul("sumMpbKipFt");
  }
  return o;
}

// The frame not assessed: `available` false, the note, no expected strengths and no checks.
inline SteelFrameCapacityResult frame_not_made(SteelFrameCapacityResult r, std::string why) {
  r.available = false;
  r.note = std::move(why);
  r.expected = expected_not_made(r.frame);
  r.checks.clear();
  return r;
}

// A refused input answers the frame not assessed, whatever the check made of the number.
inline void refuse_answer(SteelFrameCapacityResult& r, std::string_view note) {
  r = frame_not_made(std::move(r), std::string(note));
}

// Written by hand: an answer only, never decoded; `expected` differs by frame.
inline void encode_value(value::Builder& out, const SteelFrameCapacityResult& r) {
  out.begin_object();
  out.key("available");
  out.boolean(r.available);
  for (auto [k, s] : {std::pair{"edition", &r.edition}, std::pair{"system", &r.system},
                      std::pair{"codeRef", &r.codeRef}, std::pair{"note", &r.note}}) {
    out.key(k);
    out.string(*s);
  }
  out.key("expected");
  r.expected.encode(out);
  out.key("checks");
  out.begin_array();
  for (const SteelResult& c : r.checks) encode_value(out, c);
  out.end_array();
  out.end_object();
}

}  // namespace pv::calc::lateral::capacity
