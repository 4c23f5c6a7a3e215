#include "core/base/text_utils.h"

#include <algorithm>
#include <iterator>

namespace varnolith {
namespace {

constexpr std::string_view kSeparators = "\\/";

}  // namespace

std::string DirectoryPart(std::string_view path) {
  const std::size_t last = path.find_last_of(kSeparators);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string FileNamePart(std::string_view path) {
  const std::size_t last = path.find_last_of(kSeparators);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\0'; });
}

std::string CompactText(std::string_view text) {
  const auto kept = [](char c) { return c != ' ' && c != '\0'; };
  // Fields mostly hold one word and then padding: the word is taken whole.
  const auto gap = std::find_if_not(text.begin(), text.end(), kept);
  std::string out(text.begin(), gap);
  std::copy_if(gap, text.end(), std::back_inserter(out), kept);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::size_t FindNoCase(std::string_view text, std::string_view part) {
  const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                              [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
  return it == text.end() && !part.empty() ? std::string_view::npos
                                           : static_cast<std::size_t>(it - text.begin());
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  return FindNoCase(text, part) != std::string_view::npos;
}

bool EndsInSeparator(std::string_view path) {
  return !path.empty() && kSeparators.find(path.back()) != std::string_view::npos;
}

std::string ReplaceControlCharacters(std::string_view text) {
  std::string out(text);
  BlankControlCharacters(out);
  return out;
}

void BlankControlCharacters(std::span<char> text) {
  // Every byte stored, so that the loop runs many bytes at a time.
  for (char& c : text) {
    const auto code = static_cast<unsigned char>(c);
    c = code < 32 || code == 127 ? ' ' : c;
  }
}

}  // namespace varnolith
