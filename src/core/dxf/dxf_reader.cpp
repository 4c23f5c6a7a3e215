#include "core/dxf/dxf_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"
#include "core/dxf/dxf_line_source.h"
#include "core/platform/regular_file.h"

namespace varnolith {
namespace {

// First line of a binary DXF; the rest of such a file is not text.
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

enum class GroupAction : std::uint8_t {
  Ignore,
  NewEntity,
  Text,
  Layer,
  PointX,      // a single that also lowers minX
  PointY,      // a single that also lowers minY
  Single,      // a single stored as read
  Color,       // 16-bit, also the last colour
  Whole,       // 16-bit stored rounded
  JustifyAdd,  // 72 and 73 add up
  JustifySet,  // 75 replaces
  Extrusion,
};

struct GroupRule {
  GroupAction action = GroupAction::Ignore;
  float EntityRecord::*single = nullptr;
  std::int16_t EntityRecord::*whole = nullptr;
  std::size_t axis = 0;  // extrusion: 0 X, 1 Y, 2 Z
};

constexpr int kHighestGroup = 230;

// What each group code does to the current record; codes not listed are
// read past with their value.
constexpr std::array<GroupRule, kHighestGroup + 1> kGroupRules = [] {
  std::array<GroupRule, kHighestGroup + 1> rules{};
  auto set = [&rules](int code, GroupRule rule) { rules[static_cast<std::size_t>(code)] = rule; };
  auto single = [&set](int code, float EntityRecord::*field) {
    set(code, {GroupAction::Single, field, nullptr, 0});
  };
  set(0, {GroupAction::NewEntity});
  set(1, {GroupAction::Text});
  set(8, {GroupAction::Layer});
  set(10, {GroupAction::PointX, &EntityRecord::X1});
  set(11, {GroupAction::PointX, &EntityRecord::X2});
  set(20, {GroupAction::PointY, &EntityRecord::Y1});
  set(21, {GroupAction::PointY, &EntityRecord::Y2});
  single(30, &EntityRecord::Z1);
  single(31, &EntityRecord::Z2);
  single(38, &EntityRecord::Elevation);
  single(39, &EntityRecord::Thickness);
  // A SOLID's third and fourth corners (12/22, 13/23) share the size and
  // angle fields; whichever group comes last wins.
  single(40, &EntityRecord::Value40);
  single(12, &EntityRecord::Value40);
  single(41, &EntityRecord::Value41);
  single(13, &EntityRecord::Value41);
  single(42, &EntityRecord::Bulge);
  single(50, &EntityRecord::Angle50);
  single(22, &EntityRecord::Angle50);
  single(51, &EntityRecord::Angle51);
  single(23, &EntityRecord::Angle51);
  set(62, {GroupAction::Color});
  set(70, {GroupAction::Whole, nullptr, &EntityRecord::Flags70});
  set(66, {GroupAction::Whole, nullptr, &EntityRecord::VerticesFollow});
  set(72, {GroupAction::JustifyAdd});
  set(73, {GroupAction::JustifyAdd});
  set(75, {GroupAction::JustifySet});
  set(210, {GroupAction::Extrusion, nullptr, nullptr, 0});
  set(220, {GroupAction::Extrusion, nullptr, nullptr, 1});
  set(230, {GroupAction::Extrusion, nullptr, nullptr, 2});
  return rules;
}();

const GroupRule& RuleOf(int code) {
  static constexpr GroupRule kIgnore{};
  return code >= 0 && code <= kHighestGroup ? kGroupRules[static_cast<std::size_t>(code)] : kIgnore;
}

// The group code of a code line: its digits once blanks and NULs are
// removed ("  10" is 10). Anything else, a leading zero included, is a code
// no rule knows: -1.
int GroupCode(std::string_view line) {
  // Nearly every code line is right-aligned in three places: "  0", " 10",
  // "100".
  if (line.size() == 3) {
    const unsigned hundreds = static_cast<unsigned char>(line[0]) - unsigned{'0'};
    const unsigned tens = static_cast<unsigned char>(line[1]) - unsigned{'0'};
    const unsigned ones = static_cast<unsigned char>(line[2]) - unsigned{'0'};
    if (ones <= 9) {
      if (line[0] == ' ') {
        if (line[1] == ' ') return static_cast<int>(ones);
        if (tens - 1 <= 8) return static_cast<int>(tens * 10 + ones);
      } else if (hundreds - 1 <= 8 && tens <= 9) {
        return static_cast<int>(hundreds * 100 + tens * 10 + ones);
      }
    }
  }
  int code = 0;
  int digits = 0;
  for (const char c : line) {
    if (c == ' ' || c == '\0') continue;
    if (c < '0' || c > '9' || (digits == 1 && code == 0) || digits == 4) return -1;
    code = code * 10 + (c - '0');
    ++digits;
  }
  return digits > 0 ? code : -1;
}

// The value in upper case, cut or padded to the field's width.
template <typename Field>
void AssignUpper(Field& field, std::string_view value) {
  std::array<char, Field::kWidth> upper;
  const std::size_t n = std::min(value.size(), upper.size());
  std::transform(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n), upper.begin(),
                 AsciiUpper);
  field.Assign(std::string_view(upper.data(), n));
}

// What an entity's type line makes of its record. Some tests look at the
// line as read, others at the record's upper-case field cut to ten.
struct EntityKind {
  TypeField field;
  // From the line as read.
  bool endsSection = false;    // holds ENDSEC
  bool lwPolyline = false;     // LWPOLYLINE, blanks around it aside
  bool opensPolyline = false;  // POLYLINE, blanks around it aside
  bool holdsSeqend = false;    // holds SEQEND
  // From the field.
  bool solid = false;  // SOLID, blanks around it aside
  bool text = false;   // holds TEXT
  bool fieldHoldsSeqend = false;
  bool seqend = false;    // exactly SEQEND
  bool polyline = false;  // exactly POLYLINE
};

EntityKind KindOfLine(std::string_view type) {
  EntityKind kind;
  AssignUpper(kind.field, type);
  const std::string_view field = kind.field.View();
  const auto holds = [](std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
  };
  kind.endsSection = holds(type, "ENDSEC");
  kind.lwPolyline = TrimBlanks(type) == "LWPOLYLINE";
  kind.opensPolyline = TrimBlanks(type) == "POLYLINE";
  kind.holdsSeqend = holds(type, "SEQEND");
  kind.solid = TrimBlanks(field) == "SOLID";
  kind.text = holds(field, "TEXT");
  kind.fieldHoldsSeqend = holds(field, "SEQEND");
  kind.seqend = field == "SEQEND    ";
  kind.polyline = field == "POLYLINE  ";
  return kind;
}

bool FitsWhole(double rounded) { return rounded >= -32768.0 && rounded <= 32767.0; }

// Why the source gave no further line: a line too long for a DXF file, a
// failed read, or else the end of the file, said by `atEnd`.
std::string NoLine(const DxfLineSource& source, const std::string& path, std::string_view atEnd) {
  if (source.LineTooLong()) {
    return "DXF line too long at line " + std::to_string(source.LineNumber() + 1) + " (over " +
           std::to_string(DxfLineSource::kLongestLine) + " characters)";
  }
  return source.ReadFailed() ? FileProblemLine(RegularFileStatus::ReadFailed, path)
                             : std::string(atEnd);
}

// What short lines that recur make, worked out once per distinct line: a
// drawing has few type and layer lines, repeated thousands of times, and
// mostly in runs. Beyond `Most` distinct lines, or for a long line, the
// value is worked out each time.
template <typename Value, std::size_t Most>
class LineMemo {
 public:
  LineMemo() { entries_.reserve(Most); }

