#include "core/interpret/cnc_notes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"
#include "core/interpret/entity_loader.h"

namespace varnolith {
namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr int kLastFlagBit = 14;  // FlagWord is 16-bit signed
// OP notes number the texts that tags refer to; a drawing needs a few
// dozen, and the list is sized by the largest number given.
constexpr int kLastOpNumber = 9999;
// SCALE multiplies every coordinate; outside this range a drawing's
// coordinates would vanish or overflow single precision.
constexpr double kSmallestScale = 1e-6;
constexpr double kLargestScale = 1e6;
constexpr int kLastPtsField = 50;

constexpr std::string_view kVertexType = "VERTEX    ";
constexpr std::string_view kPolylineType = "POLYLINE  ";

std::string_view WithoutLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == npos ? std::string_view() : text.substr(first);
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

double WholeNumber(std::string_view text) { return RoundHalfEven(ParseDrawingNumber(text)); }

// True when the text, blanks and tabs aside, is one decimal number: sign,
// digits with at most one point, and an exponent with E or D and digits.
bool IsNumberTextBlanksAside(std::string_view text) {
  std::string chars;
  for (char c : text) {
    if (c != ' ' && c != '\t') chars.push_back(c);
  }
  return IsNumberText(chars);
}

std::vector<std::string_view> SplitAt(std::string_view text, char delimiter) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(delimiter, start);
    fields.push_back(text.substr(start, end == npos ? npos : end - start));
    if (end == npos) return fields;
    start = end + 1;
  }
}

std::vector<std::string_view> BlankSeparatedWords(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::string_view field : SplitAt(text, ' ')) {
    if (!field.empty()) words.push_back(field);
  }
  return words;
}

// One note split as the keywords read it.
struct Note {
  std::string text;     // leading blanks removed
  std::string keyword;  // up to the first blank or "=", upper case
  std::size_t valueAt;  // just after that delimiter

  // After the first "=" at or after the value position; without one, the
  // text from the value position on.
  std::string_view ValueAfterEquals() const {
    const std::string_view all = text;
    const std::size_t equals = all.find('=', valueAt);
    return equals == npos ? all.substr(valueAt) : all.substr(equals + 1);
  }
  // From the value position up to the next "=".
  std::string_view NamePart() const {
    const std::string_view all = text;
    const std::size_t equals = all.find('=', valueAt);
    return all.substr(valueAt, equals == npos ? npos : equals - valueAt);
  }
};

Note SplitNote(std::string_view raw) {
  Note note;
  note.text = WithoutLeadingBlanks(raw);
  const std::size_t delimiter = note.text.find_first_of(" =");
  note.keyword = UpperCase(std::string_view(note.text).substr(0, delimiter));
  note.valueAt = delimiter == npos ? note.text.size() : delimiter + 1;
  return note;
}

// What a note handler reads and writes.
struct NoteScope {
  JobContext& job;
  DrawingEntities& drawing;
  JobModel& model;
  NoteSettings& notes;
  const EntityRecord& record;  // the note's own record
};

// Ends the job on a note whose value cannot be used.
bool RefuseNote(NoteScope& scope, const Note& note, std::string_view reason) {
  scope.job.GiveUp({"Bad CNC note \"" + note.text + "\": " + std::string(reason),
                    "CONVERSION PROCESS ABORTED."});
  return false;
}

// A drawing names the program only: the name is cut to its file-name part
// and joined to the directory the job gave, so that no drawing writes
// outside that directory. Returns the file name taken; a name with nothing
// usable left is reported and not taken.
std::optional<std::string> TakeDrawingProgramName(JobContext& job, std::string_view name) {
  std::string plain = FileNamePart(name);
  const std::string_view bare = TrimBlanks(plain);
  if (bare.empty() || bare == "." || bare == ".." || plain.find('\0') != npos) {
    job.report.ReportAppend("Program name \"" + std::string(name) +
                            "\" in drawing is not a file name; not used");
    return std::nullopt;
  }
  job.JobOutputName = DirectoryPart(job.JobOutputName) + plain;
  return plain;
}

bool IgnoreNote(NoteScope&, const Note&) { return true; }

bool ReadNoArcSub(NoteScope& scope, const Note&) {
  scope.model.ArcSubstitution = false;
  return true;
}

