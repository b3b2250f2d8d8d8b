#pragma once
// A GUID in the Windows in-memory layout, the same 16 bytes in memory and in files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace merivo {

struct TGUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};

  friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
};
static_assert(sizeof(TGUID) == 16);
static_assert(offsetof(TGUID, Data2) == 4 && offsetof(TGUID, Data3) == 6 && offsetof(TGUID, Data4) == 8);

inline constexpr TGUID GUID_NULL{};

namespace guid_detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
constexpr std::optional<uint64_t> Hex(std::string_view text) {
  uint64_t value = 0;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}
}  // namespace guid_detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; the braces may be left out.
constexpr std::optional<TGUID> ParseGUID(std::string_view text) {
  using guid_detail::Hex;
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    return std::nullopt;
  auto d1 = Hex(text.substr(0, 8));
  auto d2 = Hex(text.substr(9, 4));
  auto d3 = Hex(text.substr(14, 4));
  if (!d1 || !d2 || !d3) return std::nullopt;
  TGUID guid;
  guid.Data1 = static_cast<uint32_t>(*d1);
  guid.Data2 = static_cast<uint16_t>(*d2);
  guid.Data3 = static_cast<uint16_t>(*d3);
  constexpr int offsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    auto byte = Hex(text.substr(static_cast<size_t>(offsets[i]), 2));
    if (!byte) return std::nullopt;
    guid.Data4[i] = static_cast<uint8_t>(*byte);
  }
  return guid;
}

// For GUID constants in code: a malformed literal fails to compile.
consteval TGUID MakeGUID(std::string_view text) {
  auto guid = ParseGUID(text);
  if (!guid) throw std::invalid_argument("malformed GUID literal");
  return *guid;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as Windows writes it.
std::string FormatGUID(const TGUID& guid);

}  // namespace merivo