  // Valid until the next call.
  template <typename Make>
  const Value& Get(std::string_view line, Make make) {
    // From the line found last on: lines come in runs, and entities in an
    // order that repeats (LINE, ARC, POLYLINE, VERTEX, SEQEND, LINE).
    const std::size_t count = entries_.size();
    for (std::size_t k = 0, i = last_; k < count; ++k, i = i + 1 < count ? i + 1 : 0) {
      if (Same(entries_[i].line, line)) {
        last_ = i;
        return entries_[i].value;
      }
    }
    constexpr std::size_t kLongestLine = 256;
    if (entries_.size() == Most || line.size() > kLongestLine) {
      unkept_ = make(line);
      return unkept_;
    }
    last_ = entries_.size();
    return entries_.emplace_back(Entry{std::string(line), make(line)}).value;
  }

 private:
  // Lines of one length mostly differ in their last character: LINE and
  // TEXT, ROUTE1F3000 and ROUTE2F2500.
  static bool Same(const std::string& kept, std::string_view line) {
    return kept.size() == line.size() &&
           (line.empty() || (kept.back() == line.back() &&
                             std::memcmp(kept.data(), line.data(), line.size()) == 0));
  }

  struct Entry {
    std::string line;
    Value value;
  };
  std::vector<Entry> entries_;
  std::size_t last_ = 0;
  Value unkept_{};
};

// An LWPOLYLINE as read, to be written out as POLYLINE, VERTEX and SEQEND
// records when its entity ends.
struct LwPolyline {
  struct Vertex {
    double x = 0, y = 0;
    double startWidth = 0, endWidth = 0, bulge = 0;
  };

