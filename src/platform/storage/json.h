// json.h: reading and writing plain records as JSON, member by member.
//
// Declare the members of a record once, next to it (same namespace):
//
//   struct AdsControl { int AdDelay = 30; bool banner = true; };
//   VB_JSON_RECORD(AdsControl, AdDelay, banner)
//
//   std::string text = vb::JsonUtility::ToJson(control);        // {"AdDelay":30,"banner":true}
//   vb::JsonUtility::FromJsonOverwrite(text, control);          // false on malformed text
//   AdsControl c = vb::JsonUtility::FromJson<AdsControl>(text); // defaults on failure
//
// Inside a class (needed for class templates) use VB_JSON_RECORD_IN_CLASS:
//
//   template <class T> struct Wrapper { std::vector<T> array; VB_JSON_RECORD_IN_CLASS(Wrapper, array) };
//
// Reading is forgiving so that old or hand-edited documents still load:
// - a missing member keeps its current value, an unknown member is ignored;
// - a member of the wrong JSON type (or null, or a number out of the member's
//   range) keeps its current value and the other members are still read;
// - integers take JSON integers and whole-valued floats (30.0), not 30.5;
// - enumerations are written and read as their numbers;
// - a vector is replaced by the array's elements, each read onto a default
//   element;
// - text that is not a JSON object (or that the reader throws at, such as a
//   number no double holds) gives false and leaves the record as it was.
// Members are written in declaration order; floats are written with the
// shortest digits that read back to the same float (0.1f is 0.1).
//
// Supported member types: bool, integers, enumerations, float, double,
// std::string, std::vector of any of these, and records declared as above.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace vb {

// Keeps members in the order they were written.
using Json = nlohmann::ordered_json;

namespace json_detail {

template <class T>
concept Record = requires(Json& out, const Json& in, const T& c, T& m) {
  VbJsonWrite(out, c);
  VbJsonRead(in, m);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

// The double whose shortest decimal form is the float's, so 0.1f writes as 0.1.
inline double FloatToDouble(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

template <class I>
bool ReadInteger(const Json& in, I& out) {
  using L = std::numeric_limits<I>;
  if (in.is_number_unsigned()) {
    const std::uint64_t u = in.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(L::max())) return false;
    out = static_cast<I>(u);
    return true;
  }
  std::int64_t s = 0;
  if (in.is_number_integer()) {
    s = in.get<std::int64_t>();
  } else if (in.is_number_float()) {
    const double d = in.get<double>();
    // 2^63 bounds, exact in double.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d))
      return false;
    s = static_cast<std::int64_t>(d);
  } else {
    return false;
  }
  if constexpr (std::is_signed_v<I>) {
    if (s < static_cast<std::int64_t>(L::min()) || s > static_cast<std::int64_t>(L::max()))
      return false;
  } else {
    if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(L::max()))
      return false;
  }
  out = static_cast<I>(s);
  return true;
}

template <class T>
void Write(Json& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out = v;
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<std::underlying_type_t<T>>(v);
  } else if constexpr (std::is_integral_v<T>) {
    out = v;
  } else if constexpr (std::is_same_v<T, float>) {
    out = FloatToDouble(v);
  } else if constexpr (std::is_same_v<T, double>) {
    out = v;
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = v;
  } else if constexpr (IsVector<T>::value) {
    out = Json::array();
    for (const auto& e : v) {
      Json item;
      Write(item, e);
      out.push_back(std::move(item));
    }
  } else if constexpr (Record<T>) {
    out = Json::object();
    VbJsonWrite(out, v);
  } else {
    static_assert(kUnsupported<T>, "declare the type with VB_JSON_RECORD");
  }
}

// Reads `in` onto `v`; false (and `v` untouched) when `in` does not fit.
template <class T>
bool Read(const Json& in, T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!in.is_boolean()) return false;
    v = in.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> n{};
    if (!ReadInteger(in, n)) return false;
    v = static_cast<T>(n);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInteger(in, v);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!in.is_number()) return false;
    const double d = in.get<double>();
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      return false;
    v = static_cast<T>(d);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!in.is_string()) return false;
    v = in.get<std::string>();
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!in.is_array()) return false;
    T items;
    items.reserve(in.size());
    for (const auto& e : in) {
      typename T::value_type item{};
      Read(e, item);
      items.push_back(std::move(item));
    }
    v = std::move(items);
    return true;
  } else if constexpr (Record<T>) {
    if (!in.is_object()) return false;
    VbJsonRead(in, v);
    return true;
  } else {
    static_assert(kUnsupported<T>, "declare the type with VB_JSON_RECORD");
  }
}

