#pragma once
// BinarySerializer: config records to and from MS-NRBF bytes (the binary
// formatter's format), for config loading, the language tables and snapshots
// of records.
//
// Framework rule: nothing here throws to the caller. A stream that cannot be
// read logs the error kReadFailed and gives none; a stream whose root is a
// record of another class logs the warning kOtherType and gives none; empty
// bytes give none without a log (there is nothing to read). A record that
// cannot be written logs the error kWriteFailed and gives no bytes. The
// reason is available through the `error` argument.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/formats/Nrbf.h"

namespace game {

class BinarySerializer {
 public:
  static constexpr std::string_view kReadFailed = "Unable to deserialize object from byte array!";
  static constexpr std::string_view kOtherType = "Deserialized object is not of the requested type!";
  static constexpr std::string_view kWriteFailed = "Unable to serialize object to byte array!";

  // The stream of obj (a record or a list); empty when it cannot be written.
  template <class T>
  static std::vector<std::uint8_t> ToByteArray(const T& obj, std::string* error = nullptr) {
    std::vector<std::uint8_t> out;
    std::string why;
    if (!engine::nrbf::Write(obj, out, &why)) {
      engine::Log::Error(kWriteFailed);
      if (error) *error = why;
    }
    return out;
  }

  // The record the bytes hold when it is a T; none otherwise.
  template <class T>
  static std::optional<T> FromByteArray(std::span<const std::uint8_t> bytes, std::string* error = nullptr) {
    if (bytes.empty()) return std::nullopt;
    engine::nrbf::Graph graph;
    std::string why;
    if (!engine::nrbf::Parse(bytes, graph, &why)) {
      engine::Log::Error(kReadFailed);
      if (error) *error = why;
      return std::nullopt;
    }
    if constexpr (engine::nrbf::kIsRecord<T>) {
      std::string_view root = engine::nrbf::RootClassName(graph);
      if (root != engine::NetName<T>::Name) {
        engine::Log::Warning(kOtherType);
        if (error) *error = "the root is " + std::string(root.empty() ? "not a class record" : root);
        return std::nullopt;
      }
    }
    T out{};
    if (!engine::nrbf::Bind(graph, out, &why)) {
      engine::Log::Error(kReadFailed);
      if (error) *error = why;
      return std::nullopt;
    }
    return out;
  }
};

}  // namespace game