  bool active = false;
  bool hasLayer = false;
  std::string layer;
  bool hasColor = false;
  double color = 0;
  double flags = 0;
  bool hasWidth = false;
  double width = 0;  // group 43, the same at every vertex
  double elevation = 0;
  double thickness = 0;
  std::array<bool, 3> extrusionSeen{};
  std::array<double, 3> extrusion{};
  std::vector<Vertex> vertices;

  void Start() {
    active = true;
    hasLayer = hasColor = hasWidth = false;
    layer.clear();
    color = flags = width = elevation = thickness = 0;
    extrusionSeen = {};
    extrusion = {};
    vertices.clear();
  }
};

enum class PolylineLayer : std::uint8_t { None, Pending, Remembered };

class EntitiesReader {
 public:
  EntitiesReader(JobContext& job, const std::string& path, DrawingEntities& drawing,
                 DxfLineSource& source)
      : job_(job),
        path_(path),
        drawing_(drawing),
        source_(source),
        title_(UpperCase(ProductName()) + " INSTRUCTIONS") {}

  // False when the job ended here: a Stop, or a report line and the file
  // listed as failed.
  [[nodiscard]] bool Run();

 private:
  EntityRecord& Current() { return drawing_.EntityTable[static_cast<std::size_t>(r_)]; }

  // Each returns false when reading ends here: the section is finished or
  // the job has given up.
  bool ApplyGroup(int code, std::string_view value);
  bool NewEntity(std::string_view type);
  bool CollectLwPolyline(int code, std::string_view value);
  bool CheckNumber(int code, const GroupRule& rule, double number);
  bool CheckSingle(int code, double number);
  bool CheckWhole(int code, double rounded);

  void StoreNumber(const GroupRule& rule, double number);
  void StoreText(std::string_view value);
  void StoreLayer(std::string_view value);
  LayerId UpperLayer(std::string_view value);
  void CloseRecord();
  const EntityKind& KindOf(std::string_view type);
  void OpenRecord(const EntityKind& kind);
  void ExpandLwPolyline();
  void Finish();
  void Fail(std::string_view line);
  void UpdateMeter();
  std::string AtLine() const { return " at line " + std::to_string(source_.LineNumber()); }

  JobContext& job_;
  const std::string& path_;
  DrawingEntities& drawing_;
  DxfLineSource& source_;
  const std::string title_;  // the product's instructions title, upper case

