// A parsed graph as a generic JSON tree, without knowing any C++ record.
#include <nlohmann/json.hpp>

#include "engine/formats/Nrbf.h"

namespace engine::nrbf {

namespace {

// Walks the graph recursively from the value given to Make. JSON has no references, so an object
// reached by two routes is written out twice; Budget_ bounds that growth, and Path_, which holds
// the nodes being written, turns a cycle into an error.
class JsonMaker {
 public:
  JsonMaker(const Graph& g, const Limits& l, bool bTypes) : G_(g), L_(l), bTypes_(bTypes) {
    std::size_t values = g.Nodes.size();
    for (const Node& n : g.Nodes) values += n.Items.size();
    // Each call of Make costs one unit. A graph of 1,000 nodes with 5,000 items in total gets
    // 6,000 * 64 + 100,000 = 484,000 calls.
    Budget_ = values * 64 + 100000;
  }

  nlohmann::json Make(const Value& v, int depth) {
    if (depth > L_.MaxDepth) throw Error("objects are nested too deeply");
    if (Budget_-- == 0) throw Error("the object graph expands too much");
    switch (v.Kind) {
      case ValueKind::Null: return nullptr;
      case ValueKind::Primitive: return Primitive(v);
      case ValueKind::Object: break;
    }
    const Node& n = *v.Obj;
    if (n.Kind == NodeKind::String) return n.Text;
    // Path_ holds just the ancestors of this node, so siblings may share an object without being
    // taken for a cycle.
    for (const Node* p : Path_)
      if (p == &n) throw Error("reference cycle through object " + std::to_string(n.Id));
    Path_.push_back(&n);
    nlohmann::json out = n.Kind == NodeKind::Array ? Array(n, n.Items.size(), depth) : Class(n, depth);
    Path_.pop_back();
    return out;
  }

 private:
  nlohmann::json Primitive(const Value& v) {
    switch (v.Type) {
      case PrimitiveType::Boolean: return v.I != 0;
      case PrimitiveType::Byte:
      case PrimitiveType::UInt16:
      case PrimitiveType::UInt32:
      case PrimitiveType::UInt64: return v.U;
      case PrimitiveType::Single: return static_cast<float>(v.D);
      case PrimitiveType::Double: return v.D;
      case PrimitiveType::Decimal: return G_.Texts.at(v.U);
      case PrimitiveType::Char: {
        char16_t c = static_cast<char16_t>(v.I);
        std::string s;
        if (c < 0x80) s += static_cast<char>(c);
        else if (c < 0x800) {
          s += static_cast<char>(0xC0 | (c >> 6));
          s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
          s += static_cast<char>(0xE0 | (c >> 12));
          s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return s;
      }
      // The signed integers end up here, and so do TimeSpan and DateTime, which are written as
      // their raw 64-bit number.
      default: return v.I;
    }
  }

  nlohmann::json Array(const Node& n, std::size_t count, int depth) {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) out.push_back(Make(n.Items[i], depth + 1));
    return out;
  }

  nlohmann::json Class(const Node& n, int depth) {
    const ClassInfo& ci = *n.Class;
    // A list becomes a plain array of its first _size items: with an _items array of 4 and a _size
    // of 3, the spare fourth slot is left out.
    if (ci.bSystem && ci.Name.starts_with("System.Collections.Generic.List`1")) {
      const Value* items = n.Member("_items");
      const Value* size = n.Member("_size");
      if (items && size && size->Kind == ValueKind::Primitive && size->Type == PrimitiveType::Int32 && size->I >= 0) {
        if (items->IsNull() && size->I == 0) return nlohmann::json::array();
        if (items->Kind == ValueKind::Object && items->Obj->Kind == NodeKind::Array &&
            static_cast<std::size_t>(size->I) <= items->Obj->Items.size()) {
          // The item array is reached without going through Make, so it has to be put on the path
          // here for cycles through it to be found.
          Path_.push_back(items->Obj);
          nlohmann::json out = Array(*items->Obj, static_cast<std::size_t>(size->I), depth + 1);
          Path_.pop_back();
          return out;
        }
      }
      throw Error("malformed list record " + ci.Name);
    }
    // An enumeration record holds its number in value__, and is written as that bare number.
    if (ci.MemberNames.size() == 1 && ci.MemberNames[0] == "value__" && n.Items[0].Kind == ValueKind::Primitive)
      return Primitive(n.Items[0]);
    nlohmann::json out = nlohmann::json::object();
    if (bTypes_) out["$type"] = ci.Name;
    for (std::size_t i = 0; i < ci.MemberNames.size(); ++i) {
      std::string_view name = ci.MemberNames[i];
      auto plus = name.rfind('+');
      if (plus != std::string_view::npos) name = name.substr(plus + 1);
      // The opening bracket and the suffix take 1 + 16 = 17 characters: "<Health>k__BackingField"
      // has 23, which leaves the 6 of "Health".
      if (name.starts_with('<') && name.ends_with(">k__BackingField")) name = name.substr(1, name.size() - 17);
      out[std::string(name)] = Make(n.Items[i], depth + 1);
    }
    return out;
  }

  const Graph& G_;
  const Limits& L_;
  bool bTypes_;
  std::size_t Budget_;
  std::vector<const Node*> Path_;
};

}  // namespace

// On failure out is set to null, so a caller does not see a partly built tree.
bool ToJson(const Graph& graph, nlohmann::json& out, std::string* error, bool bTypeNames, const Limits& limits) {
  try {
    if (!graph.Root) throw Error("the graph has no root");
    Value root;
    root.Kind = ValueKind::Object;
    root.Obj = graph.Root;
    out = JsonMaker(graph, limits, bTypeNames).Make(root, 0);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  out = nullptr;
  return false;
}

}  // namespace engine::nrbf
