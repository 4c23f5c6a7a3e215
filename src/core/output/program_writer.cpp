#include "core/output/program_writer.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"
#include "core/output/coordinate_format.h"
#include "core/output/motion_lines.h"
#include "core/output/program_commands.h"
#include "core/output/route_output.h"
#include "core/platform/file_lookup.h"
#include "core/platform/whole_file.h"

namespace fs = std::filesystem;

namespace varnolith {
namespace {

constexpr int kPortionLines = 1000;
constexpr std::size_t kDescriptionLimit = 25;
constexpr std::size_t kPreviousProgramScan = 1000;  // characters
constexpr int kPreviousProgramPieces = 10;
constexpr std::size_t kBorderSlot = 5;

// A directory that is missing: the destination the user must fix.
class MissingPathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ResolveExisting(const std::string& path) {
  return FindPathNoCase(path).value_or(NativePath(path));
}

// A file to write: an existing one whatever the case of its name, else a
// new name in the existing directory, keeping the case it is given.
std::string ResolveForWriting(const std::string& path) {
  if (auto found = FindPathNoCase(path)) return *found;
  std::string dir = DirectoryPart(path);
  if (!dir.empty()) {
    dir = ResolveExisting(dir);
    if (!EndsInSeparator(dir)) dir.push_back('/');
  }
  return dir + FileNamePart(path);
}

bool DirectoryExists(const std::string& dir) {
  std::error_code ec;
  return fs::is_directory(dir.empty() ? std::string(".") : ResolveExisting(dir), ec);
}

std::string VariableList(const JobModel& model) {
  std::string list;
  if (!model.VariablesDefined) return list;
  for (std::size_t i = 1; i < model.VariableNames.size(); ++i) {
    const std::string& value = model.VariableValues[i];
    const bool letter = !value.empty() && value[0] >= 'a' && value[0] <= 'z';
    list += letter ? model.VariableNames[i] + "=" + value + " " : model.VariableNames[i] + value;
  }
  return list;
}

// Where the controller's program tree keeps a program of this name.
std::string ProgramTreePath(const std::string& name) {
  if (name.size() < 2) return "SRG/00/" + name;
  std::string path = "SRG/" + name.substr(0, 1) + "/" + name.substr(1, 8);
  if (name.size() > 9) path += "." + name.substr(9);
  return path;
}

// Comment lines ("*" or "-") at the head of the earlier program, kept so
// that remarks added at the controller survive a new conversion. Only a
// regular file is an earlier program: a link there is not followed, and a
// pipe or device is never read.
std::vector<std::string> CarriedComments(const std::string& previousPath) {
  std::vector<std::string> carried;
  const auto found = FindPathNoCase(previousPath);
  if (!found) return carried;
  std::error_code error;
  const std::optional<std::string> head = ReadRegularFileHead(*found, kPreviousProgramScan, error);
  if (error) throw std::system_error(error, "Cannot read the earlier program " + *found);
  if (!head) return carried;
  std::size_t start = 0;
  for (int piece = 0; piece < kPreviousProgramPieces && start < head->size(); ++piece) {
    std::size_t end = head->find('\r', start);
    if (end == std::string::npos) end = head->size();
    const std::string text =
        UpperCase(TrimBlanks(std::string_view(*head).substr(start, end - start)));
    if (!text.empty() && (text[0] == '*' || text[0] == '-')) carried.push_back(text);
    start = end + 1;
  }
  return carried;
}

std::string OffsetLine(const JobModel& model) {
  std::string line = "G92G54P5";
  if (model.OffsetZ != 0) line += "Z" + ShortestText(model.OffsetZ);
  if (model.OffsetY != 0) line += "Y" + ShortestText(model.OffsetY);
  if (model.OffsetX != 0) line += "X" + ShortestText(model.OffsetX);
  return line;
}

bool StartsRoute(std::string_view line) {
  const std::string_view head = line.substr(0, 3);
  return head == "G81" || head == "G88" || head == "G85" || head == "G86";
}

// Numbered name of portion k: long names give up as many characters as k has digits.
std::string PortionName(const std::string& outputName, int k) {
  const std::string number = std::to_string(k);
  std::string base = outputName;
  if (FileNamePart(base).size() > 11)
    base.erase(base.size() - std::min(base.size(), number.size()));
  return base + number;
}

// The parts list of the drawing's directory, found when the job's first
// program file is written and extended for each of its portions.
class PartsList {
 public:
  explicit PartsList(JobContext& job) : job_(job) {}
  // One line for the program file just written. The job's first line starts
  // a new list for the batch, or keeps the existing one with /A.
  void AddLine(const JobModel& model, const CoordinateFormat& format);

