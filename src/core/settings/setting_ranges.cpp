#include "core/settings/setting_ranges.h"

#include <cmath>
#include <optional>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"

namespace varnolith {
namespace {

constexpr double kMillimetresPerInch = 25.4;
// The largest border size the size rule is given, drawing units.
constexpr int kLargestSizeLimit = 10000;

// The number the whole text gives, blanks around it aside; nothing for any
// other text, which the drawing number rule would read as 0 or as a prefix.
std::optional<double> WholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (!IsNumberText(text)) return std::nullopt;
  const double value = ParseDrawingNumber(text);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// A distance of the main window in its unit: the limit and its text.
struct DistanceLimit {
  double value;
  std::string text;
};

DistanceLimit LongestDistance(const Settings& settings) {
  if (settings.MetIn == "Metric")
    return {kLongestDistance, std::to_string(kLongestDistance) + " mm"};
  // Cut to a tenth, so that the limit is the one its text shows.
  const double inches = std::floor(kLongestDistance / kMillimetresPerInch * 10) / 10;
  return {inches, ShortestText(static_cast<float>(inches)) + " in"};
}

std::string LeadLengthProblem(std::string_view text, const Settings& settings) {
  const DistanceLimit limit = LongestDistance(settings);
  const std::optional<double> value = WholeNumber(text);
  if (value && *value >= 0 && *value <= limit.value) return {};
  return "not a length from 0 to " + limit.text;
}

std::string OffsetProblem(std::string_view text, const Settings& settings) {
  const DistanceLimit limit = LongestDistance(settings);
  const std::optional<double> value = WholeNumber(text);
  if (value && std::fabs(*value) <= limit.value) return {};
  return "not an offset within " + limit.text;
}

std::string PrecisionProblem(std::string_view text, const Settings&) {
  const std::optional<double> value = WholeNumber(text);
  if (value && *value == std::floor(*value) && *value >= 0 && *value <= kMostPrecision) return {};
  return "not a whole number of decimals from 0 to " + std::to_string(kMostPrecision);
}

std::string UnitProblem(std::string_view text, const Settings&) {
  if (text == "Metric" || text == "Inch") return {};
  return "neither \"Metric\" nor \"Inch\"";
}

std::string SizeLimitProblem(std::string_view text, const Settings&) {
  const std::optional<double> value = WholeNumber(text);
  if (value && *value >= 0 && *value <= kLargestSizeLimit) return {};
  return "not a size from 0 to " + std::to_string(kLargestSizeLimit);
}

struct ValueRule {
  const char* key;
  std::string Settings::*value;
  std::string (*problem)(std::string_view text, const Settings& settings);
};

// The unit comes first: the distances are in the unit it names.
constexpr ValueRule kRules[] = {
    {"Metric", &Settings::MetIn, UnitProblem},
    {"LeadLength", &Settings::LLen, LeadLengthProblem},
    {"PrecisionMetric", &Settings::PrcM, PrecisionProblem},
    {"PrecisionInch", &Settings::PrcI, PrecisionProblem},
    {"OffsetX", &Settings::OSX, OffsetProblem},
    {"OffsetY", &Settings::OSY, OffsetProblem},
    {"OffsetZ", &Settings::OSZ, OffsetProblem},
    {"InchMetricX", &Settings::InchMetricX, SizeLimitProblem},
    {"InchMetricY", &Settings::InchMetricY, SizeLimitProblem},
};

}  // namespace

std::string ToolDiameterProblem(std::string_view text) {
  const std::optional<double> value = WholeNumber(text);
  if (value && *value > 0 && *value <= kLargestToolDiameter) return {};
  return "not a diameter above 0 and at most " + std::to_string(kLargestToolDiameter) + " mm";
}

std::vector<std::string> RefuseUnusableValues(Settings& settings) {
  std::vector<std::string> refused;
  for (const ValueRule& rule : kRules) {
    std::string& value = settings.*rule.value;
    if (value.empty()) continue;
    const std::string problem = rule.problem(value, settings);
    if (problem.empty()) continue;
    std::string& line = refused.emplace_back(rule.key);
    line.append("=").append(value).append(": ").append(problem);
    value.clear();
  }
  return refused;
}

}  // namespace varnolith