  int r_ = 1;
  EntityKind kind_;  // of record r_
  LineMemo<EntityKind, 64> kinds_;
  float minX_ = 0, minY_ = 0;
  std::array<float, 3> extrusion_{};
  bool extrusionSeen_ = false;
  bool noShift_ = false;
  bool polylineOpen_ = false;
  char polylineFace_ = '\0';
  PolylineLayer polylineLayer_ = PolylineLayer::None;
  LayerId polylineLayerName_ = kUnsetLayer;
  LineMemo<LayerId, 64> layers_;  // the pool's number of a layer line's upper-case text
  double lastColour_ = 0;
  int lastSolid_ = 0;
  bool titleSeen_ = false;
  LwPolyline lw_;

  int meter_ = -1;
  std::uint64_t nextMeterAt_ = 0;
  bool ended_ = false;
};

bool EntitiesReader::Run() {
  job_.host.SetProgressInterval(25);
  // Room for as many records as a file of this size can hold, so that a
  // large table is never copied while it grows: an LWPOLYLINE vertex of
  // some 20 bytes becomes a record of its own. Untouched room costs no
  // memory.
  constexpr std::uint64_t kBytesPerRecord = 16;
  constexpr std::uint64_t kMostRecordsReserved = std::uint64_t{1} << 22;
  drawing_.EntityTable.reserve(
      std::min(source_.FileSize() / kBytesPerRecord, kMostRecordsReserved));
  std::string_view line;
  for (;;) {
    job_.host.LetEventsRun();
    if (source_.BytesConsumed() >= nextMeterAt_) UpdateMeter();
    if (!source_.NextLine(line)) {
      Fail(NoLine(source_, path_, "DXF file ends before the end of its ENTITIES Section"));
      return false;
    }
    const int code = GroupCode(line);
    if (!source_.NextLine(line)) {
      Fail(NoLine(source_, path_, "DXF file ends inside a group: no value line" + AtLine()));
      return false;
    }
    const bool goOn = code == 0    ? NewEntity(line)
                      : lw_.active ? CollectLwPolyline(code, line)
                                   : ApplyGroup(code, line);
    if (!goOn) return !ended_;
    if (job_.EndIfStopAsked()) {
      job_.host.SetProgressInterval(1000);
      return false;
    }
  }
}

bool EntitiesReader::ApplyGroup(int code, std::string_view value) {
  const GroupRule& rule = RuleOf(code);
  switch (rule.action) {
    case GroupAction::Ignore:
    case GroupAction::NewEntity:
      return true;
    case GroupAction::Text:
      StoreText(value);
      return true;
    case GroupAction::Layer:
      StoreLayer(value);
      return true;
    default:
      break;
  }
  const double number = ParseBufferedDrawingNumber(value);
  if (!CheckNumber(code, rule, number)) return false;
  StoreNumber(rule, number);
  return true;
}

bool EntitiesReader::CheckNumber(int code, const GroupRule& rule, double number) {
  switch (rule.action) {
    case GroupAction::Color:
    case GroupAction::Whole:
    case GroupAction::JustifySet:
      return CheckWhole(code, RoundHalfEven(number));
    case GroupAction::JustifyAdd:
      return CheckWhole(code, RoundHalfEven(Current().Justify + number));
    default:
      return CheckSingle(code, number);
  }
}

bool EntitiesReader::CheckSingle(int code, double number) {
  if (FitsSingle(number)) return true;
  Fail("DXF group " + std::to_string(code) + " value too large" + AtLine());
  return false;
}

bool EntitiesReader::CheckWhole(int code, double rounded) {
  if (FitsWhole(rounded)) return true;
  Fail("DXF group " + std::to_string(code) + " value outside -32768 to 32767" + AtLine());
  return false;
}

// The number has passed CheckNumber for its rule.
void EntitiesReader::StoreNumber(const GroupRule& rule, double number) {
  EntityRecord& rec = Current();
  const auto whole = [](double value) { return static_cast<std::int16_t>(RoundHalfEven(value)); };
  switch (rule.action) {
    case GroupAction::PointX:
      rec.*rule.single = static_cast<float>(number);
      minX_ = std::min(minX_, rec.*rule.single);
      break;
    case GroupAction::PointY:
      rec.*rule.single = static_cast<float>(number);
      minY_ = std::min(minY_, rec.*rule.single);
      break;
    case GroupAction::Single:
      rec.*rule.single = static_cast<float>(number);
      break;
    case GroupAction::Color:
      rec.Color = whole(number);
      lastColour_ = number;
      break;
    case GroupAction::Whole:
      rec.*rule.whole = whole(number);
      break;
    case GroupAction::JustifyAdd:
      rec.Justify = whole(rec.Justify + number);
      break;
    case GroupAction::JustifySet:
      rec.Justify = whole(number);
      break;
    case GroupAction::Extrusion:
      extrusion_[rule.axis] = static_cast<float>(number);
      extrusionSeen_ = true;
      noShift_ = true;  // a drawing with faces keeps its coordinates
      break;
    default:
      break;
  }
}

void EntitiesReader::StoreText(std::string_view value) {
  EntityRecord& rec = Current();
  if (!kind_.text) return;
  rec.TextIndex = drawing_.AppendText(value);
  const auto equalsNoCase = [value](std::string_view title) {
    return value.size() == title.size() && FindNoCase(value, title) == 0;
  };
  if (equalsNoCase(title_) || equalsNoCase("POST INSTRUCTIONS")) titleSeen_ = true;
}

void EntitiesReader::StoreLayer(std::string_view value) {
  EntityRecord& rec = Current();
  if (polylineLayer_ == PolylineLayer::Pending) {
    polylineLayerName_ = UpperLayer(value);
    polylineLayer_ = PolylineLayer::Remembered;
  }
  rec.Layer = polylineLayer_ == PolylineLayer::Remembered ? polylineLayerName_ : UpperLayer(value);
  // A panel drawn as a SOLID is placed where it is.
  if (r_ == lastSolid_ && TrimBlanks(drawing_.LayerOf(rec)) == "PANEL") noShift_ = true;
}

LayerId EntitiesReader::UpperLayer(std::string_view value) {
  return layers_.Get(value, [this](std::string_view line) {
    FixedText<kLayerWidth> field;
    AssignUpper(field, line);
    return drawing_.Layers.Intern(field);
  });
}

bool EntitiesReader::NewEntity(std::string_view type) {
  if (lw_.active) ExpandLwPolyline();
  CloseRecord();
  const EntityKind& kind = KindOf(type);
  if (kind.endsSection) {
    r_ = drawing_.OpenRecord();  // the blank record that ends the table
    kind_ = EntityKind{};
    Finish();
    return false;
  }
  OpenRecord(kind);
  if (kind.lwPolyline) lw_.Start();
  return true;
}

void EntitiesReader::CloseRecord() {
  EntityRecord& rec = Current();
  if (kind_.fieldHoldsSeqend) {
    rec.Color = static_cast<std::int16_t>(RoundHalfEven(lastColour_));
  }
  if (extrusionSeen_ || polylineOpen_) {
    if (kind_.seqend) polylineOpen_ = false;
    if (polylineOpen_) {
      rec.Direction = polylineFace_;
    } else {
      // The axis the extrusion mostly points along; a tie keeps the
      // earlier axis (X before Y before Z).
      const auto [ex, ey, ez] = extrusion_;
      float m = 0;
      if (std::abs(ex) > 0) {
        m = std::abs(ex);
        rec.Direction = ex < 0 ? '4' : '3';
      }
      if (std::abs(ey) > m) {
        m = std::abs(ey);
        rec.Direction = ey < 0 ? '2' : '1';
      }
      if (std::abs(ez) > m) rec.Direction = '5';
      extrusionSeen_ = false;
      extrusion_ = {};
      if (kind_.polyline) {
        polylineFace_ = rec.Direction;
        polylineOpen_ = true;
      }
    }
  }
  if (titleSeen_) {
    drawing_.InstructionsLayer = CompactText(drawing_.LayerOf(rec));
    titleSeen_ = false;
  }
}

const EntityKind& EntitiesReader::KindOf(std::string_view type) {
  return kinds_.Get(type, KindOfLine);
}

void EntitiesReader::OpenRecord(const EntityKind& kind) {
  r_ = drawing_.OpenRecord();
  kind_ = kind;
  Current().EntityType = kind.field;
  // Only a true POLYLINE hands its layer to the entities up to its SEQEND.
  if (kind.opensPolyline) polylineLayer_ = PolylineLayer::Pending;
  if (kind.holdsSeqend) polylineLayer_ = PolylineLayer::None;
  if (kind.solid) lastSolid_ = r_;
}

bool EntitiesReader::CollectLwPolyline(int code, std::string_view value) {
  LwPolyline& lw = lw_;
  if (code == 8) {
    lw.layer.assign(value);
    lw.hasLayer = true;
    return true;
  }
  if (code == 62 || code == 70) {
    const double number = ParseBufferedDrawingNumber(value);
    if (!CheckWhole(code, RoundHalfEven(number))) return false;
    if (code == 62) {
      lw.color = number;
      lw.hasColor = true;
    } else {
      lw.flags = number;
    }
    return true;
  }
  double* target = nullptr;
  LwPolyline::Vertex* vertex = lw.vertices.empty() ? nullptr : &lw.vertices.back();
  switch (code) {
    case 10:
      lw.vertices.emplace_back();
      target = &lw.vertices.back().x;
      break;
    case 20:
    case 40:
    case 41:
    case 42:
      // Per-vertex values before the first vertex have nothing to belong to.
      if (vertex == nullptr) return true;
      target = code == 20   ? &vertex->y
               : code == 40 ? &vertex->startWidth
               : code == 41 ? &vertex->endWidth
                            : &vertex->bulge;
      break;
    case 43:
      lw.hasWidth = true;
      target = &lw.width;
      break;
    case 38:
      target = &lw.elevation;
      break;
    case 39:
      target = &lw.thickness;
      break;
    case 210:
    case 220:
    case 230: {
      const auto axis = static_cast<std::size_t>((code - 210) / 10);
      lw.extrusionSeen[axis] = true;
      target = &lw.extrusion[axis];
      break;
    }
    default:
      return true;
  }
  const double number = ParseBufferedDrawingNumber(value);
  if (!CheckSingle(code, number)) return false;
  *target = number;
  return true;
}

// The current record, opened as LWPOLYLINE, becomes the POLYLINE header;
// its vertices and a SEQEND follow on the same layer, read as if the file
// had held them.
void EntitiesReader::ExpandLwPolyline() {
  LwPolyline& lw = lw_;
  lw.active = false;
  kind_ = KindOf("POLYLINE");
  Current().EntityType = kind_.field;
  polylineLayer_ = PolylineLayer::Pending;
  const auto store = [this](int code, double number) { StoreNumber(RuleOf(code), number); };
  if (lw.hasLayer) StoreLayer(lw.layer);
  store(66, 1);
  store(70, lw.flags);
  if (lw.hasWidth) {
    store(40, lw.width);
    store(41, lw.width);
  }
  store(30, lw.elevation);  // a POLYLINE holds its elevation as its point's Z
  store(39, lw.thickness);
  if (lw.hasColor) store(62, lw.color);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (lw.extrusionSeen[axis]) store(210 + 10 * static_cast<int>(axis), lw.extrusion[axis]);
  }
  for (const LwPolyline::Vertex& vertex : lw.vertices) {
    CloseRecord();
    OpenRecord(KindOf("VERTEX"));
    if (lw.hasLayer) StoreLayer(lw.layer);
    store(10, vertex.x);
    store(20, vertex.y);
    store(40, vertex.startWidth);
    store(41, vertex.endWidth);
    store(42, vertex.bulge);
  }
  CloseRecord();
  OpenRecord(KindOf("SEQEND"));
  if (lw.hasLayer) StoreLayer(lw.layer);
}