// NO CODE is NOCODE written with a blank; NO alone means nothing.
bool ReadNo(NoteScope& scope, const Note& note) {
  const std::string_view beforeEquals = std::string_view(note.text).substr(0, note.text.find('='));
  if (CompactText(UpperCase(beforeEquals)).starts_with("NOCODE")) scope.model.CodeOff = true;
  return true;
}

bool ReadNoCode(NoteScope& scope, const Note&) {
  scope.model.CodeOff = true;
  return true;
}

bool ReadLayer(NoteScope& scope, const Note& note) {
  scope.notes.Renames.push_back(
      {UpperCase(TrimBlanks(note.NamePart())), UpperCase(TrimBlanks(note.ValueAfterEquals()))});
  return true;
}

// COLOR key=LAYER, or COLOR =LAYER for the note's own colour. The note has
// done its work and leaves no text behind.
bool ReadColor(NoteScope& scope, const Note& note) {
  std::string key;
  if (note.text.find('=') != npos) key = UpperCase(note.NamePart());
  if (IsBlankText(key)) key = Str(scope.record.Color);
  scope.notes.ColourRules.push_back(
      {key, UpperCase(WithoutLeadingBlanks(note.ValueAfterEquals()))});
  scope.drawing.EntityTextTable.at(static_cast<std::size_t>(scope.record.TextIndex)).clear();
  return true;
}

// Variables A to G and I; the program header has no place for others.
bool ReadVariable(NoteScope& scope, const Note& note) {
  const std::string name = UpperCase(CompactText(note.NamePart()));
  if (!((name > "@" && name < "H") || name == "I")) return true;
  scope.model.VariableNames.push_back(name);
  scope.model.VariableValues.push_back(LowerCase(CompactText(note.ValueAfterEquals())));
  scope.model.VariablesDefined = true;
  return true;
}

bool ReadFlag(NoteScope& scope, const Note& note) {
  const std::size_t equals = note.text.find('=');
  const std::string_view number =
      equals == npos ? note.ValueAfterEquals() : std::string_view(note.text).substr(equals + 1);
  const double bit = WholeNumber(CompactText(number));
  if (!(bit >= 0 && bit <= kLastFlagBit)) {
    return RefuseNote(scope, note, "FLAG number must be 0 to 14");
  }
  scope.model.FlagWord =
      static_cast<std::int16_t>(scope.model.FlagWord | (1 << static_cast<int>(bit)));
  return true;
}

bool ReadDescription(NoteScope& scope, const Note& note) {
  scope.model.Description = WithoutLeadingBlanks(note.ValueAfterEquals());
  return true;
}

bool ReadName(NoteScope& scope, const Note& note) {
  if (const auto name = TakeDrawingProgramName(scope.job, CompactText(note.ValueAfterEquals()))) {
    scope.job.report.ReportAppend(*name + "  Assigned in drawing");
  }
  return true;
}

bool ReadOp(NoteScope& scope, const Note& note) {
  const double number = WholeNumber(CompactText(note.NamePart()));
  if (!(number >= 1 && number <= kLastOpNumber)) {
    return RefuseNote(scope, note, "OP number must be 1 to 9999");
  }
  const auto slot = static_cast<std::size_t>(number);
  if (scope.model.OpTexts.size() <= slot) scope.model.OpTexts.resize(slot + 1);
  scope.model.OpTexts[slot] = WithoutLeadingBlanks(note.ValueAfterEquals());
  return true;
}

// SCALE=25.4, SCALE 25.4 and SCALE = 25.4 all give 25.4; the sign is dropped.
bool ReadScale(NoteScope& scope, const Note& note) {
  std::string_view rest =
      WithoutLeadingBlanks(std::string_view(note.text).substr(note.keyword.size()));
  if (rest.starts_with('=')) rest.remove_prefix(1);
  const double scale = std::fabs(ParseDrawingNumber(rest));
  if (!(scale >= kSmallestScale && scale <= kLargestScale)) {
    return RefuseNote(scope, note, "SCALE must be from 0.000001 to 1000000");
  }
  scope.model.DrawingScale = static_cast<float>(scale);
  return true;
}

