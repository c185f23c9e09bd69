// Random beams and members under a pure translation of the beam by v (and under no move at
// all): what every cascade must then do, checked against the geometry rather than the code.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "cascade/cascade.hpp"

namespace {

using namespace pv::model;

// Slack in px for results that go through ratio or projection arithmetic. Values that must come
// back untouched are compared exactly instead.
constexpr double kTol = 1e-6;

// One engine feeds every draw, so a fixed seed replays the whole run, and adding or reordering a
// draw changes the scenarios after it. The distributions are built afresh on each call and carry
// nothing over. Their algorithms are left to the standard library, so another library may make
// other scenarios from the same seed.
struct Rng {
  std::mt19937_64 engine;
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(engine);
  }
  // Both bounds can be drawn, whereas the upper bound of `uniform` is excluded.
  std::size_t count(std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(engine);
  }
  bool coin() { return count(0, 1) == 1; }
};

// The input together with the facts it was built from, so `check` can state the expected result
// without repeating the projection it is testing. `linked_ends` runs parallel to `in.line.members`
// and `pile_stations` to `in.piles.piles`, so a push to one needs a push to the other.
struct Scenario {
  ComputeDownstreamMovesInput input;
  Point v;
  Segment old_line;
  // What each member was built to be: a line member's end on the beam, a joist's bearing.
  std::vector<LinkedEnd> linked_ends;
  // Distance in px from the old beam's start, also for piles whose input carries a station in
  // feet.
  std::vector<double> pile_stations;
};

// Takes a ratio, not a distance, and does not clamp it: 0 is the start, 1 the end, and 1.5 lies
// half a length past the end.
Point at(const Segment& s, double t) {
  return {s.x1 + t * (s.x2 - s.x1), s.y1 + t * (s.y2 - s.y1)};
}

double length(const Segment& s) {
  return std::sqrt((s.x2 - s.x1) * (s.x2 - s.x1) + (s.y2 - s.y1) * (s.y2 - s.y1));
}

Segment shifted(const Segment& s, Point v) {
  return {s.x1 + v.x, s.y1 + v.y, s.x2 + v.x, s.y2 + v.y};
}

LinearMember linear(const Segment& s, const std::optional<BeamGeometry>& g) {
  return {s.x1, s.y1, s.x2, s.y2, g};
}