void EntitiesReader::Finish() {
  job_.host.SetProgressInterval(1000);
  job_.SetMeter(0, 100);
  if (noShift_) return;
  if (RoundHalfEven(minX_) == 0 && RoundHalfEven(minY_) == 0) return;
  // Both axes move by their exact minima, even when only one of them
  // rounds to a whole unit.
  for (std::size_t i = 1; i < drawing_.EntityTable.size(); ++i) {
    EntityRecord& rec = drawing_.EntityTable[i];
    rec.X1 -= minX_;
    rec.X2 -= minX_;
    rec.Y1 -= minY_;
    rec.Y2 -= minY_;
    if (std::isinf(rec.X1) || std::isinf(rec.X2) || std::isinf(rec.Y1) || std::isinf(rec.Y2)) {
      Fail("DXF coordinates too far apart to move the drawing");
      return;
    }
  }
}

void EntitiesReader::Fail(std::string_view line) {
  job_.GiveUpListing(path_, {line});
  job_.host.SetProgressInterval(1000);
  ended_ = true;
}

// Meter 0 shows the whole percentage of the file read; it is touched only
// when that percentage changes.
void EntitiesReader::UpdateMeter() {
  const std::uint64_t size = source_.FileSize();
  if (size == 0) {
    nextMeterAt_ = std::numeric_limits<std::uint64_t>::max();
    return;
  }
  const auto percent =
      static_cast<int>(std::min<std::uint64_t>(100, source_.BytesConsumed() * 100 / size));
  if (percent != meter_) {
    meter_ = percent;
    job_.SetMeter(0, percent);
  }
  nextMeterAt_ = (static_cast<std::uint64_t>(percent + 1) * size + 99) / 100;
}

}  // namespace

