// Every export answers a refused input in its own form: the Error of an export that answers one,
// otherwise an answer that carries the refusal and never reads as a pass or a failure. The answer
// comes from the check's run on a blank record, so this also runs every check on one (under the
// sanitizers in the sanitizer build).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/export.hpp"
#include "pv/value/json_text_writer.hpp"

namespace pv::calc::exports {
#define PV_CALC_OP_REGISTERED(name) value::Result<void> refused_##name(value::Builder& out);
#define PV_CALC_OP_MISSING(name)
#define PV_CALC_OP(name, kind, arg) PV_CALC_OP_##kind##_##arg(name)
#define PV_CALC_OP_REGISTERED_ARG(name) PV_CALC_OP_REGISTERED(name)
#define PV_CALC_OP_REGISTERED_NO_ARG(name)
#define PV_CALC_OP_MISSING_ARG(name)
#define PV_CALC_OP_MISSING_NO_ARG(name)
#include "calc_exports.inc"
}  // namespace pv::calc::exports

namespace pv::calc {
namespace {

struct Refused {
  std::string_view name;
  value::Result<void> (*answer)(value::Builder&);
};
#undef PV_CALC_OP_REGISTERED
#define PV_CALC_OP_REGISTERED(name) Refused{#name, &exports::refused_##name},
const Refused kRefused[] = {
#include "calc_exports.inc"
};

TEST(Refusal, EveryExportAnswersARefusedInputInItsOwnFormAndNeverAsAPass) {
  EXPECT_GT(std::size(kRefused), 400u);
  for (const Refused& r : kRefused) {
    std::string text;
    value::JsonTextWriter writer(text);
    const auto status = r.answer(writer);
    if (!status.ok()) {
      EXPECT_EQ(status.error(), std::string(r.name) + ": a test") << r.name;
      continue;
    }
    // Null is the footing's answer where nothing can be compared: never a pass.
    if (text == "null") continue;
    EXPECT_NE(text.find("a test."), std::string::npos) << r.name << ": " << text;
    for (const char* pass : {"\"status\":\"OK\"", "\"status\":\"WARN\"", "\"status\":\"FAIL\"", "\"available\":true",
                             "\"ok\":true", "\"passes\":true", "\"adequate\":true"}) {
      EXPECT_EQ(text.find(pass), std::string::npos) << r.name << " reads " << pass << ": " << text;
    }
  }
}

}  // namespace
}  // namespace pv::calc