 private:
  JobContext& job_;
  std::string path_;
};

void PartsList::AddLine(const JobModel& model, const CoordinateFormat& format) {
  bool startNew = false;
  if (path_.empty()) {
    const std::string dir = job_.JobDxfDir;
    if (!DirectoryExists(dir)) throw MissingPathError(dir);
    path_ = ResolveForWriting(dir + "AL.PNX");
    startNew = !job_.AppendPartsList && job_.FirstJobOfBatch;
    job_.FirstJobOfBatch = false;
  }
  // The drawing's file name may hold any character but a separator: blanked
  // control characters keep it to one line.
  const std::string line = ReplaceControlCharacters(job_.JobDxfName) + ",1,MAT," +
                           FormatCoordinate(model.Extent.Width[kBorderSlot], format) + "," +
                           FormatCoordinate(model.Extent.Height[kBorderSlot], format) + "\r\n";
  if (const std::error_code error = AppendLocked(path_, line, startNew)) {
    throw std::system_error(error, "Cannot add to the parts list " + path_);
  }
}

// Output failures list the program that could not be written.
void FailOutput(JobContext& job, std::initializer_list<std::string_view> lines) {
  job.GiveUpListing(job.JobOutputName, lines);
}

void ReportMissingDestination(JobContext& job, const std::string& dir) {
  FailOutput(job, {"ERROR: Destination Path Not Found. " + dir});
}

// Writes the pieces of text, in order, to `target` in one step.
bool WriteThroughTemporary(JobContext& job, const std::string& target,
                           std::initializer_list<std::string_view> pieces) {
  if (const std::error_code error = ReplaceWholeFile(target, pieces)) {
    // A program that was not written is a failed file like any other.
    FailOutput(job, {"ERROR: Unable to write " + target + ": " + error.message()});
    return false;
  }
  return true;
}

// The directory of a long program's portions, resolved and listed once as
// it was before the first portion: the portions never match one another's
// names, and each replaces an earlier program of its name whatever its case.
class PortionDirectory {
 public:
  explicit PortionDirectory(const std::string& dir)
      : found_(DirectoryExists(dir)), resolved_(ResolveExisting(dir)), listed_(resolved_) {
    if (!resolved_.empty() && !EndsInSeparator(resolved_)) resolved_.push_back('/');
  }
  bool Found() const { return found_; }
  // The file to write for a portion named `name`.
  std::string Target(const std::string& name) const { return resolved_ + listed_.Match(name); }

