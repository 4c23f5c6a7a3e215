// The drawing as read from the ENTITIES section: one record per entity in
// file order, the TEXT strings, and the layer of the instructions title.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnolith {

// A fixed-width text field: NULs until written, then the value cut or
// padded with blanks to N characters.
template <std::size_t N>
struct FixedText {
  std::array<char, N> chars{};

  void Assign(std::string_view value) {
    const std::size_t n = std::min(value.size(), N);
    std::copy_n(value.begin(), n, chars.begin());
    std::fill(chars.begin() + static_cast<std::ptrdiff_t>(n), chars.end(), ' ');
  }
  std::string_view View() const { return std::string_view(chars.data(), N); }
  std::string Text() const { return std::string(View()); }
  bool operator==(const FixedText&) const = default;
};

// An entity's type field. It also keeps the length of its compacted text
// (blanks and NULs dropped) where that text is the word the field starts
// with, as in "POLYLINE  ": the stages compact the type of every record,
// several times over. kOddWord where blanks or NULs come before or inside
// the word.
struct TypeField : FixedText<10> {
  static constexpr std::uint8_t kOddWord = 0xFF;
  std::uint8_t wordLength = 0;  // NULs only: the empty word

  void Assign(std::string_view value) {
    FixedText::Assign(value);
    wordLength = LeadingWordLength();
  }
  bool operator==(const TypeField&) const = default;

 private:
  std::uint8_t LeadingWordLength() const {
    const auto gap = [](char c) { return c == ' ' || c == '\0'; };
    const auto word = std::find_if(chars.begin(), chars.end(), gap);
    if (!std::all_of(word, chars.end(), gap)) return kOddWord;
    return static_cast<std::uint8_t>(word - chars.begin());
  }
};

constexpr std::size_t kLayerWidth = 114;

// A record's layer: one of the texts of a LayerPool, read like a
// FixedText<kLayerWidth> field. NULs until set.
class LayerText {
 public:
  LayerText() = default;
  std::string_view View() const { return (text_ != nullptr ? *text_ : kUnset).View(); }
  std::string Text() const { return std::string(View()); }
  // Texts of one pool are equal only where they are the same entry.
  bool operator==(const LayerText& other) const {
    return text_ == other.text_ || View() == other.View();
  }

 private:
  friend class LayerPool;
  static constexpr FixedText<kLayerWidth> kUnset{};
  explicit LayerText(const FixedText<kLayerWidth>* text) : text_(text) {}

  const FixedText<kLayerWidth>* text_ = nullptr;
};

// Each distinct layer text once: a large drawing has millions of records on
// a few layers. Entries stay where they are for the pool's life, moves
// included, so LayerText and views of it stay valid.
class LayerPool {
 public:
  LayerPool() = default;
  LayerPool(const LayerPool&) = delete;
  LayerPool& operator=(const LayerPool&) = delete;
  LayerPool(LayerPool&& other) noexcept
      : texts_(std::move(other.texts_)),
        index_(std::move(other.index_)),
        last_(std::exchange(other.last_, nullptr)) {}
  LayerPool& operator=(LayerPool&& other) noexcept {
    texts_ = std::move(other.texts_);
    index_ = std::move(other.index_);
    last_ = std::exchange(other.last_, nullptr);
    return *this;
  }

  // The layer cut or padded with blanks to kLayerWidth characters.
  LayerText Intern(std::string_view layer) {
    FixedText<kLayerWidth> field;
    field.Assign(layer);
    return Intern(field);
  }
  LayerText Intern(const FixedText<kLayerWidth>& field) {
    // Records of one layer mostly come one after another.
    if (last_ != nullptr && *last_ == field) return LayerText(last_);
    const auto found = index_.find(field.View());
    if (found != index_.end()) {
      last_ = found->second;
    } else {
      last_ = &texts_.emplace_back(field);
      index_.emplace(last_->View(), last_);
    }
    return LayerText(last_);
  }

 private:
  std::deque<FixedText<kLayerWidth>> texts_;
  std::unordered_map<std::string_view, const FixedText<kLayerWidth>*> index_;
  const FixedText<kLayerWidth>* last_ = nullptr;
};