// LEAD=OFF, LEAD=ON, LEAD=ON 20, LEAD=12: the switch and the length apart.
bool ReadLead(NoteScope& scope, const Note& note) {
  const std::vector<std::string_view> words = BlankSeparatedWords(note.ValueAfterEquals());
  const std::string first = words.empty() ? std::string() : UpperCase(words[0]);
  double length = 0;
  if (first == "OFF") {
    scope.notes.Leads = NoteSwitch::Off;
    return true;
  }
  if (first == "ON") {
    scope.notes.Leads = NoteSwitch::On;
    if (words.size() < 2) return true;
    length = ParseDrawingNumber(words[1]);
    if (!(length > 0)) return true;
  } else {
    length = std::fabs(ParseDrawingNumber(first));
  }
  if (!FitsSingle(length)) return RefuseNote(scope, note, "lead length is too large");
  scope.notes.LeadLength = static_cast<float>(length);
  return true;
}

bool ReadZRamp(NoteScope& scope, const Note& note) {
  const std::string_view value = note.ValueAfterEquals();
  const double ramp = ParseDrawingNumber(value.substr(0, value.find('=')));
  if (!FitsSingle(ramp)) return RefuseNote(scope, note, "ramp value is too large");
  scope.notes.RampValue = static_cast<float>(ramp);
  return true;
}

void ReadRampSwitch(const Note& note, NoteSwitch& ramp) {
  const std::string value = UpperCase(CompactText(note.ValueAfterEquals()));
  if (value == "ON") ramp = NoteSwitch::On;
  if (value == "OFF") ramp = NoteSwitch::Off;
}

bool ReadRampIn(NoteScope& scope, const Note& note) {
  ReadRampSwitch(note, scope.notes.RampIn);
  return true;
}

bool ReadRampOut(NoteScope& scope, const Note& note) {
  ReadRampSwitch(note, scope.notes.RampOut);
  return true;
}

// OFFSET=X,Y,Z: missing fields are 0, anything else must be a number.
bool ReadOffset(NoteScope& scope, const Note& note) {
  const std::vector<std::string_view> fields = SplitAt(note.NamePart(), ',');
  std::array<float, 3> offset{};
  for (std::size_t i = 0; i < offset.size() && i < fields.size(); ++i) {
    if (fields[i].find_first_not_of(" \t") == npos) continue;
    const double value = ParseDrawingNumber(fields[i]);
    if (!IsNumberTextBlanksAside(fields[i]) || !FitsSingle(value)) {
      return RefuseNote(scope, note, "OFFSET values must be numbers");
    }
    offset[i] = static_cast<float>(value);
  }
  scope.notes.OffsetX = offset[0];
  scope.notes.OffsetY = offset[1];
  scope.notes.OffsetZ = offset[2];
  scope.notes.OffsetGiven = true;
  return true;
}

// PTS FIELD=VALUE sets a parts-list field by name, PTS 7=VALUE by number;
// PTS=OFF stops every later PTS note of the drawing.
bool ReadPts(NoteScope& scope, const Note& note) {
  JobModel& model = scope.model;
  const std::string reference = UpperCase(CompactText(note.NamePart()));
  if (reference == "OFF" || model.PtsValues[0] == "OFF") {
    model.PtsValues[0] = "OFF";
    return true;
  }
  const double number = WholeNumber(reference);
  std::size_t field = 0;
  if (reference.size() <= 2 && number != 0) {
    if (!(number >= 1 && number <= kLastPtsField)) return true;
    field = static_cast<std::size_t>(number);
    if (model.PtsFieldNames[field].empty()) {
      model.PtsFieldNames[field] = "FIELD" + std::to_string(field);
    }
  } else {
    // An empty reference names no field, even where a field name is empty.
    const auto found = reference.empty() ? model.PtsFieldNames.end()
                                         : std::find(model.PtsFieldNames.begin(),
                                                     model.PtsFieldNames.end(), reference);
    if (found == model.PtsFieldNames.end()) {
      model.PtsValues[0] = "ERROR";
      scope.job.report.ReportAppend("PTS Error: " + reference);
      return true;
    }
    field = static_cast<std::size_t>(found - model.PtsFieldNames.begin());
  }
  model.PtsValues[field] = TrimBlanks(note.ValueAfterEquals());
  return true;
}

