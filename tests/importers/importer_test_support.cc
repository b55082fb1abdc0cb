/*
 * Runs one importer in memory against a data file given as text, gathers what it did into an
 * ImportRun, and builds the data file lines that tests compare with. ImportFile puts one
 * measurement file into a fresh file system and passes it to RunImporter, which does the work. The
 * line builders share one sample layout, so input and expected output stay in step.
 */
#include "importer_test_support.h"

#include "app/messages.h"
#include "datafile/merge.h"
#include "test_support.h"

namespace pelotran::testing_support {

ImportRun RunImporter(const Importer& importer, const std::string& directory,
                      const std::string& name, const std::string& data_file, MemoryFileSystem& fs) {
  Merger merger(data_file, "dados.txt");
  StringOutput screen;
  std::vector<Notice> import_notices;
  ImportContext context(merger, fs, screen, import_notices);
  // A file system may serve several runs; without this the counts of an earlier run would be added
  // in.
  fs.ClearReads();
  ImportRun run;
  run.status = importer.Start(MakeFoundFile(directory, name))->Merge(context);
  // The first error is kept: the screen's state is asked for only after a good merge, and a write
  // error below never replaces an earlier one.
  if (run.status.ok()) run.status = context.screen_status();
  StringOutput out;
  Status written = merger.WriteTo(out);
  if (!written.ok() && run.status.ok()) run.status = written;
  // Filled after a failed merge too, so tests can check what an error left behind.
  run.data_file = out.text();
  run.screen = screen.text();
  // The merger's notices come before the importer's, and tests comparing the whole list rely on
  // that.
  for (const Notice& notice : merger.notices()) run.notices.push_back(NoticeLine(notice));
  for (const Notice& notice : import_notices) run.notices.push_back(NoticeLine(notice));
  run.reads = fs.reads();
  return run;
}

ImportRun ImportFile(const Importer& importer, const std::string& name, const std::string& contents,
                     const std::string& data_file) {
  MemoryFileSystem fs;
  fs.AddFile("med/" + name, contents);
  return RunImporter(importer, "med/", name, data_file, fs);
}

std::string Place(const Status& status) {
  std::string place;
  auto add = [&](const std::string& part) {
    if (!place.empty()) place += ' ';
    place += part;
  };
  if (status.line()) add("line " + std::to_string(*status.line()));
  if (status.offset()) add("byte " + std::to_string(*status.offset()));
  if (status.token()) add("\"" + *status.token() + "\"");
  if (status.cause() == Cause::kFileEndsEarly) {
    add("cut: file " + std::to_string(status.file_size()) + ", record " +
        std::to_string(status.record_size()));
  }
  if (status.cause() == Cause::kNotFinite) add("not finite");
  if (status.cause() == Cause::kNegativeCount) add("negative count");
  return place;
}

std::string WaitingSample(const std::string& code, const std::string& angles) {
  return "amo " + code + " " + angles + " " + kWaitingFields;
}

std::string MeasuredSample(const std::string& code, const std::string& instrument,
                           const std::string& angles) {
  return "amo " + code + " " + angles + " \"xxx\" \"" + instrument + " \"xxx\",0,0";
}

std::string DataFileOf(const std::vector<std::string>& head,
                       const std::vector<std::string>& samples,
                       const std::vector<std::string>& tail) {
  std::vector<std::string> lines = head;
  lines.insert(lines.end(), samples.begin(), samples.end());
  lines.insert(lines.end(), tail.begin(), tail.end());
  return CrLf(lines);
}

std::vector<std::string> Merged(std::vector<std::string> lines, std::size_t number,
                                const std::string& replacement,
                                const std::vector<std::string>& below) {
  // The number must lie between 1 and the line count. For 4, index 3 is replaced and the new lines
  // go in before index 4.
  lines[number - 1] = replacement;
  lines.insert(lines.begin() + static_cast<long>(number), below.begin(), below.end());
  return lines;
}

}  // namespace pelotran::testing_support