 private:
  bool found_;
  std::string resolved_;
  DirectoryNames listed_;
};

}  // namespace

bool WriteProgramFile(JobContext& job, const std::string& path, const ProgramText& lines) {
  if (const std::string dir = DirectoryPart(path); !DirectoryExists(dir)) {
    ReportMissingDestination(job, dir);
    return false;
  }
  // An existing program is replaced whatever the case of its name.
  return WriteThroughTemporary(job, ResolveForWriting(path), {lines.Written()});
}

void WriteCncProgram(JobContext& job, JobModel& model) {
  const Settings& settings = job.settings();
  job.LastProgramFiles.clear();
  job.SetMeter(5, 25);
  try {
    const std::optional<CoordinateFormat> readFormat =
        ReadCoordinateFormat(settings, model.DrawingInInches);
    if (!readFormat) {
      FailOutput(job, {"Unable to Process file. Precision is not a number of decimals: " +
                       (model.DrawingInInches ? settings.PrcI : settings.PrcM)});
      return;
    }
    const CoordinateFormat& format = *readFormat;
    ProgramCommands program(format);

    const float width = model.Extent.Width[kBorderSlot];
    const float height = model.Extent.Height[kBorderSlot];
    std::string sizeLine = std::string(model.DrawingInInches ? "G70" : "G71") + " X" +
                           FormatCoordinate(width, format) + " Y" +
                           FormatCoordinate(height, format);
    if (model.PartThickness > 0) sizeLine += " Z" + FormatCoordinate(model.PartThickness, format);
    program.AddText(std::move(sizeLine));

    if (IsBlankText(model.Description)) model.Description = "VARNOLITH DXF IMPORT";
    const bool genesis = ContainsNoCase(settings.ProgramDirectory, "GENESIS");
    program.AddText("G150(" +
                    (genesis ? model.Description : model.Description.substr(0, kDescriptionLimit)) +
                    ")" + VariableList(model));

    // The program's name and directory: a directory in the output name governs both.
    std::string name;
    std::string dir;
    if (EndsInSeparator(job.JobOutputName)) {
      dir = job.JobOutputName;
      name = job.JobDxfName;
      if (const std::size_t at = FindNoCase(name, ".DXF"); at != std::string::npos) name.erase(at);
    } else {
      name = FileNamePart(job.JobOutputName);
      dir = DirectoryPart(job.JobOutputName);
      if (dir.empty()) dir = settings.GCodePath;
    }
    // Names from drawings and job lists may hold control characters: blanked,
    // a name never splits a line of the lists that carry it, and a NUL never
    // cuts the file's path short.
    BlankControlCharacters(name);
    job.JobOutputName = DirectoryPart(job.JobOutputName) + name;
    if (!dir.empty() && !EndsInSeparator(dir)) dir.push_back('/');

    std::string previous = dir + name;
    if (!genesis && FindPathNoCase(dir + "INDICE.PRG")) previous = dir + ProgramTreePath(name);
    for (std::string& comment : CarriedComments(previous)) program.AddText(std::move(comment));

    if (model.OffsetX != 0 || model.OffsetY != 0 || model.OffsetZ != 0) {
      program.AddText(OffsetLine(model));
    }
    auto appendTexts = [&program](const std::vector<std::string>& texts) {
      for (const std::string& text : texts) program.AddText(text);
    };
    appendTexts(model.GCode1Lines);
    job.SetMeter(5, 50);
    appendTexts(model.GCode2Lines);
    job.SetMeter(5, 75);
    // A path record gives at most one line.
    program.Reserve(program.size() + static_cast<std::size_t>(model.PathTable.Count()) +
                    model.GCode3Lines.size() + 1);
    TranslatePathRecords(model, format, job.host, program);
    appendTexts(model.GCode3Lines);
    program.AddText("M2");
    const int lineCount = static_cast<int>(program.size());

    std::optional<RebuiltRoutes> rebuilt =
        RebuildRouteLines(std::move(program), model.DrawingInInches, settings, job);
    if (!rebuilt) {
      FailOutput(job, {"Unable to Process file. Precision is not a number of decimals"});
      return;
    }
    if (!rebuilt->Refusal.empty()) {
      FailOutput(job, {rebuilt->Refusal, "CONVERSION PROCESS ABORTED."});
      return;
    }
    const ProgramText& lines = rebuilt->Lines;

    const std::string outputName = std::string(TrimBlanks(name));
    const int last = static_cast<int>(lines.size()) - 1;
    PartsList partsList(job);
    if (last <= kPortionLines) {
      const std::string path = std::string(TrimBlanks(dir + outputName));
      job.LastProgramName = outputName;
      job.LastDescription = model.Description;
      if (!WriteProgramFile(job, path, lines)) return;
      job.LastProgramFiles.push_back(path);
      partsList.AddLine(model, format);
      job.report.ReportAppend("CONVERSION COMPLETED. " + Str(lineCount) + " Lines");
    } else {
      job.report.ReportAppend("Breaking up into multiples...");
      job.host.LetEventsRun();
      const std::string portionDir = DirectoryPart(TrimBlanks(dir + outputName));
      const PortionDirectory destination(portionDir);
      int s = 0;
      int e = kPortionLines;
      for (int k = 1;; ++k) {
        if (e - s >= kPortionLines) {
          int found = e;
          while (found > s && !StartsRoute(lines.Line(static_cast<std::size_t>(found)))) --found;
          // No route starts within reach, or the first one does and leaves the
          // portion without a line of its own: one route is longer than a portion.
          if (found <= s || found - 1 < std::max(s, 2)) {
            FailOutput(job, {"Too many segements in single route for portion", "Import Aborted"});
            return;
          }
          e = found - 1;
        }
        const bool lastPortion = e + 1 >= last;
        const std::string portionName = PortionName(outputName, k);
        job.LastProgramName = portionName;
        job.LastDescription = model.Description;
        if (!destination.Found()) {
          ReportMissingDestination(job, portionDir);
          return;
        }
        // The head lines, then the portion's own lines, ended as a program.
        const std::string_view own = std::max(s, 2) <= e
                                         ? lines.Written(static_cast<std::size_t>(std::max(s, 2)),
                                                         static_cast<std::size_t>(e))
                                         : std::string_view();
        const std::string_view end =
            lines.Line(static_cast<std::size_t>(e)) != "M2" ? "M2\r\n" : std::string_view();
        const std::string target = destination.Target(FileNamePart(TrimBlanks(dir + portionName)));
        if (!WriteThroughTemporary(job, target, {lines.Written(0, 1), own, end})) return;
        job.LastProgramFiles.push_back(target);
        partsList.AddLine(model, format);
        job.report.ReportAppend("PORTION" + Str(k) + " - " + portionName + " COMPLETED. ");
        if (lastPortion) break;
        s = e + 1;
        e = std::min(s + kPortionLines, last);
      }
      job.report.ReportAppend("CONVERSION COMPLETED. " + Str(lineCount) + " Lines");
    }
    job.SetMeter(5, 100);
  } catch (const MissingPathError& missing) {
    FailOutput(job, {std::string("Unable to Find Destination Path ") + missing.what()});
  } catch (const std::exception& error) {
    FailOutput(job, {std::string("Unable to Process file. ") + error.what()});
  }
}

}  // namespace varnolith
