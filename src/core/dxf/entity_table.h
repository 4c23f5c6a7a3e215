// The drawing as read from the ENTITIES section: one record per entity in
// file order, the TEXT strings, and the layer of the instructions title.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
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
  static constexpr std::size_t kWidth = N;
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

// An entity's type field: ten characters, NULs until written. It also
// keeps the length of its compacted text (blanks and NULs dropped) where
// that text is the word the field starts with, as in "POLYLINE  ": the
// stages compact the type of every record, several times over. kOddWord
// where blanks or NULs come before or inside the word.
class TypeField {
 public:
  static constexpr std::size_t kWidth = 10;
  static constexpr std::uint8_t kOddWord = 0xFF;

  // The value cut or padded with blanks to kWidth characters.
  void Assign(std::string_view value) {
    text_.Assign(value);
    wordLength_ = LeadingWordLength();
  }
  std::string_view View() const { return text_.View(); }
  std::uint8_t WordLength() const { return wordLength_; }
  bool operator==(const TypeField&) const = default;

 private:
  std::uint8_t LeadingWordLength() const {
    const auto gap = [](char c) { return c == ' ' || c == '\0'; };
    const std::string_view text = View();
    const auto word = std::find_if(text.begin(), text.end(), gap);
    if (!std::all_of(word, text.end(), gap)) return kOddWord;
    return static_cast<std::uint8_t>(word - text.begin());
  }

  FixedText<kWidth> text_;
  std::uint8_t wordLength_ = 0;  // NULs only: the empty word
};

constexpr std::size_t kLayerWidth = 114;

// A record's layer: the number of its text in the drawing's LayerPool. The
// stages use it as the layer's number, so what a layer means is worked out
// once per layer rather than once per record.
using LayerId = std::uint32_t;
// The layer of a record never given one: NULs.
constexpr LayerId kUnsetLayer = 0;

// Each distinct layer text once, numbered in the order first interned: a
// large drawing has millions of records on a few layers. Equal texts have
// equal numbers, the unset layer's NULs included. Entries stay where they
// are for the pool's life, moves included, so views of them stay valid.
class LayerPool {
 public:
  LayerPool() { Intern(FixedText<kLayerWidth>{}); }
  // A copy numbers every text as the original does.
  LayerPool(const LayerPool& other) : LayerPool() {
    for (std::size_t id = 1; id < other.texts_.size(); ++id) Intern(other.texts_[id]);
  }
  LayerPool& operator=(const LayerPool& other) { return *this = LayerPool(other); }
  LayerPool(LayerPool&&) noexcept = default;
  LayerPool& operator=(LayerPool&&) noexcept = default;

  // The layer cut or padded with blanks to kLayerWidth characters.
  LayerId Intern(std::string_view layer) {
    FixedText<kLayerWidth> field;
    field.Assign(layer);
    return Intern(field);
  }
  LayerId Intern(const FixedText<kLayerWidth>& field) {
    // Records of one layer mostly come one after another.
    if (last_ < texts_.size() && texts_[last_] == field) return last_;
    const auto found = index_.find(field.View());
    if (found != index_.end()) {
      last_ = found->second;
    } else {
      last_ = static_cast<LayerId>(texts_.size());
      index_.emplace(texts_.emplace_back(field).View(), last_);
    }
    return last_;
  }

  // The layer's kLayerWidth characters.
  std::string_view View(LayerId id) const { return texts_[id].View(); }
  // The number of a text of kLayerWidth characters, where it has one.
  std::optional<LayerId> Find(std::string_view text) const {
    const auto found = index_.find(text);
    if (found == index_.end()) return std::nullopt;
    return found->second;
  }
  // Texts numbered so far: every id is below it.
  std::size_t size() const { return texts_.size(); }

 private:
  std::deque<FixedText<kLayerWidth>> texts_;
  std::unordered_map<std::string_view, LayerId> index_;
  LayerId last_ = 0;
};

struct EntityRecord {
  TypeField EntityType;             // upper case, e.g. "POLYLINE  "
  char Direction = '\0';            // face "1".."5" from the extrusion; NUL when none
  int TextIndex = 0;                // into EntityTextTable; 0 for no text
  LayerId Layer = kUnsetLayer;      // upper case; vertices carry their polyline's layer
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

  bool operator==(const EntityRecord&) const = default;
};
// A large drawing's table is most of the memory its reading takes: the face
// fills the byte after the type field, and no field is padded.
static_assert(sizeof(EntityRecord) == 80);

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
  std::string_view LayerOf(const EntityRecord& record) const { return Layers.View(record.Layer); }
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
