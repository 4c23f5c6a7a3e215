#include "core/job/batch_list.h"

#include <algorithm>

#include "core/job/conversion_job.h"
#include "core/job/text_utils.h"
#include "core/platform/regular_file.h"

namespace varnolith {

std::optional<std::string> ReadBatchListFile(const std::string& path, std::string& problem) {
  std::string text;
  const RegularFileStatus status = ReadRegularFile(path, text);
  if (status == RegularFileStatus::Opened) return text;
  problem = FileProblemLine(status, path);
  return std::nullopt;
}

std::vector<BatchListJob> ReadBatchList(std::string_view text, std::string_view sourceDir,
                                        std::string_view destinationDir) {
  std::string all(text);
  std::replace(all.begin(), all.end(), '"', ' ');
  std::vector<BatchListJob> jobs;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = UpperCase(all.substr(start, end - start));
    start = end + 1;
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\t', ' ');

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
    jobs.push_back({dxfDir + dxfName, outputDir + outputName});
  }
  return jobs;
}

BatchOutcome RunBatchList(JobContext& job, const std::vector<BatchListJob>& jobs,
                          const std::function<void(std::size_t done, std::size_t total,
                                                   std::string_view dxf)>& progress) {
  BatchOutcome outcome;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (progress) progress(i, jobs.size(), jobs[i].DxfPath);
    RunConversionJob(job, jobs[i].DxfPath, jobs[i].OutputPath);
    job.report.ReportFlush();
    outcome.ProcList += job.JobOutputName + "\r\n";
    if (job.JobAborted) ++outcome.FailedJobs;
    if (job.StopAsked()) break;
  }
  if (progress) progress(jobs.size(), jobs.size(), {});
  return outcome;
}

}  // namespace varnolith
