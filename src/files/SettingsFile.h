// Opciones.Kst: the start page and the popup policy, in fixed 2050-byte record slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Failure.h"

namespace kst {

inline constexpr std::size_t kSlotSize = 2050;
inline constexpr std::size_t kKeySize = 25;
inline constexpr std::size_t kValueSize = 1000;
inline constexpr std::size_t kRecordSize = kKeySize + kValueSize;  // the part of a slot readers look at

inline constexpr const char* kKeyStartPage = "PagInicio";
inline constexpr const char* kKeyPopups = "Popups";

// One record in memory: a key of exactly 25 and a value of exactly 1000 characters.
struct SettingsRecord {
  std::string Key;
  std::string Value;
  // Stores texts left-aligned, cut or filled with spaces to the field lengths (in file bytes).
  static SettingsRecord Make(const std::string& key, const std::string& value);
  // The 2050 bytes of a slot holding this record.
  std::string Encode() const;
};

// How a scan treats a failing step: the start-up scan ends at the first failure, the options
// dialog's scan skips the step and goes on.
enum class ScanFailures { Stop, Skip };

class SettingsFile {
 public:
  struct Sink {
    std::function<void(const std::string&)> startPage;  // trimmed value of "PagInicio"
    std::function<void(std::int16_t)> popupPolicy;      // converted value of "Popups"
  };

  explicit SettingsFile(std::filesystem::path path);

  // Scans the slot pairs with the given step (1 or 2) and hands each match to the sink at once.
  // Returns the failure that stopped the scan (Stop) or the last one skipped (Skip).
  Status ReadSettings(int step, ScanFailures mode, const Sink& sink) const;
  // Writes slot 1 ("PagInicio") and slot 2 ("Popups"); later slots keep what they held.
  Status WriteSettings(const std::string& startPage, std::int16_t popupPolicy) const;

  const std::filesystem::path& path() const { return path_; }

  // "Popups" text to a 16-bit integer: type mismatch for what is not a number, overflow outside range.
  static Result<std::int16_t> ConvertPolicy(const std::string& text);

 private:
  std::filesystem::path path_;
};

// Leading and trailing blanks removed (spaces only, as the file pads with spaces).
std::string TrimSpaces(const std::string& s);

}  // namespace kst
