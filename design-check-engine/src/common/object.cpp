#include "common/object.hpp"

namespace pv::calc {

Object& Object::add(Entry e) {
  entries_.push_back(std::move(e));
  return *this;
}

void Object::refuse(std::string_view note) {
  bool told = false;
  for (Entry& e : entries_) {
    if (e.key == "available") {
      e = Entry{e.key, Entry::Kind::flag};
    } else if (e.key == "status") {
      e = Entry{e.key, Entry::Kind::text};
      e.text = "N/A";
    } else if (e.key == "note" || e.key == "error") {
      e = Entry{e.key, Entry::Kind::text};
      e.text = std::string(note);
      told = true;
    }
  }
  if (!told) str("note", std::string(note));
}

Object& Object::num(std::string_view key, double x) {
  Entry e{std::string(key), Entry::Kind::number};
  e.number = x;
  return add(std::move(e));
}

Object& Object::opt(std::string_view key, const std::optional<double>& x) {
  return x ? num(key, *x) : nul(key);
}

Object& Object::str(std::string_view key, std::string text) {
  Entry e{std::string(key), Entry::Kind::text};
  e.text = std::move(text);
  return add(std::move(e));
}

Object& Object::opt_str(std::string_view key, const std::optional<std::string>& text) {
  return text ? str(key, *text) : nul(key);
}

Object& Object::flag(std::string_view key, bool b) {
  Entry e{std::string(key), Entry::Kind::flag};
  e.flag = b;
  return add(std::move(e));
}

Object& Object::opt_flag(std::string_view key, const std::optional<bool>& b) { return b ? flag(key, *b) : nul(key); }

Object& Object::nul(std::string_view key) { return add(Entry{std::string(key), Entry::Kind::null}); }

Object& Object::nums(std::string_view key, std::vector<double> list) {
  Entry e{std::string(key), Entry::Kind::numbers};
  e.numbers = std::move(list);
  return add(std::move(e));
}

Object& Object::strs(std::string_view key, std::vector<std::string> list) {
  Entry e{std::string(key), Entry::Kind::texts};
  e.texts = std::move(list);
  return add(std::move(e));
}

Object& Object::set(std::string_view key, Object nested) {
  Entry e{std::string(key), Entry::Kind::object};
  e.objects.push_back(std::move(nested));
  return add(std::move(e));
}

Object& Object::list(std::string_view key, std::vector<Object> list) {
  Entry e{std::string(key), Entry::Kind::objects};
  e.objects = std::move(list);
  return add(std::move(e));
}

void Object::encode(value::Builder& out) const {
  out.begin_object();
  for (const Entry& e : entries_) {
    out.key(e.key);
    switch (e.kind) {
      case Entry::Kind::null: out.null(); break;
      case Entry::Kind::number: out.number(e.number); break;
      case Entry::Kind::text: out.string(e.text); break;
      case Entry::Kind::flag: out.boolean(e.flag); break;
      case Entry::Kind::numbers:
        out.begin_array();
        for (double x : e.numbers) out.number(x);
        out.end_array();
        break;
      case Entry::Kind::texts:
        out.begin_array();
        for (const std::string& s : e.texts) out.string(s);
        out.end_array();
        break;
      case Entry::Kind::object: e.objects.front().encode(out); break;
      case Entry::Kind::objects:
        out.begin_array();
        for (const Object& o : e.objects) o.encode(out);
        out.end_array();
        break;
    }
  }
  out.end_object();
}

}  // namespace pv::calc