// Any other text is a tag: a code string for the entity ending where it
// stands, its position scaled by the SCALE in force when it is read.
bool ReadTag(NoteScope& scope, const Note& note) {
  if (IsBlankText(note.text)) return true;
  const EntityRecord& record = scope.record;
  const bool aligned = record.Justify != 0;  // the alignment point is the text's position
  JobModel& model = scope.model;
  model.TagX.push_back((aligned ? record.X2 : record.X1) * model.DrawingScale);
  model.TagY.push_back((aligned ? record.Y2 : record.Y1) * model.DrawingScale);
  model.TagText.push_back(CompactText(note.text));
  ++model.TagCount;
  return true;
}

struct KeywordHandler {
  std::string_view keyword;  // upper case
  bool (*read)(NoteScope&, const Note&);
};

constexpr KeywordHandler kKeywords[] = {
    {"POST", IgnoreNote},       {"NOARCSUB", ReadNoArcSub}, {"NO", ReadNo},
    {"NOCODE", ReadNoCode},     {"LAYER", ReadLayer},       {"COLOR", ReadColor},
    {"VAR", ReadVariable},      {"VARIABLE", ReadVariable}, {"FLAG", ReadFlag},
    {"DESCR", ReadDescription}, {"NAME", ReadName},         {"OP", ReadOp},
    {"SCALE", ReadScale},       {"LEAD", ReadLead},         {"LEADS", ReadLead},
    {"ZRAMP", ReadZRamp},       {"RAMPIN()", ReadRampIn},   {"RAMPOUT()", ReadRampOut},
    {"REMBORDER", IgnoreNote},  {"CORNERCOMP", IgnoreNote}, {"OFFSET", ReadOffset},
    {"PTS", ReadPts},           {".PTS", ReadPts},
};

bool ReadNote(NoteScope& scope, const Note& note) {
  if (note.keyword == UpperCase(ProductName())) return true;  // the instructions title
  for (const KeywordHandler& handler : kKeywords) {
    if (note.keyword == handler.keyword) return handler.read(scope, note);
  }
  return ReadTag(scope, note);
}

}  // namespace

bool ReadNotes(JobContext& job, DrawingEntities& drawing, JobModel& model, NoteSettings& notes) {
  if (drawing.InstructionsLayer.empty()) return true;
  model.ArcSubstitution = true;
  for (int number = 1; number <= drawing.UpperBound(); ++number) {
    const EntityRecord& record = drawing.EntityTable[static_cast<std::size_t>(number)];
    if (drawing.LayerOf(record).find(drawing.InstructionsLayer) == npos) continue;
    NoteScope scope{job, drawing, model, notes, record};
    if (!ReadNote(scope, SplitNote(drawing.TextOf(record)))) return false;
  }
  return true;
}

void ApplyRemaps(DrawingEntities& drawing, const NoteSettings& notes) {
  const int last = drawing.UpperBound();
  if (!notes.Renames.empty()) {
    // The first note naming a layer renames it; a drawing may hold many.
    std::unordered_map<std::string_view, std::string_view> renames;
    for (const LayerRename& rename : notes.Renames)
      renames.try_emplace(rename.OldName, rename.NewName);
    for (int number = 1; number <= last; ++number) {
      EntityRecord& record = drawing.EntityTable[static_cast<std::size_t>(number)];
      const auto found = renames.find(CompactText(drawing.LayerOf(record)));
      if (found != renames.end()) drawing.SetLayer(record, found->second);
    }
  }
  if (notes.ColourRules.empty()) return;
  // The first rule of each colour a 16-bit colour number can match.
  std::unordered_map<std::int16_t, std::size_t> ruleOfColour;
  for (std::size_t rule = 0; rule < notes.ColourRules.size(); ++rule) {
    const double colour = ParseDrawingNumber(notes.ColourRules[rule].Key);
    if (colour >= -32768 && colour <= 32767 && colour == std::trunc(colour)) {
      ruleOfColour.try_emplace(static_cast<std::int16_t>(colour), rule);
    }
  }
  bool insidePolyline = false;
  std::string polylineTarget;
  for (int number = 1; number <= last; ++number) {
    EntityRecord& record = drawing.EntityTable[static_cast<std::size_t>(number)];
    // Inside a recoloured polyline every record takes the first rule's way.
    std::size_t rule = 0;
    if (!insidePolyline) {
      const auto found = ruleOfColour.find(record.Color);
      if (found == ruleOfColour.end()) continue;
      rule = found->second;
    }
    drawing.SetLayer(record, insidePolyline ? polylineTarget : notes.ColourRules[rule].Target);
    if (record.EntityType.View() != kVertexType) {
      insidePolyline = false;
      polylineTarget.clear();
    }
    if (record.EntityType.View() == kPolylineType) {
      insidePolyline = true;
      polylineTarget = notes.ColourRules[rule].Target;
    }
  }
}

