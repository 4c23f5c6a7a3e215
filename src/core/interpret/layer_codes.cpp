#include "core/interpret/layer_codes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"
#include "core/interpret/layer_classes.h"

namespace varnolith {
namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::size_t kCodeStart = 5;   // codes stand from the 6th character on
constexpr std::size_t kGAndTStart = 4;  // G and T are searched from the 5th
// Longer codes are cut to the width of the path record's field.
constexpr std::size_t kCompensationMax = CompensationText::capacity;
constexpr std::size_t kToolListMax = ToolListText::capacity;

// A number after a code letter ends at the next of these characters.
constexpr char kTerminatorChars[] = {
    ' ', 'D',         'E',         'F',         'G',         'I',         'K',    'L',
    'M', 'O',         'R',         'S',         'T',         'V',         'X',    'Y',
    'Z', kFeedFDChar, kFeedFRChar, kLeadLDChar, kRampROChar, kRampRIChar, kPDChar};
constexpr std::string_view kTerminators(kTerminatorChars, sizeof kTerminatorChars);

struct TwoLetterCode {
  std::string_view code;
  char replacement;
};
// In the order they are replaced.
constexpr std::array<TwoLetterCode, 12> kTwoLetterCodes{{{"FA", kArcFeedChar},
                                                         {"FD", kFeedFDChar},
                                                         {"FR", kFeedFRChar},
                                                         {"LD", kLeadLDChar},
                                                         {"RO", kRampROChar},
                                                         {"RI", kRampRIChar},
                                                         {"PD", kPDChar},
                                                         {"ES", kReservedChar},
                                                         {"EX", kReservedChar},
                                                         {"OZ", kOZChar},
                                                         {"XP", 'Z'},
                                                         {"YP", 'Z'}}};

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// One round of the twelve replacements, each on its first occurrence from
// the 6th character. True when a code replaced here occurs again further
// right, so that another round is needed. A replacement never forms a new
// code (the blank and the replacement characters begin and end none), so
// every round that asks for another one has removed at least one code.
bool ReplaceCodesOnce(std::string& layer) {
  bool again = false;
  for (const auto& [code, replacement] : kTwoLetterCodes) {
    const std::size_t at = layer.find(code, kCodeStart);
    if (at == npos) continue;
    if (code == "RO" && at == layer.find("ROZ", kCodeStart)) {
      // R followed by an OZ code, which this round replaces; an RO code
      // further right is taken in the next round.
      if (layer.find(code, at + 1) != npos) again = true;
      continue;
    }
    layer[at] = ' ';
    layer[at + 1] = replacement;
    if (layer.find(code, at + 2) != npos) again = true;
  }
  return again;
}

// Origin corner codes of a border layer, tested in this order: the last one
// present wins.
void ApplyOriginCodes(std::string_view layer, JobModel& job) {
  struct Corner {
    std::string_view code;
    bool right, top;
  };
  static constexpr std::array<Corner, 4> kCorners{
      {{"LL", false, false}, {"UL", false, true}, {"UR", true, true}, {"LR", true, false}}};
  for (const Corner& corner : kCorners) {
    if (layer.find(corner.code, kCodeStart) != npos) {
      job.OriginRight = corner.right;
      job.OriginTop = corner.top;
    }
  }
  if (layer.find("NO", kCodeStart) != npos) job.CodeOff = true;
}

// Single-precision rule: the whole part of the number after the letter
// and the fraction written with "P" or "." before the number's end. The
// fraction adds to the size of a negative number too, so Z-2P5 and Z-2.25
// read as written. `text` is the reader's private copy and is changed.
double ReadSingle(std::string& text, std::size_t letter) {
  const std::string_view number = std::string_view(text).substr(letter + 1);
  const double value = ParseDrawingNumber(number);
  const std::size_t end = text.find_first_of(kTerminators, letter + 1);
  const std::size_t point = text.find_first_of("P.", letter + 1);
  if (point == npos || point >= end) return std::floor(value);
  const std::size_t sign = number.find_first_not_of(" \t");
  const bool negative = sign != npos && number[sign] == '-';
  // The fraction ".5" of F12.5E3 must not read as .5E3.
  const std::size_t exponent = text.find_first_of("DE", letter + 1);
  if (exponent != npos) text[exponent] = '~';
  text[point] = '.';
  const double fraction = ParseDrawingNumber(std::string_view(text).substr(point));
  return negative ? std::trunc(value) - fraction : std::floor(value) + fraction;
}

std::int32_t Saturate(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

std::string CodeProblem(std::string_view layer, std::string_view code, double value) {
  return "Code out of range on layer " + std::string(TrimBlanks(layer)) + ": " + std::string(code) +
         " " + ShortestText(static_cast<float>(value));
}

}  // namespace

void ReplaceTwoLetterCodes(DrawingEntities& drawing, JobModel& job) {
  // A drawing has many entities and few layer names: each distinct name is
  // rewritten once per round, and rounds repeat while any name asks for one.
  // The names as read stay in the table until the rewritten names are stored.
  const LayerPool& pool = drawing.Layers;
  std::vector<std::optional<std::string>> names(pool.size());  // by layer id, of records only
  // Replacements start at the 6th character, so only a layer beginning
  // "BORDE" can be a border layer during the rounds. The names of such
  // records in record order; a record on the same name as the one before
  // it would only apply the same codes again.
  std::vector<LayerId> borderNames;
  for (std::size_t r = 1; r < drawing.EntityTable.size(); ++r) {
    const LayerId id = drawing.EntityTable[r].Layer;
    if (!names[id]) names[id].emplace(pool.View(id));
    if (r > 1 && id == drawing.EntityTable[r - 1].Layer) continue;
    if (pool.View(id).starts_with("BORDE") && (borderNames.empty() || borderNames.back() != id)) {
      borderNames.push_back(id);
    }
  }
  bool again = true;
  while (again) {
    again = false;
    for (std::optional<std::string>& name : names) {
      if (name && ReplaceCodesOnce(*name)) again = true;
    }
    for (const LayerId id : borderNames) {
      const std::string& name = *names[id];
      if (BeginsWithBorder(name)) ApplyOriginCodes(name, job);
    }
  }
  std::vector<LayerId> rewritten(names.size());
  for (LayerId id = 0; id < names.size(); ++id) {
    rewritten[id] =
        names[id] && *names[id] != pool.View(id) ? drawing.Layers.Intern(*names[id]) : id;
  }
  for (std::size_t r = 1; r < drawing.EntityTable.size(); ++r) {
    drawing.EntityTable[r].Layer = rewritten[drawing.EntityTable[r].Layer];
  }
}

LayerCodes::LayerCodes(std::string_view layer, std::string_view codeOverride)
    : layer_(layer), codeOverride_(codeOverride) {}

std::string LayerCodes::WorkingText(char letter) const {
  std::string text =
      codeOverride_.find(letter) != npos ? std::string(6, ' ') + codeOverride_ : layer_;
  if (letter != 'D') {
    const std::size_t d = text.find('D', kCodeStart);
    if (d != npos) text[d] = '~';
  }
  return text;
}

double LayerCodes::WholeCode(char letter, std::size_t from) const {
  const std::string text = WorkingText(letter);
  const std::size_t at = text.find(letter, from);
  if (at == npos) return 0;
  return RoundHalfEven(ParseDrawingNumber(std::string_view(text).substr(at + 1)));
}

float LayerCodes::SingleCode(char letter) const {
  std::string text = WorkingText(letter);
  const std::size_t at = text.find(letter, kCodeStart);
  return at == npos ? 0.0f : static_cast<float>(ReadSingle(text, at));
}

std::int32_t LayerCodes::GCode() const { return Saturate(WholeCode('G', kGAndTStart)); }

std::int32_t LayerCodes::TCode() const { return Saturate(WholeCode('T', kGAndTStart)); }

std::string LayerCodes::ToolList() const {
  const std::string text = WorkingText('T');
  std::string list;
  for (std::size_t at = text.find('T', kCodeStart); at != npos && list.size() < kToolListMax;
       at = text.find('T', at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= '0' &&
           static_cast<unsigned char>(text[end]) <= '@') {
      ++end;
    }
    const std::size_t count = end - at - 1;
    list.append(text, at + 1, count - count % 2);
    if (count % 2 != 0) {
      list.push_back('0');
      list.push_back(text[end - 1]);
    }
  }
  if (list.size() > kToolListMax) list.resize(kToolListMax);
  return list;
}

float LayerCodes::FCode() const { return SingleCode('F'); }

float LayerCodes::FACode() const {
  return WorkingText(kArcFeedChar).find(kArcFeedChar, kCodeStart) == npos
             ? FCode()
             : SingleCode(kArcFeedChar);
}

float LayerCodes::FRCode() const { return SingleCode(kFeedFRChar); }

float LayerCodes::FDCode() const { return SingleCode(kFeedFDChar); }

float LayerCodes::LDCode(bool& leadCodeSeen) const {
  std::string text = WorkingText(kLeadLDChar);
  const std::size_t at = text.find(kLeadLDChar, kCodeStart);
  if (at == npos) return 0.0f;
  leadCodeSeen = true;
  const auto value = static_cast<float>(ReadSingle(text, at));
  return value == 0.0f ? 999.0f : value;
}

float LayerCodes::RampCode(char letter) const {
  std::string text = WorkingText(letter);
  const std::size_t at = text.find(letter, kCodeStart);
  if (at == npos) return 0.0f;
  const std::size_t first = text.find_first_not_of(' ', at + 1);
  const bool writtenZero = first != npos && text[first] == '0';
  const auto value = static_cast<float>(ReadSingle(text, at));
  return value == 0.0f && !writtenZero ? 999.0f : value;
}

float LayerCodes::ROCode() const { return RampCode(kRampROChar); }

float LayerCodes::RICode() const { return RampCode(kRampRIChar); }

float LayerCodes::OZCode() const {
  std::string text = WorkingText(kOZChar);
  const std::size_t at = text.find(kOZChar, kCodeStart);
  if (at == npos) return 0.0f;
  const float value = std::fabs(static_cast<float>(ReadSingle(text, at)));
  return value == 0.0f ? -1.0f : value;
}

float LayerCodes::KCode() const { return std::max(SingleCode('K'), 0.0f); }

double LayerCodes::RawMCode() const {
  const double value = WholeCode('M', kCodeStart);
  return value < 2 ? 0 : value;
}

std::int32_t LayerCodes::MCode() const { return Saturate(RawMCode()); }

double LayerCodes::RawSCode() const {
  const std::string text = WorkingText('S');
  const std::size_t at = text.find('S', kCodeStart);
  if (at == npos) return 0;
  double value = ParseDrawingNumber(std::string_view(text).substr(at + 1));
  if (value < 30) value *= 1000;
  return RoundHalfEven(value);
}

std::int32_t LayerCodes::SCode() const { return Saturate(RawSCode()); }

float LayerCodes::DCode() const {
  std::string text = WorkingText('D');
  std::size_t at = text.find('D', kCodeStart);
  while (at != npos && (text[at - 1] == 'Z' || text[at - 1] == 'z')) at = text.find('D', at + 1);
  return at == npos ? 0.0f : static_cast<float>(ReadSingle(text, at));
}

float LayerCodes::ZCode() const {
  std::string text = WorkingText('Z');
  const std::size_t at = text.find('Z', kCodeStart);
  if (at == npos || at + 1 == text.size()) return 0.0f;
  const char next = AsciiLower(text[at + 1]);
  if (next >= 'a' && next <= 'i' && next != 'h') return next;  // selects a Z reference
  if (next == '~') return 'd';                                 // ZD, whose D was the text's first
  return static_cast<float>(ReadSingle(text, at));
}

bool LayerCodes::ZCodeAbsent() const { return WorkingText('Z').find('Z', kCodeStart) == npos; }

std::string LayerCodes::Compensation() const {
  struct Side {
    char letter;
    std::string_view word;
  };
  std::string side;
  std::string value;
  for (const Side& s : {Side{'R', "G42 "}, Side{'L', "G41 "}}) {
    std::string text = WorkingText(s.letter);
    const std::size_t at = text.find(s.letter, kCodeStart);
    if (at == npos) continue;
    side = s.word;
    const auto number = static_cast<float>(ReadSingle(text, at));
    value = number == 0.0f ? std::string() : "R" + ShortestText(number);
  }
  std::string word = side + value;
  if (word.size() > kCompensationMax) word.resize(kCompensationMax);
  return word;
}

std::string LayerCodes::RangeProblem() const {
  for (const auto& [code, value] :
       {std::pair<std::string_view, double>{"G", WholeCode('G', kGAndTStart)},
        {"T", WholeCode('T', kGAndTStart)},
        {"M", RawMCode()}}) {
    std::string problem = Int16CodeProblem(layer_, code, value);
    if (!problem.empty()) return problem;
  }
  const double spindle = RawSCode();
  if (!(spindle >= std::numeric_limits<std::int32_t>::min() &&
        spindle <= std::numeric_limits<std::int32_t>::max())) {
    return CodeProblem(layer_, "S", spindle);
  }
  bool leadCodeSeen = false;
  for (const auto& [code, value] : {std::pair<std::string_view, float>{"F", FCode()},
                                    {"FA", FACode()},
                                    {"FR", FRCode()},
                                    {"FD", FDCode()},
                                    {"LD", LDCode(leadCodeSeen)},
                                    {"RO", ROCode()},
                                    {"RI", RICode()},
                                    {"OZ", OZCode()},
                                    {"K", KCode()},
                                    {"D", DCode()},
                                    {"Z", ZCode()},
                                    {"R", SingleCode('R')},
                                    {"L", SingleCode('L')}}) {
    if (!std::isfinite(value)) return CodeProblem(layer_, code, value);
  }
  return {};
}

std::string Int16CodeProblem(std::string_view layer, std::string_view code, double value) {
  if (value >= std::numeric_limits<std::int16_t>::min() &&
      value <= std::numeric_limits<std::int16_t>::max()) {
    return {};
  }
  return CodeProblem(layer, code, value);
}

}  // namespace varnolith