template <class T>
void WriteMember(Json& obj, const char* name, const T& v) {
  Write(obj[name], v);
}

template <class T>
void ReadMember(const Json& obj, const char* name, T& v) {
  auto it = obj.find(name);
  if (it != obj.end()) Read(*it, v);
}

}  // namespace json_detail

class JsonUtility {
 public:
  // Pretty output is indented by four spaces. Invalid UTF-8 in strings is
  // written as U+FFFD rather than failing.
  template <class T>
  static std::string ToJson(const T& obj, bool pretty = false) {
    Json j;
    json_detail::Write(j, obj);
    return j.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
  }

  // Reads the members present in `text` onto `obj`. False, with `obj`
  // untouched, when `text` is not a JSON object.
  template <class T>
  static bool FromJsonOverwrite(const std::string& text, T& obj) {
    // Whatever the reader throws is malformed text too: the record is read
    // on a copy so that it stays as it was.
    try {
      const Json j = Json::parse(text, nullptr, false);
      if (j.is_discarded() || !j.is_object()) return false;
      T read = obj;
      if (!json_detail::Read(j, read)) return false;
      obj = std::move(read);
      return true;
    } catch (const Json::exception&) {
      return false;
    }
  }

  // A default record with the members of `text` read onto it.
  template <class T>
  static T FromJson(const std::string& text) {
    T obj{};
    FromJsonOverwrite(text, obj);
    return obj;
  }
};

}  // namespace vb

#define VB_JSON_PARENS ()
#define VB_JSON_EXPAND(...) VB_JSON_EXPAND3(VB_JSON_EXPAND3(VB_JSON_EXPAND3(VB_JSON_EXPAND3(__VA_ARGS__))))
#define VB_JSON_EXPAND3(...) VB_JSON_EXPAND2(VB_JSON_EXPAND2(VB_JSON_EXPAND2(VB_JSON_EXPAND2(__VA_ARGS__))))
#define VB_JSON_EXPAND2(...) VB_JSON_EXPAND1(VB_JSON_EXPAND1(VB_JSON_EXPAND1(VB_JSON_EXPAND1(__VA_ARGS__))))
#define VB_JSON_EXPAND1(...) __VA_ARGS__
// Applies m to each argument, up to 64 of them (one per rescan).
#define VB_JSON_FOR_EACH(m, ...) __VA_OPT__(VB_JSON_EXPAND(VB_JSON_FOR_EACH_STEP(m, __VA_ARGS__)))
#define VB_JSON_FOR_EACH_STEP(m, a1, ...) \
  m(a1) __VA_OPT__(VB_JSON_FOR_EACH_AGAIN VB_JSON_PARENS(m, __VA_ARGS__))
#define VB_JSON_FOR_EACH_AGAIN() VB_JSON_FOR_EACH_STEP

#define VB_JSON_WRITE_MEMBER(member) ::vb::json_detail::WriteMember(vb_json_, #member, vb_rec_.member);
#define VB_JSON_READ_MEMBER(member) ::vb::json_detail::ReadMember(vb_json_, #member, vb_rec_.member);

// At namespace scope, in the record's namespace.
#define VB_JSON_RECORD(Type, ...)                                                \
  [[maybe_unused]] inline void VbJsonWrite(::vb::Json& vb_json_, const Type& vb_rec_) { \
    VB_JSON_FOR_EACH(VB_JSON_WRITE_MEMBER, __VA_ARGS__)                          \
  }                                                                              \
  [[maybe_unused]] inline void VbJsonRead(const ::vb::Json& vb_json_, Type& vb_rec_) {  \
    VB_JSON_FOR_EACH(VB_JSON_READ_MEMBER, __VA_ARGS__)                           \
  }

// Inside the record's own class body.
#define VB_JSON_RECORD_IN_CLASS(Type, ...)                              \
  friend void VbJsonWrite(::vb::Json& vb_json_, const Type& vb_rec_) { \
    VB_JSON_FOR_EACH(VB_JSON_WRITE_MEMBER, __VA_ARGS__)                 \
  }                                                                     \
  friend void VbJsonRead(const ::vb::Json& vb_json_, Type& vb_rec_) {  \
    VB_JSON_FOR_EACH(VB_JSON_READ_MEMBER, __VA_ARGS__)                  \
  }