void ReadNamedLayerTexts(JobContext& job, const DrawingEntities& drawing, JobModel& model) {
  std::string nameMessage;
  EntityType spare;
  for (int number = 1; !model.CodeOff && number <= drawing.UpperBound(); ++number) {
    const EntityRecord& record = drawing.EntityTable[static_cast<std::size_t>(number)];
    const std::string_view type = CompactType(record, spare);
    if (type == "EOF") break;
    if (type != "TEXT") continue;
    const std::string& text = drawing.TextOf(record);
    const std::string_view layer = drawing.LayerOf(record);
    const std::string_view trimmedLayer = TrimBlanks(layer);
    if (trimmedLayer == "NAME") {
      if (const auto name = TakeDrawingProgramName(job, text)) {
        nameMessage = "USING \"" + UpperCase(CompactText(*name)) + "\" FOR THE PART NAME";
      }
    } else if (trimmedLayer.starts_with("DESCR")) {
      model.Description = TrimBlanks(text);
    } else if (layer.find("BORDER") != npos) {
      const std::string_view description = WithoutLeadingBlanks(text);
      if (description.starts_with("DESC")) {
        const std::size_t blank = description.find(' ');
        model.Description = blank == npos ? std::string_view() : description.substr(blank + 1);
        job.report.ReportAppend(model.Description);
      }
    } else if (layer.find("CNCNOT") != npos) {
      model.CncNotes.push_back(text);
    } else if (trimmedLayer == "GCODE1") {
      model.GCode1Lines.emplace_back(TrimBlanks(text));
    } else if (trimmedLayer == "GCODE2") {
      model.GCode2Lines.emplace_back(TrimBlanks(text));
    } else if (trimmedLayer == "GCODE3") {
      model.GCode3Lines.emplace_back(TrimBlanks(text));
    }
  }
  if (!IsBlankText(nameMessage)) job.report.ReportAppend(nameMessage);
  if (!IsBlankText(model.Description)) job.report.ReportAppend(model.Description);
}

namespace {
constexpr float kMillimetresPerInch = 25.4f;
}  // namespace

void ApplyWindowSettings(const Settings& settings, const NoteSettings& notes, JobModel& model) {
  const bool windowInInches = settings.MetIn != "Metric";
  model.LeadLength = static_cast<float>(ParseDrawingNumber(settings.LLen));
  if (windowInInches != model.DrawingInInches) {
    const float factor = model.DrawingInInches ? 1.0f / kMillimetresPerInch : kMillimetresPerInch;
    model.LeadLength *= factor;
    model.ZRampValue *= factor;
  }
  if (notes.LeadLength != 0) model.LeadLength = notes.LeadLength;
  if (notes.RampValue != 0) model.ZRampValue = notes.RampValue;

  switch (notes.Leads) {
    case NoteSwitch::Off:
      model.SynthesizeLeads = false;
      break;
    case NoteSwitch::On:
      model.SynthesizeLeads = true;
      break;
    case NoteSwitch::NotGiven:
      model.SynthesizeLeads = settings.FlgLL != 0;
      break;
  }
  if (notes.RampIn != NoteSwitch::NotGiven) model.RampInOn = notes.RampIn == NoteSwitch::On;
  if (notes.RampOut != NoteSwitch::NotGiven) model.RampOutOn = notes.RampOut == NoteSwitch::On;

  const auto ox = static_cast<float>(ParseDrawingNumber(settings.OSX));
  const auto oy = static_cast<float>(ParseDrawingNumber(settings.OSY));
  const auto oz = static_cast<float>(ParseDrawingNumber(settings.OSZ));
  if (ox != 0 || oy != 0 || oz != 0) {
    model.OffsetX = ox;
    model.OffsetY = oy;
    model.OffsetZ = oz;
  }
  if (notes.OffsetGiven) {
    model.OffsetX = notes.OffsetX;
    model.OffsetY = notes.OffsetY;
    model.OffsetZ = notes.OffsetZ;
  }
}

}  // namespace varnolith
