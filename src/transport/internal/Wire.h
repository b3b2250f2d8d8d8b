/*
 * TWireWriter appends to its own Data array, and TWireReader walks a borrowed byte array with a
 * Position cursor. Every read goes through Take, which moves the cursor only when enough bytes
 * remain. Numbers are written one byte at a time, lowest first, so the layout does not depend on
 * the host's byte order. A guid is sent as its three number fields followed by its eight raw Data4
 * bytes. After a failure, every read returns a zero or empty value.
 */
#pragma once
// The bytes of one call's arguments or out values: little-endian numbers,
// counted blocks, UTF-16 strings. The reader checks every count against
// what is left before it sizes anything, and stays failed after the first
// shortfall, so that a damaged or hostile message is refused as a whole.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include <QByteArray>

#include "platform/Guid.h"

namespace merivo::transport {

class TWireWriter {
 public:
  template <class T>
  void Number(T value) {
    static_assert(std::is_integral_v<T>);
    char bytes[sizeof(T)];
    // A uint16_t 0x1234 becomes the bytes 0x34, 0x12; a negative value is widened to 64 bits, but
    // only its low sizeof(T) bytes are kept.
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>(static_cast<uint64_t>(value) >> (8 * i));
    Data.append(bytes, sizeof(T));
  }
  void Guid(const TGUID& value) {
    Number(value.Data1);
    Number(value.Data2);
    Number(value.Data3);
    // Data4 is already a byte array, so it is appended as it stands.
    Data.append(reinterpret_cast<const char*>(value.Data4), sizeof value.Data4);
  }
  void Block(const void* bytes, size_t count) {
    Number(static_cast<uint64_t>(count));
    // A 64-bit count is written first, then the raw bytes.
    Data.append(static_cast<const char*>(bytes), static_cast<qsizetype>(count));
  }
  void Text(const std::u16string& value) {
    Number(static_cast<uint64_t>(value.size()));
    // The count is in UTF-16 code units rather than bytes; each unit takes two bytes.
    for (char16_t c : value) Number(static_cast<uint16_t>(c));
  }

  QByteArray Data;
};

class TWireReader {
 public:
  // Keeps only a reference, so the array must outlive the reader.
  explicit TWireReader(const QByteArray& data) : Data(data) {}

  template <class T>
  T Number() {
    static_assert(std::is_integral_v<T>);
    // A short input yields 0 and leaves the reader failed.
    if (!Take(sizeof(T))) return T{};
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      value |= uint64_t(static_cast<uint8_t>(Data[Position - sizeof(T) + i])) << (8 * i);
    return static_cast<T>(value);
  }
  TGUID Guid() {
    TGUID value;
    value.Data1 = Number<uint32_t>();
    value.Data2 = Number<uint16_t>();
    value.Data3 = Number<uint16_t>();
    // Position - 8 is where the eight bytes just taken begin; if an earlier field failed, Take
    // fails too because Remaining is 0.
    if (Take(sizeof value.Data4)) std::memcpy(value.Data4, Data.constData() + Position - 8, 8);
    return value;
  }
  // A counted block.
  QByteArray Block() {
    const uint64_t count = Number<uint64_t>();
    // The count is checked against the bytes left before anything is copied, so a huge count
    // allocates nothing.
    if (!Take(count)) return {};
    return Data.mid(static_cast<qsizetype>(Position - count), static_cast<qsizetype>(count));
  }
  std::u16string Text() {
    const uint64_t count = Number<uint64_t>();
    // Each unit needs two bytes: with 10 bytes left, at most 5 units are accepted, and a count of
    // 6 fails before the string is allocated.
    if (count > Remaining() / 2) return Fail(), std::u16string();
    std::u16string value(count, u'\0');
    for (char16_t& c : value) c = static_cast<char16_t>(Number<uint16_t>());
    return value;
  }

  bool Failed() const { return failed; }
  // False once failed, so a handler that checks AtEnd also refuses a broken message.
  bool AtEnd() const { return !failed && Position == static_cast<uint64_t>(Data.size()); }
  void Fail() { failed = true; }

 private:
  // Reports nothing left after a failure, which makes every later Take fail.
  uint64_t Remaining() const { return failed ? 0 : static_cast<uint64_t>(Data.size()) - Position; }
  bool Take(uint64_t count) {
    if (count > Remaining()) return Fail(), false;
    Position += count;
    return true;
  }

  const QByteArray& Data;
  uint64_t Position = 0;
  bool failed = false;
};

}  // namespace merivo::transport
