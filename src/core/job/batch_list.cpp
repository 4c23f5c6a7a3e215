#include "core/job/batch_list.h"

#include <algorithm>

#include "core/base/text_utils.h"
#include "core/job/conversion_job.h"
#include "core/platform/file_lookup.h"
#include "core/platform/whole_file.h"

namespace varnolith {

std::vector<BatchListJob> ReadBatchList(std::string_view text, std::string_view sourceDir,
                                        std::string_view destinationDir) {
  std::string all(text);
  std::replace(all.begin(), all.end(), '"', ' ');
  std::replace(all.begin(), all.end(), '\t', ' ');
  std::vector<BatchListJob> jobs;
  std::size_t start = 0;
  while (start < all.size()) {
    // Lists come from every kind of system: a CR LF pair ends a line as a lone
    // CR or LF does, and the empty line between its two halves is skipped.
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string::npos) end = all.size();
    const std::string line =
        UpperCase(TrimBlanks(std::string_view(all).substr(start, end - start)));
    start = end + 1;

    std::vector<std::string_view> words;
    std::string_view rest = line;
    while (!(rest = TrimBlanks(rest)).empty()) {
      const std::size_t blank = std::min(rest.find(' '), rest.size());
      words.push_back(rest.substr(0, blank));
      rest.remove_prefix(blank);
    }
    if (words.empty()) continue;

    const std::string_view dxfWord = words[0];
    const std::string_view outputWord = words.size() > 1 ? words[1] : std::string_view();
    std::string dxfName = FileNamePart(dxfWord);
    dxfName.erase(std::min(dxfName.find('.'), dxfName.size()));
    std::string outputName = FileNamePart(outputWord);
    if (outputName.empty()) outputName = dxfName;
    std::string dxfDir = DirectoryPart(dxfWord);
    if (dxfDir.empty()) dxfDir = sourceDir;
    std::string outputDir = DirectoryPart(outputWord);
    if (outputDir.empty()) outputDir = destinationDir;
    jobs.push_back({dxfDir + dxfName, outputDir + outputName, words.size() > 2 ? line : ""});
  }
  return jobs;
}

BatchOutcome RunBatchList(
    JobContext& job, const std::vector<BatchListJob>& jobs,
    const std::function<void(std::size_t done, std::size_t total, std::string_view dxf)>& progress,
    const std::function<void(const BatchListJob&)>& afterJob) {
  BatchOutcome outcome;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (progress) progress(i, jobs.size(), jobs[i].DxfPath);
    std::string outputName;
    if (jobs[i].Refused.empty()) {
      RunConversionJob(job, jobs[i].DxfPath, jobs[i].OutputPath);
      outputName = job.JobOutputName;
    } else {
      job.GiveUpListing(jobs[i].DxfPath, {"More than two words on a job list line; not run: " +
                                          ReplaceControlCharacters(jobs[i].Refused)});
      outputName = jobs[i].OutputPath;
    }
    job.report.ReportFlush();
    if (afterJob) afterJob(jobs[i]);
    // The caller reads one name per line: a name from a list or a drawing
    // must not add lines of its own.
    outcome.ProcList += ReplaceControlCharacters(outputName) + "\r\n";
    if (job.JobAborted) ++outcome.FailedJobs;
    if (job.StopAsked()) break;
  }
  if (progress) progress(jobs.size(), jobs.size(), {});
  return outcome;
}

bool WriteProcList(JobContext& job, const std::string& dir, std::string_view text) {
  std::string path = NativePath(dir);
  if (!path.empty() && !EndsInSeparator(path)) path.push_back('/');
  path += "PROC.LST";
  path = FindPathNoCase(path).value_or(path);
  if (const std::error_code error = ReplaceWholeFile(path, {text})) {
    job.report.ReportAppend("Unable to write " + path + ": " + error.message());
    job.report.ReportFlush();
    return false;
  }
  return true;
}

}  // namespace varnolith
