#pragma once

// What the susceptibility importers share: the MINISEP meter's files and the
// susceptibility meter's series both fill the susceptibility field (field 5)
// and the anisotropy field (field 9) of a sample line, insert "SUS" and "ANI"
// lines, and show one screen line per file that lists the samples merged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/sample_name.h"
#include "datafile/splice.h"
#include "importers/importers.h"
#include "platform/status.h"
#include "text/fields.h"
#include "text/text_reader.h"

namespace pelotran {

/// A susceptibility line: "SUS" "label" value, the value to 3 decimals.
/// False when the value is not finite.
[[nodiscard]] bool BuildSusLine(std::string_view label, double susceptibility, std::string* out);

/// One principal axis of the anisotropy ellipsoid.
struct AxisGroup {
  double declination = 0;
  double inclination = 0;
  double susceptibility = 0;
};

/// An anisotropy line: "ANI" "label" D,I,K D,I,K D,I,K with the groups in
/// the order given, D and I to 1 decimal and K to 3. False when a value is
/// not finite.
[[nodiscard]] bool BuildAniLine(std::string_view label, const std::array<AxisGroup, 3>& groups,
                                std::string* out);

/// The sample code of a susceptibility meter's sample number: the units stay
/// a digit and the tens become a letter counted from A = 1, so 12 is A2, 120
/// is L0 and 7 is @7 (the at sign stands for no tens). Numbers below 0 or
/// above 1919 have no code: their letter would leave the 8-bit characters, or
/// a negative number would take the code of its absolute value.
std::optional<std::string> DecodeSampleNumber(std::int32_t number);

/// Screen text that opens a file with several samples: a line break, the
/// found name, ", contendo:" and two tabs.
std::string ManySamplesHeading(std::string_view found_name);

/// One measurement to merge into every sample line of `key` (target rule B:
/// a sample measured before is found again and gets another line), with
/// its texts made ahead of the merge.
struct SusceptibilityMerge {
  SampleKey key;
  std::string sample_name;   ///< names the sample in notices, with the file
  std::string screen_entry;  ///< written for every sample line merged
  /// Whether a pass that merges nothing is reported (not for a record that
  /// names no sample).
  bool report_nothing_merged = true;
  int field = 5;  ///< 5 (susceptibility) or 9 (anisotropy)
  /// Field 5: the instrument name written over the placeholder.
  std::string instrument;
  /// Field 9: the text that follows the field's opening quote (NAME",v1,v2);
  /// empty when a value is not finite. Used only when the placeholder is
  /// rewritten.
  std::optional<std::string> field9_text;
  /// The SUS or ANI line; empty when a value is not finite.
  std::optional<std::string> measurement_line;
  /// Values that hold no number and were read as 0, told once the text they
  /// went into is archived: those of the measurement line, and those of
  /// field 9's text.
  std::vector<NumberNotRead> line_numbers_not_read;
  std::vector<NumberNotRead> field9_numbers_not_read;
  /// The errors that stop the run at a target line when field9_text or
  /// measurement_line is empty: error 106 with the line and the token of the
  /// value that is too large.
  Status field9_error;
  Status measurement_error;
};

/// Runs the pass of one measurement. At every sample line of the key: the
/// placeholder field, when it still waits, is rewritten (a line that does not
/// follow the layout is kept as it is, with a notice naming its line number),
/// the measurement line goes directly under the sample line, and the screen
/// entry is written. A pass that finds no sample line gives the notice that
/// the sample is not in the data file (unless the merge asks otherwise); a
/// value that holds no number is told once when what it went into was
/// written. A value that is not finite stops the run with the merge's error
/// 106, before anything is written for that line.
Status MergeSusceptibility(const FoundFile& file, ImportContext& context,
                           const SusceptibilityMerge& merge);

/// A susceptibility file (MINISEP file or series) as read ahead of its
/// merge: its measurements in file order, then how the file ends.
struct PreparedSusceptibilityFile {
  struct Item {
    /// A record of no kind the meter writes: its notice, instead of a
    /// measurement.
    std::optional<RecordKindUnknown> unknown_kind;
    SusceptibilityMerge merge;
  };
  std::vector<Item> items;
  /// A notice after the last measurement (a series that ends early).
  std::optional<SeriesEndsEarly> end_notice;
  /// The error met after the last measurement, if any: the run stops there.
  Status end;
};

/// Reads one value of a series file: the token, then the rest of its line is
/// skipped. At the end of the text the value is 0. A bad token is error 106
/// with its line and the token. `token`, when given, receives the token
/// read (a view into the reader's text).
Status ReadSeriesReal(const FoundFile& file, TextReader& reader, double* value,
                      std::string_view* token = nullptr);

/// Reads what a series file gives one sample after its block and sample
/// number, and fills in the parts of its merge that depend on the kind of
/// series (field, instrument text, measurement line). `unit_factor` turns the
/// file's susceptibilities into millionths of cgs units.
using SeriesSampleReader = Status (*)(const FoundFile& file, TextReader& reader, double unit_factor,
                                      SusceptibilityMerge* merge);

/// Reads a susceptibility or anisotropy series file: the head (sample count,
/// unit line); then for every sample its block and sample number,
/// `read_sample`, and its merge. The sample name is the collection, the
/// block, "-" and the sample code, cut to 8. A file that ends before its
/// count gets one notice and the samples it does not hold are not merged.
PreparedSusceptibilityFile PrepareSeries(const FoundFile& file, std::string_view contents,
                                         std::string_view collection,
                                         SeriesSampleReader read_sample);

/// The merge of a susceptibility file: the heading on the screen, then the
/// file's preparation, every measurement's pass in order, the end notice and
/// the error the file ended with.
Status MergeSusceptibilityFile(const FoundFile& file,
                               Preparation<PreparedSusceptibilityFile>& preparation,
                               ImportContext& context);

/// The format class of a susceptibility file made by `prepare`.
template <PreparedSusceptibilityFile (*prepare)(const FoundFile&, std::string)>
struct SusceptibilityFormat {
  using Prepared = PreparedSusceptibilityFile;
  static Prepared Prepare(const FoundFile& file, std::string bytes) {
    return prepare(file, std::move(bytes));
  }
  static Status Merge(const FoundFile& file, Preparation<Prepared>& preparation,
                      ImportContext& context) {
    return MergeSusceptibilityFile(file, preparation, context);
  }
};

}  // namespace pelotran
