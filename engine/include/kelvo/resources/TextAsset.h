#pragma once
// A text or binary asset: the file's bytes as they are (.txt, .json, .bytes, or no extension).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvo {

class TextAsset {
 public:
  TextAsset(std::string name, std::string bytes)
      : name_(std::move(name)), bytes_(std::move(bytes)) {}

  /// The asset path it was loaded from (without extension).
  const std::string& Name() const { return name_; }
  /// The content as text (UTF-8 as stored).
  std::string_view Text() const { return bytes_; }
  /// The raw bytes.
  std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
  }

 private:
  std::string name_;
  std::string bytes_;
};

}  // namespace kelvo
