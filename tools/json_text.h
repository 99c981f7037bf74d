// A small JSON document for the tools that write JSON: objects keep their keys in the order they
// were set, numbers are integers or decimals written as given, texts are escaped as JSON
// requires. Written out with two-space indentation and a newline at the end.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bexdata {

class Json {
 public:
  enum class Kind { Null, Bool, Integer, Decimal, Text, Array, Object };

  Json() = default;
  static Json Boolean(bool value) {
    Json j(Kind::Bool);
    j.Scalar_ = value ? "true" : "false";
    return j;
  }
  static Json Integer(long long value) {
    Json j(Kind::Integer);
    j.Scalar_ = std::to_string(value);
    return j;
  }
  // A decimal number written exactly as `digits` says ("146.520", "-0.5"), so that a range in
  // a unit of the screens is not rounded through a binary double.
  static Json Decimal(const std::string& digits) {
    Json j(Kind::Decimal);
    j.Scalar_ = digits;
    return j;
  }
  static Json Text(const std::string& value) {
    Json j(Kind::Text);
    j.Scalar_ = value;
    return j;
  }
  static Json Array() { return Json(Kind::Array); }
  static Json Object() { return Json(Kind::Object); }
  static Json TextArray(const std::vector<std::string>& texts) {
    Json j = Array();
    for (const std::string& t : texts) j.Push(Text(t));
    return j;
  }

  Kind Type() const { return Kind_; }

  // An object's member: set (replacing the one of the same key, in its place) and found.
  Json& Set(const std::string& key, Json value) {
    for (auto& [k, v] : Members_)
      if (k == key) return v = std::move(value);
    Members_.emplace_back(key, std::move(value));
    return Members_.back().second;
  }
  Json* Find(const std::string& key) {
    for (auto& [k, v] : Members_)
      if (k == key) return &v;
    return nullptr;
  }
  // An array's element, appended.
  Json& Push(Json value) {
    Items_.push_back(std::move(value));
    return Items_.back();
  }
  size_t Size() const { return Kind_ == Kind::Object ? Members_.size() : Items_.size(); }

  std::string Write() const {
    std::string out;
    WriteTo(out, 0);
    out += '\n';
    return out;
  }

  // A text as a JSON string literal, quotes included.
  static std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
          } else {
            out += static_cast<char>(c);
          }
      }
    }
    return out + "\"";
  }

 private:
  explicit Json(Kind kind) : Kind_(kind) {}

  void WriteTo(std::string& out, int indent) const {
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    const std::string outer(static_cast<size_t>(indent), ' ');
    switch (Kind_) {
      case Kind::Null:
        out += "null";
        return;
      case Kind::Bool:
      case Kind::Integer:
      case Kind::Decimal:
        out += Scalar_;
        return;
      case Kind::Text:
        out += Quoted(Scalar_);
        return;
      case Kind::Array:
        if (Items_.empty()) {
          out += "[]";
          return;
        }
        // A list of plain values stays on one line when it is short, and numbers always (the
        // model numbers); anything else gets a line per element.
        if (AllScalars() && (ScalarWidth() <= 96 || AllNumbers())) {
          out += '[';
          for (size_t i = 0; i < Items_.size(); ++i) {
            if (i != 0) out += ", ";
            Items_[i].WriteTo(out, indent);
          }
          out += ']';
          return;
        }
        out += "[\n";
        for (size_t i = 0; i < Items_.size(); ++i) {
          out += inner;
          Items_[i].WriteTo(out, indent + 2);
          out += i + 1 < Items_.size() ? ",\n" : "\n";
        }
        out += outer + "]";
        return;
      case Kind::Object:
        if (Members_.empty()) {
          out += "{}";
          return;
        }
        out += "{\n";
        for (size_t i = 0; i < Members_.size(); ++i) {
          out += inner + Quoted(Members_[i].first) + ": ";
          Members_[i].second.WriteTo(out, indent + 2);
          out += i + 1 < Members_.size() ? ",\n" : "\n";
        }
        out += outer + "}";
        return;
    }
  }
  bool AllScalars() const {
    for (const Json& j : Items_)
      if (j.Kind_ == Kind::Array || j.Kind_ == Kind::Object) return false;
    return true;
  }
  bool AllNumbers() const {
    for (const Json& j : Items_)
      if (j.Kind_ != Kind::Integer && j.Kind_ != Kind::Decimal) return false;
    return true;
  }
  size_t ScalarWidth() const {
    size_t width = 0;
    for (const Json& j : Items_)
      width += (j.Kind_ == Kind::Text ? Quoted(j.Scalar_).size() : j.Scalar_.size()) + 2;
    return width;
  }

  Kind Kind_ = Kind::Null;
  std::string Scalar_;
  std::vector<Json> Items_;
  std::vector<std::pair<std::string, Json>> Members_;
};

}  // namespace bexdata