DxfRead ReadDxf(JobContext& job, const std::string& path, DrawingEntities& drawing) {
  drawing.Reset();
  DxfLineSource source(path);
  if (!source.IsOpen()) {
    job.GiveUpListing(path, {FileProblemLine(source.OpenStatus(), path)});
    return DxfRead::Ended;
  }
  std::string_view line;
  bool found = false;
  // The header's $INSUNITS: its name, group code 70, then the value.
  enum class UnitsLine { None, Code, Value } unitsLine = UnitsLine::None;
  for (bool first = true; !found && source.NextLine(line); first = false) {
    if (first && line.starts_with(kBinarySentinel)) {
      job.GiveUpListing(path, {"Binary DXF file: save the drawing as ASCII DXF"});
      return DxfRead::Ended;
    }
    const std::string_view word = TrimBlanks(line);
    if (unitsLine == UnitsLine::Value) {
      const double units = ParseDrawingNumber(word);
      drawing.HeaderUnits = units == 1   ? HeaderUnit::Inches
                            : units == 4 ? HeaderUnit::Millimetres
                                         : HeaderUnit::NotGiven;
    }
    unitsLine = unitsLine == UnitsLine::Code && word == "70" ? UnitsLine::Value
                : word == "$INSUNITS"                        ? UnitsLine::Code
                                                             : UnitsLine::None;
    found = line.find("ENTITIES") != std::string_view::npos;
  }
  if (source.ReadFailed() || source.LineTooLong()) {
    job.GiveUpListing(path, {NoLine(source, path, "")});
    return DxfRead::Ended;
  }
  if (!found) {
    job.host.ShowMessage("ENTITIES Section not found in  " + path + "    ");
    return DxfRead::NoEntities;
  }
  return EntitiesReader(job, path, drawing, source).Run() ? DxfRead::Read : DxfRead::Ended;
}

}  // namespace varnolith