// Builds each part so that its right answer under a shift by v is known beforehand. Parts are
// placed against the old line, while the input carries both the old and the shifted beam.
Scenario make_scenario(Rng& rng, bool moved) {
  Scenario sc;
  Segment old{};
  // Redraws until the beam is at least 50 px long, which keeps the later divisions by its length
  // away from zero. The braced list fixes the four draws in left-to-right order.
  do {
    old = {rng.uniform(-1000, 1000), rng.uniform(-1000, 1000), rng.uniform(-1000, 1000),
           rng.uniform(-1000, 1000)};
  } while (length(old) < 50);
  sc.old_line = old;
  if (moved) {
    // Redraws only while both components are under 1 px, so at least one clears the 0.5 px
    // threshold that `check` works with. The other may stay tiny: (3, 0.2) is accepted, and the
    // joist check has to allow for it.
    do {
      sc.v = {rng.uniform(-200, 200), rng.uniform(-200, 200)};
    } while (std::fabs(sc.v.x) < 1 && std::fabs(sc.v.y) < 1);
  }
  const Segment beam = shifted(old, sc.v);
  auto& in = sc.input;

  // Columns at the reactions of a beam with or without supports.
  std::optional<BeamGeometry> geometry;
  // Reactions are numbered from 1. Without geometry only 1 and 2 are drawn; with it there is one
  // support and one span per reaction, so a drawn number never exceeds the listed supports.
  std::size_t reactions = 2;
  if (rng.coin()) {
    BeamGeometry g;
    reactions = rng.count(1, 6);
    for (std::size_t k = 0; k < reactions; ++k) {
      g.supports.push_back(
          {rng.count(0, 3) == 0 ? std::optional<std::string>("free") : std::nullopt});
      g.spans.push_back({rng.uniform(1, 30)});
    }
    if (rng.coin()) g.lengthFeet = rng.uniform(10, 100);
    geometry = g;
  }
  // Both beams get the same geometry, so the shift v is the only difference between them.
  in.bearing.beam = linear(beam, geometry);
  in.bearing.originalBeam = linear(old, geometry);
  const std::size_t columns = rng.count(0, 12);
  for (std::size_t i = 0; i < columns; ++i) {
    const std::string id = "c" + std::to_string(i);
    // Columns are scattered freely instead of being put on the beam: under a pure translation the
    // expected move is v wherever the column stands.
    in.bearing.columns.push_back({id, rng.uniform(-1500, 1500), rng.uniform(-1500, 1500)});
    in.bearing.bearingSources.push_back({rng.count(1, reactions), {id}});
  }
  for (std::size_t i = 0; i < rng.count(0, 12); ++i) {
    // With 5 columns the listed ids are c0 to c4 and the draw reaches c7; with no columns every
    // footing lacks a listed parent.
    const std::string parent =
        "c" + std::to_string(rng.count(0, columns + 2));  // some under no listed column
    in.footings.push_back(
        {"f" + std::to_string(i), rng.uniform(-1500, 1500), rng.uniform(-1500, 1500), parent});
  }

  // Line members with one end on the beam and the other well off it.
  in.line.beam = beam;
  in.line.originalBeam = old;
  // Unit vector at right angles to the old beam: for (0,0) to (100,0) it is (0,1). Scaled by a
  // distance, it gives an offset in px from the line.
  const Point normal{-(old.y2 - old.y1) / length(old), (old.x2 - old.x1) / length(old)};
  for (std::size_t i = 0; i < rng.count(0, 12); ++i) {
    const double r = rng.uniform(0, 1);
    const Point on = at(old, r);
    // The free end is at least 20 px off the line and the linked end is on it up to rounding, so
    // there is no doubt which one is nearer.
    const double off = rng.uniform(20, 300) * (rng.coin() ? 1 : -1);
    const Point away{on.x + off * normal.x, on.y + off * normal.y};
    const bool linked_start = rng.coin();
    CascadeLineMember m;
    m.id = "w" + std::to_string(i);
    m.memberType = "wall";
    m.arrayKey = "walls";
    m.seg =
        linked_start ? Segment{on.x, on.y, away.x, away.y} : Segment{away.x, away.y, on.x, on.y};
    // The given ratio is the one the geometry already implies, so members with and without it
    // share one expected result.
    if (rng.coin()) m.targetRatio = r;
    in.line.members.push_back(m);
    sc.linked_ends.push_back(linked_start ? LinkedEnd::start : LinkedEnd::end);
  }

  // Joists whose first or last bearing edge lies on the beam.
  in.joists.beam = beam;
  in.joists.beamId = "b1";
  for (std::size_t i = 0; i < rng.count(0, 8); ++i) {
    const double t = rng.uniform(0, 1);
    const Point p = at(old, t);
    CascadeJoist j;
    j.id = "j" + std::to_string(i);
    j.geom.rotated = rng.coin();
    // Sizes from 500 px outlast the largest shift: a joist that loses 200 px still has 300 left.
    j.geom.w = rng.uniform(500, 900);
    j.geom.h = rng.uniform(500, 900);
    const bool first = rng.coin();
    if (j.geom.rotated) {  // spans along x
      // The beam lies on the low edge for a first bearing and on the high edge otherwise: with p.x
      // = 700 and w = 600, x becomes 700 or 100.
      j.geom.x = first ? p.x : p.x - j.geom.w;
      j.geom.y = p.y - j.geom.h / 2;
    } else {
      j.geom.x = p.x - j.geom.w / 2;
      j.geom.y = first ? p.y : p.y - j.geom.h;
    }
    // 1 stands for the low edge and 2 for the opposite one; `check` reads this number back to know
    // which edge must move.
    j.bearingMatches.push_back({first ? 1u : 2u, t});
    in.joists.joists.push_back(j);
  }

  // Floor systems whose first edge lies on the beam; a second system bears on another member.
  in.frs.beam = beam;
  in.frs.originalBeam = old;
  in.frs.beamId = "b1";
  for (std::size_t i = 0; i < rng.count(0, 6); ++i) {
    CascadeFrs f;
    f.id = "s" + std::to_string(i);
    const Point q = at(old, rng.uniform(0, 1));
    const Point r = at(old, rng.uniform(0, 1));
    // Vertices 0 and 1 form the edge on the beam, and 2 and 3 lie 300 px away along the normal.
    // `check` splits them by index, so this order has to stay.
    f.polygon = {q,
                 r,
                 {r.x + 300 * normal.x, r.y + 300 * normal.y},
                 {q.x + 300 * normal.x, q.y + 300 * normal.y}};
    // Systems 2 and 5 name another member although their edge lies on the same line, so only the
    // id can tell that they must stay put.
    f.bearingEdges.push_back(
        {0, i % 3 == 2 ? std::optional<std::string>("other") : std::optional<std::string>("b1")});
    in.frs.frsList.push_back(f);
  }

  // Piles along the beam, a little off its line, some with stations in feet.
  in.piles.beam = beam;
  in.piles.originalBeam = old;
  in.piles.beamId = "b1";
  const double feet = rng.uniform(10, 60);
  if (rng.coin()) in.piles.beamLengthFeet = feet;
  for (std::size_t i = 0; i < rng.count(0, 12); ++i) {
    const double station = rng.uniform(0, length(old));
    const Point on = at(old, station / length(old));
    const double off = rng.uniform(-0.2, 0.2);
    CascadePile pile{
        "p" + std::to_string(i), on.x + off * normal.x, on.y + off * normal.y, {}, {}, {}};
    // The same fraction of the beam in feet: station 50 on a 200 px beam that is 40 ft long
    // becomes 10 ft. Both ways of locating the pile then agree.
    if (in.piles.beamLengthFeet.has_value() && rng.coin())
      pile.stationFt = station / length(old) * feet;
    in.piles.piles.push_back(pile);
    sc.pile_stations.push_back(station);
  }
  return sc;
}

