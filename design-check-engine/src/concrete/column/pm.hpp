#pragma once
// The P-M check and diagram of a rectangular section with bar layers, in kip and kip-ft.

#include <string>

#include "concrete/column/records.hpp"

namespace pv::calc::concrete {

// The reason the bars do not make a section with b and h, empty when they do (the registry's rows
// hold each number).
std::string pm_guard(double b, double h, const std::vector<BarLayer>& bars);
section::Section pm_section(double b, double h, double fc, double fy, const std::optional<double>& es,
                            const std::vector<BarLayer>& bars);
PmPoint to_record(const section::Point& p);

// P-M check of a section at (Pu, |Mu|): φMn where φPn = Pu, solved.
CheckResult pm_check(const section::Section& s, Confinement conf, double pu_kip, double mu_kip_ft,
                     const std::string& combo, const Aci318Edition& ed);

}  // namespace pv::calc::concrete
