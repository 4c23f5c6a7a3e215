#include "core/output/graphics_editor.h"

#include <optional>
#include <system_error>
#include <vector>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"
#include "core/platform/file_lookup.h"
#include "core/platform/keys.h"
#include "core/settings/profile_strings.h"

namespace varnolith {
namespace {

// The editor reads TPA.INI as it starts: the keys must have settled.
constexpr float kBeforeEditorStart = 0.1f;
constexpr const char* kExecSection = "edigraf-exec";

// The file `name` in `dir` whatever its case; as named when there is none.
std::string FileIn(const std::string& dir, std::string_view name) {
  const std::string wanted = dir + std::string(name);
  return FindPathNoCase(wanted).value_or(wanted);
}

std::optional<std::string> ExistingFileIn(const std::string& dir, std::string_view name) {
  return FindPathNoCase(dir + std::string(name));
}

// Seconds of the setup window's "Time delay to graphic".
float GraphicDelay(const JobContext& job) {
  return static_cast<float>(ParseDrawingNumber(job.settings().GRDly));
}

std::string CommandText(const std::vector<std::string>& argv) {
  std::string text;
  for (const std::string& word : argv) {
    if (!text.empty()) text.push_back(' ');
    text += word;
  }
  return text;
}

// A failure of the system during the hand-off, by its error number.
void ShowRunTimeError(JobContext& job, const std::system_error& error) {
  job.host.ShowMessage("Exception Code " + Str(error.code().value()));
}

// Starts the vendor program and gives it the graphic delay to come up,
// whether or not it started.
ProcessId StartVendorProgram(JobContext& job, const std::vector<std::string>& argv,
                             const EditorSystem& system) {
  const StartedProcess started = StartProcess(argv, system.SearchPath);
  job.host.Sleep(GraphicDelay(job));
  if (started.Process == 0) {
    job.host.ShowMessage(CommandText(argv) + " Not Loaded\n" + started.Problem);
  }
  return started.Process;
}

ProcessId StartSetCnc(JobContext& job, const std::string& programDir, const EditorSystem& system) {
  const std::optional<std::string> batch = ExistingFileIn(programDir, "SETCNC.BAT");
  if (!batch) return StartVendorProgram(job, {"SETCNC.BAT", "S", "N"}, system);
  // The program information file gives the batch the environment it needs.
  if (const std::optional<std::string> pif = ExistingFileIn(programDir, "SETCNC.PIF")) {
    return StartVendorProgram(job, {*pif, "/e:1024", "/c", "setcnc.bat", "S", "N"}, system);
  }
  return StartVendorProgram(job, {*batch, "S", "N"}, system);
}

// Writes the keys into the editor's settings file, then starts the editor
// from the program directory. The first start of a run waits twice the
// graphic delay more, for the editor's own start-up, before the Enter key
// that takes it past its opening prompt.
ProcessId StartEdigraf(JobContext& job, const std::string& programDir, const std::string& tpaIni,
                       const std::vector<ProfileString>& keys, const EditorSystem& system) {
  if (const std::string problem = WriteProfileStrings(tpaIni, keys); !problem.empty()) {
    // The editor would show the program named there before, as if new.
    job.host.ShowMessage("Unable to write " + tpaIni + ": " + problem +
                         "\nThe graphics editor was not started.");
    return 0;
  }
  job.host.Sleep(kBeforeEditorStart);
  const ProcessId editor = StartVendorProgram(job, {FileIn(programDir, "Edigraf.exe")}, system);
  // With nothing started the key would land on a window of our own.
  if (editor == 0) return 0;
  if (!job.EditorStartedOnce) {
    job.host.Sleep(2 * GraphicDelay(job));
    job.EditorStartedOnce = true;
  }
  try {
    if (system.PressEnter) system.PressEnter();
  } catch (const std::system_error& error) {
    // The editor runs: it is still waited for.
    ShowRunTimeError(job, error);
  }
  return editor;
}

// The destination as the editor's production directory: no final separator.
std::string ProductionDirectory(std::string_view destination) {
  std::string_view dir = TrimBlanks(destination);
  if (dir.ends_with('\\') || dir.ends_with('/')) dir.remove_suffix(1);
  return std::string(dir);
}

// The vendor's rules on the program directory's name.
ProcessId StartEditorFor(JobContext& job, std::string_view destination,
                         const EditorSystem& system) {
  const std::string& programDir = job.settings().ProgramDirectory;
  const std::string program = job.LastProgramName;
  const std::string comment = "\"" + job.LastDescription + "\"";
  if (ContainsNoCase(programDir, "CNC90")) return StartSetCnc(job, programDir, system);
  if (ContainsNoCase(programDir, "WINNER90")) {
    return StartEdigraf(job, programDir, FileIn(programDir, "TPA.INI"),
                        {{kExecSection, "FileIn", program},
                         {kExecSection, "FileOut", program},
                         {kExecSection, "Exec", "2"},
                         {kExecSection, "OutCom", comment}},
                        system);
  }
  if (ContainsNoCase(programDir, "GENESIS")) {
    // Without one beside the program, the editor's settings are system-wide.
    const std::string tpaIni = ExistingFileIn(programDir, "TPA.INI")
                                   .value_or(FileIn(WindowsDirectory(programDir), "TPA.INI"));
    return StartEdigraf(job, programDir, tpaIni,
                        {{kExecSection, "FileIn", program},
                         {kExecSection, "FileOut", program},
                         {"TPA", "DirProd", ProductionDirectory(destination)},
                         {kExecSection, "Exec", "2"},
                         {kExecSection, "OutCom", comment}},
                        system);
  }
  return 0;
}

}  // namespace

EditorSystem SystemForEditor() { return {SystemSearchPath(), PressEnterKey}; }

ProcessId StartGraphicsEditor(JobContext& job, std::string_view destination,
                              const EditorSystem& system) {
  try {
    return StartEditorFor(job, destination, system);
  } catch (const std::system_error& error) {
    // Nothing was started: a failure after the start is handled there.
    ShowRunTimeError(job, error);
    return 0;
  }
}

}  // namespace varnolith
