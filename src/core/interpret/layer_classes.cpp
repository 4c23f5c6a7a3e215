#include "core/interpret/layer_classes.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/number_text.h"
#include "core/interpret/layer_codes.h"

namespace varnolith {
namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::size_t kPrefixLength = 5;
constexpr std::size_t kSequenceDigitsMax = 3;  // characters 6 to 8

bool HasSequencePrefix(std::string_view layer) {
  return layer.starts_with("ROUTE") || layer.starts_with("EXCAV");
}

// The sequence number written right after a five-letter prefix: the digits
// that begin at the 6th character, at most three. Digits only, so that a
// blank, an exponent or a leading zero never makes the number read differ
// from the characters it replaces.
struct SequenceDigits {
  int number = 0;
  std::size_t length = 0;
};
SequenceDigits ReadSequenceDigits(std::string_view layer) {
  SequenceDigits digits;
  while (digits.length < kSequenceDigitsMax && kPrefixLength + digits.length < layer.size()) {
    const char c = layer[kPrefixLength + digits.length];
    if (c < '0' || c > '9') break;
    digits.number = digits.number * 10 + (c - '0');
    ++digits.length;
  }
  return digits;
}

// True when a layer holds a "$" section, of a border layer or not.
bool SplitCuttingBorders(DrawingEntities& drawing) {
  // The table's last record stays blank and is not looked at; copies go
  // after it.
  const std::size_t last = drawing.EntityTable.size() - 1;
  // By layer id: a border layer with a "$".
  std::vector<std::optional<bool>> splits(drawing.Layers.size());
  std::vector<std::size_t> cutting;  // the records that gain a copy
  bool sections = false;
  for (std::size_t r = 1; r < last; ++r) {
    std::optional<bool>& split = splits[drawing.EntityTable[r].Layer];
    if (!split) {
      const std::string_view text = drawing.LayerOf(drawing.EntityTable[r]);
      const bool dollar = text.find('$') != npos;
      sections = sections || dollar;
      split = dollar && BeginsWithBorder(text);
    }
    if (*split) cutting.push_back(r);
  }
  drawing.EntityTable.reserve(drawing.EntityTable.size() + cutting.size());
  for (const std::size_t r : cutting) {
    const std::string layer(drawing.LayerOf(drawing.EntityTable[r]));
    const std::size_t dollar = layer.find('$');
    EntityRecord copy = drawing.EntityTable[r];
    drawing.SetLayer(copy, "ROUTE" + layer.substr(dollar + 1));
    drawing.SetLayer(drawing.EntityTable[r], std::string_view(layer).substr(0, dollar));
    drawing.EntityTable.push_back(copy);
  }
  return sections || (last > 0 && drawing.LayerOf(drawing.EntityTable[last]).find('$') != npos);
}

// The layer with its sequence number spread out; gaps of ten leave room
// for the sections of composite layers.
LayerId SpreadSequenceNumber(DrawingEntities& drawing, LayerId layer) {
  const std::string_view text = drawing.Layers.View(layer);
  if (!HasSequencePrefix(text)) return layer;
  const SequenceDigits digits = ReadSequenceDigits(text);
  if (digits.number == 0) return layer;
  std::string spread(text.substr(0, kPrefixLength));
  spread += std::to_string(10 * digits.number + 10);
  spread += text.substr(kPrefixLength + digits.length);
  return drawing.Layers.Intern(spread);
}

void SpreadSequenceNumbers(DrawingEntities& drawing) {
  // Spreading adds layers; the records are on those there were before.
  std::vector<std::optional<LayerId>> spreadOf(drawing.Layers.size());
  for (std::size_t r = 1; r < drawing.EntityTable.size(); ++r) {
    EntityRecord& record = drawing.EntityTable[r];
    std::optional<LayerId>& spread = spreadOf[record.Layer];
    if (!spread) spread = SpreadSequenceNumber(drawing, record.Layer);
    record.Layer = *spread;
  }
}

struct SectionPrefix {
  std::string_view prefix;  // first five characters of the layer
  std::string_view word;    // written at the front of each section's layer
  bool numbered;            // sections carry sequence numbers
};
constexpr std::array<SectionPrefix, 6> kSectionPrefixes{{{"ROUTE", "ROUTE", true},
                                                         {"EXCAV", "EXCAV", true},
                                                         {"VBORE", "VBORE", false},
                                                         {"HBORE", "HBORE", false},
                                                         {"GROOV", "GROOVE", false},
                                                         {"DRILL", "DRILLING", false}}};

const SectionPrefix* FindSectionPrefix(std::string_view layer) {
  for (const SectionPrefix& p : kSectionPrefixes) {
    if (layer.starts_with(p.prefix)) return &p;
  }
  return nullptr;
}

// A layer split at its first "$": what the record keeps, and the layer of
// the copy that takes the section. The copy holds one "$" fewer than the
// record did, so repeated splitting ends.
struct SectionSplit {
  std::string kept;
  std::string copy;
};

// Nothing when the layer has no "$" or a prefix that is not split.
std::optional<SectionSplit> SplitFirstSection(std::string layer) {
  std::size_t dollar = layer.find('$');
  if (dollar == npos) return std::nullopt;
  const SectionPrefix* kind = FindSectionPrefix(layer);
  if (kind == nullptr) return std::nullopt;

  std::string number;
  if (kind->numbered) {
    const int n = ReadSequenceDigits(layer).number;
    if (n == 0) {
      layer.insert(kPrefixLength, "1");
      ++dollar;
      number = "2";
    } else {
      number = std::to_string(n + 1);
    }
  }
  const std::string_view text(layer);

  // The base codes lose the sequence digits and anything else up to "@".
  std::string_view base = dollar > kind->word.size()
                              ? text.substr(kind->word.size(), dollar - kind->word.size())
                              : std::string_view();
  while (!base.empty() && static_cast<unsigned char>(base.front()) <= '@') base.remove_prefix(1);

  const std::size_t next = text.find('$', dollar + 1);
  std::string_view section = text.substr(dollar + 1, next == npos ? npos : next - dollar - 1);
  section = section.substr(0, section.find_last_not_of(' ') + 1);
  const std::string_view rest = next == npos ? std::string_view() : text.substr(next);

  // Words the section inherits, read from the base codes alone.
  const LayerCodes inherited(std::string_view(), base);
  std::string words;
  if (const float z = inherited.ZCode(); z != 0.0f) words += "Z" + ShortestText(z);
  if (const std::int32_t g = inherited.GCode(); g != 0) words += "G" + std::to_string(g);
  if (const std::int32_t t = inherited.TCode();
      kind->numbered && t > 0 && section.find('T') == npos) {
    words += "T" + std::to_string(t);
  }

  return SectionSplit{
      std::string(text.substr(0, dollar)),
      std::string(kind->word) + number + std::string(section) + words + std::string(rest)};
}

// Splits the first "$" section of record r off into a copy appended to the
// table.
void SplitFirstSection(DrawingEntities& drawing, std::size_t r) {
  std::optional<SectionSplit> split =
      SplitFirstSection(std::string(drawing.LayerOf(drawing.EntityTable[r])));
  if (!split) return;
  EntityRecord copy = drawing.EntityTable[r];
  drawing.SetLayer(copy, split->copy);
  drawing.SetLayer(drawing.EntityTable[r], split->kept);
  drawing.EntityTable.push_back(copy);
}

// How many copies a record of this layer gains, the copies' own sections
// included, each copy's layer cut to the field's width as it is stored.
std::size_t SectionCopies(std::string_view layer) {
  std::size_t copies = 0;
  FixedText<kLayerWidth> field;
  field.Assign(layer);
  for (auto split = SplitFirstSection(field.Text()); split;
       split = SplitFirstSection(field.Text())) {
    ++copies;
    field.Assign(split->copy);
  }
  return copies;
}

void SplitCompositeLayers(DrawingEntities& drawing) {
  // Room for every copy at once: a layer of many sections multiplies the
  // table, and growing it step by step would hold each smaller table
  // beside the next.
  {
    std::vector<std::optional<std::size_t>> copiesOf(drawing.Layers.size());  // by layer id
    std::size_t copies = 0;
    for (std::size_t r = 1; r < drawing.EntityTable.size(); ++r) {
      const LayerId id = drawing.EntityTable[r].Layer;
      if (!copiesOf[id]) copiesOf[id] = SectionCopies(drawing.Layers.View(id));
      copies += *copiesOf[id];
    }
    drawing.EntityTable.reserve(drawing.EntityTable.size() + copies);
  }
  std::vector<std::optional<bool>> sectioned;  // by layer id: holds a "$"
  std::size_t begin = 1;
  std::size_t end = drawing.EntityTable.size();
  // First every record, then only the copies the round before appended.
  while (begin < end) {
    for (std::size_t r = begin; r < end; ++r) {
      // Each split adds the layers of its copy.
      const LayerId id = drawing.EntityTable[r].Layer;
      if (id >= sectioned.size()) sectioned.resize(drawing.Layers.size());
      if (!sectioned[id]) sectioned[id] = drawing.Layers.View(id).find('$') != npos;
      if (*sectioned[id]) SplitFirstSection(drawing, r);
    }
    begin = end;
    end = drawing.EntityTable.size();
  }
}

}  // namespace

bool BeginsWithBorder(std::string_view layer) { return layer.starts_with("BORDER"); }

bool IsBorderLayer(std::string_view layer) { return layer.find("BORDER") != npos; }

bool IsPanelLayer(std::string_view layer) { return layer.find("PANEL") != npos; }

bool IsRoutingLayer(std::string_view layer) {
  return layer.find("ROUT") != npos || layer.find("ROTAR") != npos || IsExcavationLayer(layer);
}

bool IsExcavationLayer(std::string_view layer) { return layer.find("EXCAV") != npos; }

void ClassifyAndSplitLayers(DrawingEntities& drawing, JobModel& job) {
  const bool sections = SplitCuttingBorders(drawing);
  SpreadSequenceNumbers(drawing);  // adds no "$"
  if (sections) SplitCompositeLayers(drawing);
  job.CodeOverride.clear();
}

}  // namespace varnolith
