#pragma once

// The frame shared by the magnetometer files that hold one sample each
// (spinner files, .prn and .dim listings, cryogenic files): the sample is
// named by the file's name, and the file is read at every sample line it
// fills in.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/sample_name.h"
#include "importers/importers.h"

namespace pelotran {

/// What one reading of such a file gives a waiting sample line.
struct SampleReading {
  std::string instrument_text;         ///< NAME",v1,v2 for field 6 and the two values after it
  std::vector<std::string> lav_lines;  ///< one "LAV" line per step, in file order
};

/// Reads the file's whole contents into a reading, or fails with the error
/// that stops the run (naming the file).
using SampleReader = Status (*)(const FoundFile& file, std::string_view contents,
                                SampleReading* reading);

/// A file read into its reading ahead of the merge, or the error that
/// reading it gave.
struct PreparedReading : PreparedFile {
  Status status;
  SampleReading reading;
};

/// The preparer of a file of this frame: `read` run on its bytes.
template <SampleReader read>
std::unique_ptr<PreparedFile> PrepareReading(const FoundFile& file, std::string contents) {
  auto prepared = std::make_unique<PreparedReading>();
  prepared->status = read(file, contents, &prepared->reading);
  return prepared;
}

/// Runs the file's one merge pass for `key`. At every target line: the found
/// name, a blank and a tab on the screen; the file read (so two sample lines
/// with the same name each get the whole series; the first target may get
/// the reading prepared ahead); the sample line rebuilt with the instrument
/// text in field 6 and the "LAV" lines under it. A file whose sample is not
/// found is never read by the importer and gets the notice that it merged
/// nothing. `prepare` is the importer's preparer, which runs `read`.
Status MergeOneSampleFile(const FoundFile& file, ImportContext& context, const SampleKey& key,
                          SampleReader read, Preparer prepare);

}  // namespace pelotran