struct EntityRecord {
  TypeField EntityType;             // upper case, e.g. "POLYLINE  "
  int TextIndex = 0;                // into EntityTextTable; 0 for no text
  LayerText Layer;                  // upper case; vertices carry their polyline's layer
  float X1 = 0, Y1 = 0;             // group 10/20, drawing units
  float X2 = 0, Y2 = 0;             // group 11/21
  float Z1 = 0, Z2 = 0;             // group 30/31
  float Elevation = 0;              // group 38
  float Thickness = 0;              // group 39, may be negative
  float Value40 = 0;                // group 40 or 12: radius, width; SOLID third corner X
  float Value41 = 0;                // group 41 or 13; SOLID fourth corner X
  float Bulge = 0;                  // group 42
  float Angle50 = 0;                // group 50 or 22, degrees; SOLID third corner Y
  float Angle51 = 0;                // group 51 or 23, degrees; SOLID fourth corner Y
  std::int16_t Color = 0;           // group 62
  std::int16_t Flags70 = 0;         // group 70
  std::int16_t Justify = 0;         // groups 72 + 73, or 75
  std::int16_t VerticesFollow = 0;  // group 66
  char Direction = '\0';            // face "1".."5" from the extrusion; NUL when none

  bool operator==(const EntityRecord&) const = default;
};

// The unit the drawing's header names ($INSUNITS), where it is one of the
// two a program is written in.
enum class HeaderUnit : std::uint8_t { NotGiven, Inches, Millimetres };

struct DrawingEntities {
  // Records 1..UpperBound(); slot 0 is unused so that numbers match the
  // drawing's record numbers. Record 1 and the last record stay blank.
  std::vector<EntityRecord> EntityTable;
  std::vector<std::string> EntityTextTable;  // entry 0 is the empty text
  std::string InstructionsLayer;             // compacted layer of the title text
  LayerPool Layers;                          // the texts of the records' layers
  HeaderUnit HeaderUnits = HeaderUnit::NotGiven;

  DrawingEntities() { Reset(); }
  // A copy's records take their layers from the copy's own pool.
  DrawingEntities(const DrawingEntities& other)
      : EntityTable(other.EntityTable),
        EntityTextTable(other.EntityTextTable),
        InstructionsLayer(other.InstructionsLayer),
        HeaderUnits(other.HeaderUnits) {
    for (EntityRecord& record : EntityTable) record.Layer = Layers.Intern(record.Layer.View());
  }
  DrawingEntities(DrawingEntities&&) = default;
  DrawingEntities& operator=(const DrawingEntities& other) {
    return *this = DrawingEntities(other);
  }
  DrawingEntities& operator=(DrawingEntities&&) = default;
  // A job's drawing starts empty: one blank record, the empty text, and no
  // instructions layer left over from an earlier drawing. The memory of a
  // large table goes, so that later stages can use it.
  void Reset() {
    std::vector<EntityRecord>(2).swap(EntityTable);
    std::vector<std::string>(1).swap(EntityTextTable);
    InstructionsLayer.clear();
    Layers = LayerPool();
    HeaderUnits = HeaderUnit::NotGiven;
  }
  // The layer cut or padded with blanks to kLayerWidth characters.
  void SetLayer(EntityRecord& record, std::string_view layer) {
    record.Layer = Layers.Intern(layer);
  }
  // Grows the table by one blank record and returns its number.
  int OpenRecord() {
    EntityTable.emplace_back();
    return UpperBound();
  }
  // Stores a text as read and returns its number; the first text is entry 1.
  int AppendText(std::string_view text) {
    EntityTextTable.emplace_back(text);
    return static_cast<int>(EntityTextTable.size()) - 1;
  }
  int UpperBound() const { return static_cast<int>(EntityTable.size()) - 1; }
  const std::string& TextOf(const EntityRecord& record) const {
    return EntityTextTable.at(static_cast<std::size_t>(record.TextIndex));
  }
};

}  // namespace varnolith
