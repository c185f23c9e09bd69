#pragma once
// Fundamental period and seismic response coefficient (§12.8.1.1, §12.8.2), shared by period_cs
// and elf.

#include <optional>
#include <string>
#include <vector>

#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct PeriodCsValues {
  bool available = false;
  std::optional<double> Ct, x, Ta, Cu, CuTa, T, CsShort, CsLong, CsMin, CsMinS1, Cs;
  std::optional<std::string> governing;
  std::string note;
};

// Fills the values and their steps; a value that cannot be formed stays empty with the note.
PeriodCsValues compute_period_cs(const PeriodCsInput& in, const Asce7Edition& ed, StepLog& log);

// The values into a result that answers them under the same names (the period and Cs
// operation's own, and the ELF's).
template <class Result>
void copy_period_cs(const PeriodCsValues& v, Result& r) {
  r.Ct = v.Ct;
  r.x = v.x;
  r.Ta = v.Ta;
  r.Cu = v.Cu;
  r.CuTa = v.CuTa;
  r.T = v.T;
  r.CsShort = v.CsShort;
  r.CsLong = v.CsLong;
  r.CsMin = v.CsMin;
  r.CsMinS1 = v.CsMinS1;
  r.Cs = v.Cs;
  r.governing = v.governing;
}

}  // namespace pv::calc::lateral::demand
