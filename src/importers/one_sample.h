#pragma once

// The frame shared by the magnetometer files that hold one sample each
// (spinner files, .prn and .dim listings, cryogenic files): the sample is
// named by the file's name, and what the file says fills in every sample
// line of that name still waiting for it.

#include <string>
#include <string_view>
#include <vector>

#include "datafile/sample_name.h"
#include "importers/importers.h"

namespace pelotran {

/// What such a file gives a waiting sample line.
struct SampleReading {
  std::string instrument_text;         ///< NAME",v1,v2 for field 6 and the two values after it
  std::vector<std::string> lav_lines;  ///< one "LAV" line per step, in file order
  /// The values in these texts that hold no number and were read as 0, in
  /// file order: told once the reading is archived.
  std::vector<NumberNotRead> numbers_not_read;
};

/// A file of this frame as prepared: its reading, or the error that reading
/// its bytes gave (it stops the run at the file's first target line).
struct PreparedReading {
  Status status;
  SampleReading reading;
};

/// Reads the file's whole contents into a reading, or fails with the error
/// that stops the run (naming the file).
using SampleReader = Status (*)(const FoundFile& file, std::string_view contents,
                                SampleReading* reading);

/// Runs the file's one merge pass for `key`. At every target line: the found
/// name, a blank and a tab on the screen; then the file's reading (the file
/// is read at the first target line, so a file whose sample is not found is
/// never read; a file read with an error stops the run there); the sample
/// line rebuilt with the instrument text in field 6 and the "LAV" lines under
/// it. A file that fills no sample line gets the notice of why
/// (ImportContext::ReportPass).
Status MergeOneSampleFile(const FoundFile& file, Preparation<PreparedReading>& prepared,
                          ImportContext& context, const SampleKey& key);

/// The format class (see ImporterOf) of a one-sample format: `read` makes
/// the reading, `key_of` names the sample from the file's name.
template <SampleReader read, SampleKey (*key_of)(const FoundFile&)>
struct OneSampleFormat {
  using Prepared = PreparedReading;
  static Prepared Prepare(const FoundFile& file, std::string bytes) {
    Prepared prepared;
    prepared.status = read(file, bytes, &prepared.reading);
    return prepared;
  }
  static Status Merge(const FoundFile& file, Preparation<Prepared>& prepared,
                      ImportContext& context) {
    return MergeOneSampleFile(file, prepared, context, key_of(file));
  }
};

/// The sample of a file named after it, in the laboratory's sample-name form
/// (PA12-3B.SFM is sample 3B of block 12 of collection PA).
SampleKey KeyFromBaseName(const FoundFile& file);

}  // namespace pelotran
