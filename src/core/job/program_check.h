// A program read back from its files and checked against its drawing's
// routes: for the conversion that wrote it, `--check` and the pictures.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/context/job_context.h"
#include "core/output/drawn_routes.h"
#include "core/output/gouge_check.h"
#include "core/output/program_reader.h"

namespace varnolith {

// Some 30 bytes a move: room for millions of moves.
inline constexpr std::size_t kLargestProgram = std::size_t{1} << 30;

struct ProgramFiles {
  std::string Problem;  // a file that cannot be read, or the line that cannot, by its number
  ReadProgramResult Program;
};

// The program of `files`, its portions joined in order.
ProgramFiles ReadProgramFiles(const std::vector<std::string>& files);

// The gouges of `program` against `drawn` with the settings' tool
// diameters, within the precision of the program's unit; a Problem when
// the precision is not a number of decimals.
ProgramCheck CheckProgramGouges(const ReadProgramResult& program, const DrawnRoutes& drawn,
                                const Settings& settings);

// Report lines of a check: one per gouge.
std::vector<std::string> GougeLines(const ProgramCheck& check, const ReadProgramResult& program,
                                    const Settings& settings);

// Gouge lines a report row shows; a panel of many alike cut-outs would
// otherwise bury the row, and --check lists them all.
inline constexpr std::size_t kGougeLinesInReport = 10;

// Reads the job's program back and adds a warning line for each route
// that cuts into the part, the first kGougeLinesInReport of them and then
// how many more.
void ReportGouges(JobContext& job, const DrawnRoutes& drawn);

}  // namespace varnolith
