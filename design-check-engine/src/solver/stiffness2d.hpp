#pragma once
// The direct-stiffness core of the plane analyses: prismatic Euler-Bernoulli elements with
// optional end moment releases, supports, offset springs, element and nodal loads; first order.
// Units are the caller's (consistent); the frame and the beam both work in lb and inches.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace pv::calc::solver::stiffness2d {

using Vec6 = std::array<double, 6>;

struct Node {
  double x = 0.0, y = 0.0;
};

struct Element {
  std::size_t i = 0, j = 0;
  double E = 0.0, A = 0.0, I = 0.0;
  bool release_i = false, release_j = false;  // moment releases at the element's ends
};

// Loads in the element's local transverse direction: positive w and p push toward local -y;
// m is counter-clockwise. A distributed load runs from start to end (both 0: the whole
// element); point and moment loads act at x. Callers refuse positions off the element; a trace
// of round-off beyond an end is clamped.
enum class LoadKind { distributed, point, moment };
struct ElementLoad {
  LoadKind kind = LoadKind::distributed;
  std::size_t element = 0;
  double start = 0.0, end = 0.0, w_start = 0.0, w_end = 0.0, p = 0.0, m = 0.0, x = 0.0;
};

struct Support {
  std::size_t node = 0;
  bool rx = false, ry = false, rz = false;  // restrained components
};

// Springs to ground, attached through a rigid offset from the node.
struct Spring {
  std::size_t node = 0;
  double kx = 0.0, ky = 0.0, kmz = 0.0, offset_x = 0.0, offset_y = 0.0;
};

struct NodalLoad {
  std::size_t node = 0;
  double fx = 0.0, fy = 0.0, mz = 0.0;
};

// Node and element indices must be valid and every element longer than 0 with E, A, I > 0.
struct Model {
  std::vector<Node> nodes;
  std::vector<Element> elements;
  std::vector<Support> supports;
  std::vector<Spring> springs;
  std::vector<ElementLoad> loads;
  std::vector<NodalLoad> nodal_loads;
};

struct Solution {
  std::vector<double> u;          // global displacements, three per node (x, y, rotation)
  std::vector<double> reaction;   // K u - F per degree of freedom (the support's force where restrained)
  std::vector<double> length;     // per element
  std::vector<Vec6> end_forces;   // per element, local axes: N, V, M at i, then at j (forces on the element)
};

struct Extent {
  double a = 0.0, b = 0.0;
};
Extent extent_of(const ElementLoad& l, double L);
// Transverse intensity toward local +y at x of a distributed load over [a, b].
double w_at(const ElementLoad& l, double a, double b, double x);

// Empty when the stiffness matrix is singular: a mechanism.
std::optional<Solution> analyze(const Model& model);

}  // namespace pv::calc::solver::stiffness2d
