// Small text and path functions shared by every stage. Fixed-width fields
// start filled with NULs and drawing texts carry blanks around their values.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace varnolith {

// Up to and including the last separator ("\" or "/"); empty without one.
std::string DirectoryPart(std::string_view path);
// After the last separator; the whole text without one.
std::string FileNamePart(std::string_view path);
// True when the text holds only blanks and NULs.
bool IsBlankText(std::string_view text);
// NULs become blanks, then every blank is removed.
std::string CompactText(std::string_view text);

// ASCII upper case; other bytes (Windows-1252 code characters) stay as they are.
std::string UpperCase(std::string_view text);
constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
// ASCII classes, whatever the locale.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
// Leading and trailing blanks removed.
std::string_view TrimBlanks(std::string_view text);
// True when `text` contains `part`, compared in ASCII upper case.
bool ContainsNoCase(std::string_view text, std::string_view part);
// Position of `part` in `text` compared in ASCII upper case, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view part);
bool EndsInSeparator(std::string_view path);
// Control characters (codes 0 to 31 and 127) become blanks, so a drawing's
// text placed on a program line can never start a line of its own.
std::string ReplaceControlCharacters(std::string_view text);
// The same in place.
void BlankControlCharacters(std::span<char> text);

}  // namespace varnolith
