#pragma once
// Registration of an export: one line per edition at the end of a check's file,
//
//   PV_CALC_EXPORT(nds2018_check_bending, wood::check_bending, wood::nds2018)
//   PV_CALC_EXPORT(solver_analyze_frame, solver::analyze_frame)
//
// The check is a plain function: its input record first (omitted for an export without an
// argument), then the edition table(s) named after it in the line. It answers a value that
// encode_value writes (a check result, a record with traits, ...), std::optional of one (an
// empty one answers null), or pv::value::Result of one when the check can refuse its input.
// The line defines pv::calc::exports::<name>, which decodes the record deduced from the
// check's signature and writes the answer through the tables; the build finds these lines and
// generates the export table, the module's export list and the page's typings from them. The
// build fails when the name is not in the manifest, is registered twice, or when the record
// differs from the manifest's.
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "calc_manifest.hpp"
#include "common/registry.hpp"  // generated: pv::calc::manifest::<export> = "<input record>"
#include "pv/value/record.hpp"
#include "pv/value/result.hpp"
#include "pv/value/value.hpp"

namespace pv::calc {

namespace detail {

template <class F>
struct signature;
template <class R, class... A>
struct signature<R (*)(A...)> {
  using result = R;
  using args = std::tuple<std::remove_cvref_t<A>...>;
  static constexpr std::size_t arity = sizeof...(A);
};

template <class T>
struct is_result : std::false_type {};
template <class T>
struct is_result<value::Result<T>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class Answer>
value::Result<void> write_answer(value::Builder& out, const Answer& answer) {
  if constexpr (is_result<Answer>::value) {
    if (!answer.ok()) return value::Error{answer.error()};
    return write_answer(out, answer.value());
  } else {
    using value::encode_value;
    encode_value(out, answer);
    return {};
  }
}

template <class In>
std::string combo_of(const In& input) {
  if constexpr (requires { std::string(input.comboName); }) {
    return std::string(input.comboName);
  } else {
    (void)input;
    return {};
  }
}

// An answer made to say that its check was not made, in the answer's own form: a check result
// takes refuse_answer of check_result.hpp, every other answer type one of its family's (found by
// argument-dependent lookup), so an answer type without one fails to compile.
template <class T>
void refuse_answer(std::optional<T>& answer, std::string_view note) {
  if (!answer) answer.emplace();
  refuse_answer(*answer, note);
}

// The check takes an input record when it has more parameters than editions are given.
template <auto Fn, std::size_t Editions>
constexpr bool takes_input() {
  return signature<decltype(Fn)>::arity > Editions;
}

template <auto Fn, std::size_t Editions>
using input_of = std::tuple_element_t<0, typename signature<decltype(Fn)>::args>;

template <auto Fn, std::size_t Editions>
constexpr std::string_view input_record_name() {
  if constexpr (takes_input<Fn, Editions>()) {
    using In = input_of<Fn, Editions>;
    static_assert(value::Record<In>, "an export's input must be a record with a field table");
    return value::TraitsOf<In>::name;
  } else {
    return "(none)";
  }
}

// The answer of an export whose input the sweep refused: the Error of an export that answers one;
// otherwise the check's answer to its record with every key left out, marked not made with the
// refusal. The check never sees the refused numbers (its own guards are the registry's now); the
// blank run gives the answer its own form, channel, unit and provision.
template <auto Fn, class In, class... Editions>
value::Result<void> answer_refused(const Refusal& refused, const In& input, value::Builder& out,
                                   const Editions&... editions) {
  using Answer = decltype(Fn(std::declval<const In&>(), editions...));
  if constexpr (is_result<Answer>::value) {
    (void)out;
    (void)input;
    return value::Error{refused.error};
  } else {
    const In blank{};
    Answer answer = Fn(blank, editions...);
    // An answer whose refused form depends on the record takes it as a third argument.
    if constexpr (requires { refuse_answer(answer, refused.note, input); }) {
      refuse_answer(answer, refused.note, input);
    } else {
      refuse_answer(answer, refused.note);
    }
    if constexpr (requires { answer.combo = refused.combo; }) {
      if (answer.combo.empty()) answer.combo = refused.combo;
    }
    return write_answer(out, answer);
  }
}

// Decodes the record, sweeps it against the registry and runs the check on it, or answers the
// refusal.
template <auto Fn, class... Editions>
value::Result<void> run_export(std::string_view export_name, value::Value argument, value::Builder& out,
                               const Editions&... editions) {
  if constexpr (takes_input<Fn, sizeof...(Editions)>()) {
    using In = input_of<Fn, sizeof...(Editions)>;
    In input{};
    PV_TRY(value::decode_value(argument, input));
    using Answer = decltype(Fn(input, editions...));
    // A batch whose items fail one by one sweeps each item itself.
    if constexpr (requires { Answer::sweeps_its_items; }) {
      (void)export_name;
      return write_answer(out, Fn(input, editions...));
    }
    Sweep sweep(export_name);
    value::walk_value(sweep, input);
    if (const auto& refused = sweep.refusal()) {
      Refusal r = *refused;
      // A check result echoes the combination as it always does.
      r.combo = combo_of(input);
      return answer_refused<Fn>(r, input, out, editions...);
    }
    const SweptInput swept(input);
    return write_answer(out, Fn(input, editions...));
  } else {
    (void)export_name;
    (void)argument;
    return write_answer(out, Fn(editions...));
  }
}

// An export's refused answer, for the test that every export answers one in its own form.
template <auto Fn, class... Editions>
value::Result<void> refused_answer(std::string_view export_name, value::Builder& out, const Editions&... editions) {
  if constexpr (takes_input<Fn, sizeof...(Editions)>()) {
    const Refusal r{std::string(kNotMade) + "a test.", std::string(export_name) + ": a test", {}};
    const input_of<Fn, sizeof...(Editions)> blank{};
    return answer_refused<Fn>(r, blank, out, editions...);
  } else {
    (void)export_name;
    (void)out;
    return value::Error{"takes no input"};
  }
}

// Describes the export's input record for the registry's coverage test.
template <auto Fn, std::size_t Editions>
void describe_input(value::Describer& d) {
  if constexpr (takes_input<Fn, Editions>()) {
    value::describe_type<input_of<Fn, Editions>>(d);
  } else {
    (void)d;
  }
}

}  // namespace detail

// The answer of an export that nobody registers.
value::Result<void> not_implemented(std::string_view export_name);

}  // namespace pv::calc

#define PV_CALC_EXPORT(export_name, function, ...)                                                      \
  namespace pv::calc::exports {                                                                         \
  static_assert(::pv::calc::detail::input_record_name<                                                  \
                    &function, std::tuple_size_v<decltype(std::make_tuple(__VA_ARGS__))>>() ==          \
                    ::pv::calc::manifest::export_name,                                                  \
                "the input record of " #export_name " differs from the manifest's");                    \
  ::pv::value::Result<void> export_name(::pv::value::Value argument, ::pv::value::Builder& out) {       \
    return ::pv::calc::detail::run_export<&function>(#export_name, argument, out __VA_OPT__(, ) __VA_ARGS__); \
  }                                                                                                     \
  ::pv::value::Result<void> refused_##export_name(::pv::value::Builder& out) {                          \
    return ::pv::calc::detail::refused_answer<&function>(#export_name, out __VA_OPT__(, ) __VA_ARGS__);    \
  }                                                                                                     \
  void describe_##export_name(::pv::value::Describer& d) {                                              \
    ::pv::calc::detail::describe_input<&function,                                                       \
                                       std::tuple_size_v<decltype(std::make_tuple(__VA_ARGS__))>>(d);   \
  }                                                                                                     \
  }
