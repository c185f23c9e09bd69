#pragma once
// Records of the first-order plane-frame analysis. Lengths in inches, forces in lb,
// moments in lb-in, E in psi, A in in^2, I in in^4.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pv::calc::solver {

struct FrameNodeDto {
  double x = 0.0, y = 0.0;
};

// Moment releases at the element's ends (a pin at I, at J, or both: a truss member).
struct FrameReleases {
  bool momentI = false, momentJ = false;
};

struct FrameElementDto {
  std::size_t nodeI = 0, nodeJ = 0;
  double E = 0.0, A = 0.0, I = 0.0;
  std::optional<FrameReleases> releases;
};

// Restrained components are true.
struct FrameSupportDto {
  std::size_t nodeIndex = 0;
  bool Rx = false, Ry = false, Mz = false;
  std::optional<std::string> label;
};

// Translational and rotational springs to ground, attached through a rigid offset from the node.
struct FrameSpringDto {
  std::size_t nodeIndex = 0;
  double kx = 0.0, ky = 0.0, kmz = 0.0, offsetXIn = 0.0, offsetYIn = 0.0;
};

// Element loads in the element's local transverse direction: positive w and P push toward local
// -y (down on a beam drawn left to right); M is counter-clockwise. "distributed" runs from startIn
// to endIn (both 0: the whole element), "point" and "moment" act at xIn.
struct FrameLoadDto {
  std::string type;
  std::size_t elementIndex = 0;
  double startIn = 0.0, endIn = 0.0, wStartLbIn = 0.0, wEndLbIn = 0.0, P = 0.0, M = 0.0, xIn = 0.0;
};

struct FrameNodalLoadDto {
  std::size_t nodeIndex = 0;
  double Fx = 0.0, Fy = 0.0, Mz = 0.0;
};

struct FrameOptions {
  double stations = 11;  // result stations per element, at least 2
};

struct FrameAnalyzeInput {
  std::vector<FrameNodeDto> nodes;
  std::vector<FrameElementDto> elements;
  std::vector<FrameSupportDto> supports;
  std::vector<FrameSpringDto> springs;
  std::vector<FrameLoadDto> loads;
  std::vector<FrameNodalLoadDto> nodalLoads;
  std::optional<FrameOptions> opts;
};

}  // namespace pv::calc::solver
