// The machining parameters written into layer names (ROUTE40F3000T5D18):
// the once-per-drawing rewrite of two-letter codes into single characters,
// the border's origin-corner codes, and one reader per code letter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dxf/entity_table.h"
#include "core/model/job_model.h"

namespace varnolith {

// Windows-1252 characters that stand for two-letter codes once replaced.
constexpr char kArcFeedChar = static_cast<char>(252);   // ü: FA
constexpr char kFeedFDChar = static_cast<char>(230);    // æ: FD
constexpr char kFeedFRChar = static_cast<char>(231);    // ç: FR
constexpr char kLeadLDChar = static_cast<char>(228);    // ä: LD
constexpr char kRampROChar = static_cast<char>(229);    // å: RO
constexpr char kRampRIChar = static_cast<char>(232);    // è: RI
constexpr char kPDChar = static_cast<char>(233);        // é: PD, read by no one
constexpr char kReservedChar = static_cast<char>(235);  // ë: ES and EX, no value
constexpr char kOZChar = static_cast<char>(234);        // ê: OZ

// Replaces the two-letter codes (FA FD FR LD RO RI PD ES EX OZ XP YP) in
// every layer name of the drawing by a blank and a single character, and
// applies the origin-corner codes (LL UL UR LR) and NO of border layers to
// job.OriginRight, job.OriginTop and job.CodeOff. Flags are only ever set
// here; the caller clears OriginRight and OriginTop beforehand.
void ReplaceTwoLetterCodes(DrawingEntities& drawing, JobModel& job);

// The readers of one layer's codes. Each reader reads its own working text:
// six blanks followed by `codeOverride` when the override holds the reader's
// letter (so its characters stand where codes stand behind a prefix), else
// the layer name. Letters are searched from the 6th character, G and T from
// the 5th. A number after a letter ends at the next character of
// " DEFGIKLMORSTVXYZæçäåèé"; "P" or "." is its decimal point (F12P5 is 12.5).
// Readers of numbers other than D first turn the first D from the 6th
// character into "~", so that a D code never reads as an exponent.
//
// Whole-number codes come back wide (32 bits, saturated); RangeProblem()
// says when one does not fit the field it is meant for.
class LayerCodes {
 public:
  LayerCodes(std::string_view layer, std::string_view codeOverride);

  std::int32_t GCode() const;  // rounded, halves to even; 0 when absent
  std::int32_t TCode() const;  // as G: the first tool
  // Every T's digits (characters "0".."@") as two-digit groups, a lone last
  // digit with "0" in front: T1T12 gives "0112", T123 gives "1203". At most
  // 12 characters.
  std::string ToolList() const;
  float FCode() const;
  float FACode() const;  // arc feed; the F code when absent
  float FRCode() const;
  float FDCode() const;
  // 999 when the code is given as 0 or without a number, 0 when absent.
  // Finding the code sets `leadCodeSeen`; it is never cleared here.
  float LDCode(bool& leadCodeSeen) const;
  float ROCode() const;        // 999 when given without a number; RO0 gives 0
  float RICode() const;        // as RO
  float OZCode() const;        // absolute value; -1 when given as 0 or without a number
  float KCode() const;         // negative values give 0
  std::int32_t MCode() const;  // values below 2 give 0
  std::int32_t SCode() const;  // spindle speed; values below 30 are thousands
  float DCode() const;         // a D right after Z belongs to the Z selector
  // Depth; the letters ZA..ZI (not ZH) select a Z reference and give the
  // character code 97..105 (ZD gives 100). 0 when absent.
  float ZCode() const;
  bool ZCodeAbsent() const;  // the working text holds no Z
  // "G42 " for R, "G41 " for L (L wins), followed by "R" and the code's
  // value unless 0; empty when neither letter is present. At most 10
  // characters.
  std::string Compensation() const;

  // The report line for a code whose value does not fit its field: G, T or
  // M outside -32768..32767, S outside 32 bits, a number too large for
  // single precision. Empty when every code fits.
  std::string RangeProblem() const;

 private:
  std::string WorkingText(char letter) const;
  double WholeCode(char letter, std::size_t from) const;
  float SingleCode(char letter) const;
  float RampCode(char letter) const;
  double RawSCode() const;
  double RawMCode() const;

  std::string layer_;
  std::string codeOverride_;
};

// The report line for a value of a 16-bit field read from `layer` (`code`
// names it: "G", "sequence number"), or empty when the value lies in
// -32768..32767.
std::string Int16CodeProblem(std::string_view layer, std::string_view code, double value);

}  // namespace varnolith