void expect_point(Point actual, Point expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
}

// Where inputs may go unanswered, a cursor walks the updates beside the inputs, so order is
// checked along with content, and comparing the cursor with the list size at the end catches
// surplus updates. The `ASSERT_` macros return from this function, which is why it has to return
// void.
void check(const Scenario& sc, bool moved, const std::string& trial) {
  const auto& in = sc.input;
  const ComputeDownstreamMovesResult r = compute_downstream_moves(in);

  // Columns: every named column, once, moved by v.
  ASSERT_EQ(r.columnUpdates.size(), in.bearing.columns.size()) << trial;
  std::unordered_map<std::string, Point> column_at;
  for (std::size_t i = 0; i < r.columnUpdates.size(); ++i) {
    const auto& u = r.columnUpdates[i];
    const auto& c = in.bearing.columns[i];
    EXPECT_EQ(u.id, c.id) << trial;
    EXPECT_EQ(u.memberType, "column");
    expect_point({u.x, u.y}, {c.x + sc.v.x, c.y + sc.v.y}, trial + " column " + c.id);
    // Compared without tolerance: a zero shift must not introduce even a rounding error.
    if (!moved) {
      EXPECT_TRUE(u.x == c.x && u.y == c.y) << trial << " unmoved column " << c.id;
    }
    // The footing checks below use only the keys, as the set of listed columns.
    column_at[c.id] = {c.x, c.y};
  }

  // Footings: those under a listed column, moved by v; the others not answered.
  std::size_t under_columns = 0;
  for (const auto& f : in.footings) under_columns += column_at.contains(f.parentColumnId) ? 1u : 0u;
  ASSERT_EQ(r.footingUpdates.size(), under_columns) << trial;
  // Advances only for footings that should be answered. With parents c0, c9, c1 and just c0 and c1
  // listed, updates 0 and 1 belong to footings 0 and 2.
  std::size_t next = 0;
  for (const auto& f : in.footings) {
    if (!column_at.contains(f.parentColumnId)) continue;
    const auto& u = r.footingUpdates[next++];
    EXPECT_EQ(u.id, f.id) << trial;
    expect_point({u.x, u.y}, {f.x + sc.v.x, f.y + sc.v.y}, trial + " footing " + f.id);
  }

  // Line members: the end built on the beam, at the same ratio of the moved beam.
  ASSERT_EQ(r.lineUpdates.size(), in.line.members.size()) << trial;
  for (std::size_t i = 0; i < r.lineUpdates.size(); ++i) {
    const auto& u = r.lineUpdates[i];
    const auto& m = in.line.members[i];
    EXPECT_EQ(u.end, sc.linked_ends[i]) << trial << " " << m.id;
    // A point at some ratio of the old beam is shifted by exactly v on the new one, so the
    // expected position follows from the member's own end.
    const Point end = sc.linked_ends[i] == LinkedEnd::start ? Point{m.seg.x1, m.seg.y1}
                                                            : Point{m.seg.x2, m.seg.y2};
    expect_point({u.x, u.y}, {end.x + sc.v.x, end.y + sc.v.y}, trial + " line member " + m.id);
  }

  // Joists: only the span-axis edge moves, by v's component along that axis.
  if (!moved) {
    EXPECT_TRUE(r.joistResult.updates.empty()) << trial;
  }
  EXPECT_TRUE(r.joistResult.markers.empty()) << trial;
  std::size_t joist_update = 0;
  for (const auto& j : in.joists.joists) {
    const bool along_x = j.geom.rotated;
    const double dv = along_x ? sc.v.x : sc.v.y;
    // The cursor advances only when the next update carries this joist's id, which keeps the later
    // joists aligned whichever way this one went.
    if (std::fabs(dv) < 0.5 + kTol) {
      if (joist_update < r.joistResult.updates.size() &&
          r.joistResult.updates[joist_update].id == j.id) {
        ++joist_update;  // a component of about 0.5 px may or may not move the edge
      }
      continue;
    }
    ASSERT_LT(joist_update, r.joistResult.updates.size()) << trial << " " << j.id;
    const auto& u = r.joistResult.updates[joist_update++];
    ASSERT_EQ(u.id, j.id) << trial;
    const auto& p = u.patch;
    EXPECT_FALSE(p.supports.has_value() || p.lengthFeet.has_value()) << trial;
    const bool first = j.bearingMatches[0].first == 1;
    // The edge off the beam must stay where it was. With x = 100, w = 600 and dv = 20, a first
    // bearing gives x = 120 and w = 580, so the far edge remains at 700; a last bearing leaves x
    // unset and gives w = 620.
    if (along_x) {
      EXPECT_FALSE(p.y.has_value() || p.h.has_value()) << trial << " " << j.id;
      ASSERT_TRUE(p.w.has_value()) << trial;
      EXPECT_EQ(p.x.has_value(), first) << trial;
      if (first) {
        EXPECT_NEAR(*p.x - j.geom.x, dv, kTol) << trial;
      }
      EXPECT_NEAR(*p.w - j.geom.w, first ? -dv : dv, kTol) << trial;
    } else {
      EXPECT_FALSE(p.x.has_value() || p.w.has_value()) << trial << " " << j.id;
      ASSERT_TRUE(p.h.has_value()) << trial;
      EXPECT_EQ(p.y.has_value(), first) << trial;
      if (first) {
        EXPECT_NEAR(*p.y - j.geom.y, dv, kTol) << trial;
      }
      EXPECT_NEAR(*p.h - j.geom.h, first ? -dv : dv, kTol) << trial;
    }
  }
  EXPECT_EQ(joist_update, r.joistResult.updates.size()) << trial;

  // Floor systems: the bearing edge's vertices move by v, the rest stay.
  std::size_t frs_update = 0;
  for (const auto& f : in.frs.frsList) {
    // Systems on another member, and all systems when nothing moved, must have no update; the
    // count after the loop enforces that.
    if (!f.bearingEdges[0].supportRefId.has_value() || *f.bearingEdges[0].supportRefId != "b1" ||
        !moved)
      continue;
    ASSERT_LT(frs_update, r.frsUpdates.size()) << trial;
    const auto& u = r.frsUpdates[frs_update++];
    ASSERT_EQ(u.id, f.id) << trial;
    ASSERT_EQ(u.newPolygon.size(), f.polygon.size()) << trial;
    for (std::size_t k = 0; k < 2; ++k) {
      expect_point(u.newPolygon[k], {f.polygon[k].x + sc.v.x, f.polygon[k].y + sc.v.y},
                   trial + " frs " + f.id);
    }
    // Exact comparison, because vertices off the bearing edge must be passed through unchanged.
    for (std::size_t k = 2; k < f.polygon.size(); ++k) {
      EXPECT_TRUE(u.newPolygon[k].x == f.polygon[k].x && u.newPolygon[k].y == f.polygon[k].y)
          << trial;
    }
  }
  EXPECT_EQ(frs_update, r.frsUpdates.size()) << trial;

  // Piles: each keeps its station on the moved beam; an unmoved beam moves none.
  EXPECT_TRUE(r.pileResult.markers.empty()) << trial;
  if (!moved) {
    EXPECT_TRUE(r.pileResult.updates.empty()) << trial;
    return;
  }
  const Segment new_line = shifted(sc.old_line, sc.v);
  const double l = length(new_line);
  std::size_t pile_update = 0;
  for (std::size_t i = 0; i < in.piles.piles.size(); ++i) {
    const auto& pile = in.piles.piles[i];
    // The expected point is on the moved line itself, so the pile's offset is not carried over.
    // For a beam from (0,0) to (100,0) shifted by (0,10), a pile at (30,0.1) is expected at
    // (30,10).
    const Point expected = at(new_line, sc.pile_stations[i] / l);
    // Within 0.2 px on both axes the pile must not be answered. The cursor stays put, so an update
    // for it would fail the next id check or the final count.
    if (std::fabs(expected.x - pile.x) < 0.5 - 0.3 && std::fabs(expected.y - pile.y) < 0.5 - 0.3)
      continue;
    if (std::fabs(expected.x - pile.x) < 0.5 + 0.3 && std::fabs(expected.y - pile.y) < 0.5 + 0.3) {
      // Near the 0.5 px threshold the pile's small offset from the line decides; skip it.
      if (pile_update < r.pileResult.updates.size() &&
          r.pileResult.updates[pile_update].id == pile.id)
        ++pile_update;
      continue;
    }
    ASSERT_LT(pile_update, r.pileResult.updates.size()) << trial;
    const auto& u = r.pileResult.updates[pile_update++];
    ASSERT_EQ(u.id, pile.id) << trial;
    EXPECT_EQ(u.memberType, "helicalPile");
    expect_point({u.x, u.y}, expected, trial + " pile " + pile.id);
  }
  EXPECT_EQ(pile_update, r.pileResult.updates.size()) << trial;
}

// Trials 0, 4, 8 and so on leave the beam in place, which makes 100 of the 400. The trial number
// and its kind go into the failure messages.
TEST(CascadeProperties, PureTranslationAndNoMove) {
  Rng rng{std::mt19937_64{20261216}};
  for (int trial = 0; trial < 400; ++trial) {
    const bool moved = trial % 4 != 0;
    const Scenario sc = make_scenario(rng, moved);
    check(sc, moved, "trial " + std::to_string(trial) + (moved ? " (moved)" : " (not moved)"));
    // A fatal failure ends only the `check` call it occurred in, so the loop has to look for it or
    // the remaining trials would still run.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
