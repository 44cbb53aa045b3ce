#pragma once
// Server answers that are bare JSON arrays (the config list, sales,
// leaderboards, achievements, gifts) are read by wrapping the text as
// {"Items":<text>} and reading that object with the full JSON binding. The
// text is neither trimmed nor padded.
//
// FromJson gives none for the JSON null and for a text that cannot be read;
// the second logs kParseFailed and leaves the reason in `error`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/formats/Json.h"

namespace game {

struct JsonWrapper {
  static constexpr std::string_view kParseFailed = "Unable to parse JSON array!";

  template <class T>
  struct Wrapper {
    static constexpr std::string_view TypeName = "JsonWrapper+Wrapper`1";
    static constexpr std::string_view LibraryName = "Game";

    std::optional<std::vector<T>> Items;

    template <class A>
    void Reflect(A& a) {
      a.Field("Items", Items);
    }
  };

  template <class T>
  static std::optional<std::vector<T>> FromJson(std::string_view json, std::string* error = nullptr) {
    std::string text;
    text.reserve(json.size() + 10);
    text.append("{\"Items\":").append(json).append("}");
    std::string why;
    auto w = engine::Json::FromJson<Wrapper<T>>(text, &why);
    if (!w) {
      engine::Log::Error(kParseFailed);
      if (error) *error = why;
      return std::nullopt;
    }
    return std::move(w->Items);
  }

  // {"Items":[...]}
  template <class T>
  static std::string ToJson(const std::vector<T>& array) {
    Wrapper<T> w;
    w.Items = array;
    return engine::Json::ToJson(w);
  }
};

}  // namespace game
