// JsonHelper.h: reading a bare JSON array with the record reader, which
// only reads objects: the array is wrapped as the member of one record.
//
//   std::vector<std::string> ids = JsonHelper::FromJson<std::string>("[\"a\",\"b\"]");
//   std::vector<std::string> out;
//   if (!JsonHelper::TryFromJson("[1,2]", out)) { /* not an array of strings */ }
//
// FromJson is as forgiving as the record reader: text that does not read
// gives an empty array, and an element of another kind reads as a default
// element. TryFromJson is the strict form for values from outside.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/json.h"

class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> array;
    VB_JSON_RECORD_IN_CLASS(Wrapper, array)
  };

  template <class T>
  static std::vector<T> FromJson(const std::string& json) {
    return vb::JsonUtility::FromJson<Wrapper<T>>(Wrapped(json)).array;
  }

  // True, with `out` filled, only when `json` is one JSON array whose
  // elements all are of kind T; else `out` is left alone.
  template <class T>
  static bool TryFromJson(const std::string& json, std::vector<T>& out) {
    // Parsed on its own, not wrapped: a text like `[1], "array": ["a"]` would
    // otherwise slip a different array in.
    try {
      const vb::Json j = vb::Json::parse(json, nullptr, false);
      if (j.is_discarded() || !j.is_array()) return false;
      std::vector<T> items;
      items.reserve(j.size());
      for (const auto& e : j) {
        T item{};
        if (!vb::json_detail::Read(e, item)) return false;
        items.push_back(std::move(item));
      }
      out = std::move(items);
      return true;
    } catch (const vb::Json::exception&) {
      return false;  // malformed all the same
    }
  }

 private:
  static std::string Wrapped(const std::string& json) { return "{ \"array\": " + json + "}"; }
};
