// Many beams at once; an item that cannot be analysed answers its error and the others go on.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/export.hpp"
#include "common/registry.hpp"
#include "solver/beam_adapter.hpp"

namespace pv::calc::solver {

// Each item is swept against the registry on its own, so that a refused number fails its item
// (`ok` false, the Error as `error`) and leaves the others; the export does not sweep the batch.
struct BeamBatchResult {
  static constexpr bool sweeps_its_items = true;
  Object answer;
  bool item_refused = false;
};

void encode_value(value::Builder& out, const BeamBatchResult& r) { r.answer.encode(out); }

// Every number of the input lies in an item, which has answered its own refusal already.
void refuse_answer(BeamBatchResult& r, std::string_view note) {
  if (!r.item_refused) r.answer.refuse(note);
}

BeamBatchResult analyze_batch(const BeamBatchInput& in) {
  BeamBatchResult out;
  std::vector<Object> items;
  items.reserve(in.items.size());
  for (const auto& given : in.items) {
    auto it = given;  // the sweep gives each text its one spelling
    Object o;
    o.str("id", it.id);
    std::vector<std::string> order;
    std::string error;
    Sweep sweep("solver_analyze_batch");
    value::walk_value(sweep, it);
    if (const auto& refused = sweep.refusal()) {
      error = refused->error;
      out.item_refused = true;
    } else if (it.caseDefs) {
      for (const auto& d : *it.caseDefs)
        if (std::find(order.begin(), order.end(), d.key) == order.end()) order.push_back(d.key);
      for (std::size_t i = 0; i < it.loads.size() && error.empty(); ++i) {
        if (std::find(order.begin(), order.end(), it.loads[i].caseKey) == order.end()) {
          error = "load " + std::to_string(i) + " names case \"" + it.loads[i].caseKey + "\" that caseDefs does not define";
        }
      }
    } else {
      order = cases_in_load_order(it.loads);
    }
    if (error.empty()) {
      auto r = analyze_beam({&it.geometry, it.EI, it.EA, &it.loads}, order, "solver_analyze_batch");
      if (r.ok()) {
        o.flag("ok", true).nul("error").set("result", encode_beam_result(r.value()));
        items.push_back(std::move(o));
        continue;
      }
      error = r.error();
    }
    o.flag("ok", false).str("error", error).nul("result");
    items.push_back(std::move(o));
  }
  out.answer.list("items", std::move(items));
  return out;
}

}  // namespace pv::calc::solver

PV_CALC_EXPORT(solver_analyze_batch, solver::analyze_batch)
