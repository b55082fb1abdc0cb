#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/data_file.h"
#include "datafile/sample_name.h"
#include "datafile/splice.h"
#include "platform/output.h"
#include "platform/status.h"

namespace pelotran {

/// Rule A: a sample line is a target only while its placeholder field still
/// waits ("xxx"). Rule B: every sample line with the key is a target; the
/// placeholder only decides whether the importer rewrites it.
enum class TargetRule { kA, kB };

/// One merge pass as an importer asks for it.
struct PassRequest {
  SampleKey key;
  int placeholder_field = 6;  ///< 6, 5 or 9
  TargetRule rule = TargetRule::kA;
  /// Names the measurement (file, and sample where a file holds several) in
  /// notices about target lines that cannot be merged.
  std::string source;
};

/// A target line handed to the importer's action.
struct MergeTarget {
  std::string_view line;        ///< the sample line as it stands now
  std::size_t line_number = 0;  ///< its line number in the data file as read (from 1)
  bool placeholder = false;     ///< the pass's placeholder field holds "xxx"/"XXX"
  Field6Layout field6;          ///< rule A: where the field-6 splice cuts
};

/// What the action puts in place of a target line.
struct MergeResult {
  std::string sample_line;
  /// Lines to insert directly under the sample line, ahead of any already there.
  std::vector<std::string> measurement_lines;
};

using MergeAction = std::function<Status(const MergeTarget&, MergeResult*)>;

/// The working copy of the data file and the merge passes that change it.
///
/// The result of a run of passes is exactly that of rewriting the whole file
/// once per pass, but a pass costs only its targets: collection and block
/// lines never change during a run, so every sample line's key is fixed and
/// is indexed once. Sample lines above the first collection line or the first
/// block line belong to no collection or block and are never targets.
class Merger {
 public:
  /// `contents` is the data file as read; `display_name` names it in notices.
  Merger(std::string contents, std::string display_name);

  /// Runs one pass: every target line of `request`, in file order, is handed
  /// to `action`, whose result replaces it. Under rule A a target line that
  /// does not follow the field-6 layout is left as it is, gets a notice and
  /// is not handed to the action. `*merged` receives the number of target
  /// lines the action replaced. An error from the action ends the pass; the
  /// lines it already replaced stay replaced (the run is abandoned anyway).
  Status RunPass(const PassRequest& request, const MergeAction& action, int* merged);

  /// Writes the working copy: every line followed by CR LF, then the text
  /// that followed a Ctrl-Z in the data file.
  Status WriteTo(OutputStream& out) const;

  /// Notices about lines that could not be merged, in the order they arose.
  const std::vector<std::string>& notices() const { return notices_; }

  std::size_t line_count() const { return text_.lines.size(); }

  /// The data file's name as the user gave it, for notices.
  const std::string& display_name() const { return display_name_; }

 private:
  /// A replaced sample line and the lines inserted under it.
  struct Edit {
    std::uint32_t line = 0;  ///< the sample line's index
    std::string sample_line;
    /// The inserted lines, newest first, each followed by CR LF: kept as
    /// one text, as they are only ever written out.
    std::string below;
  };

  /// A sample line's key packed for the index: the lengths and bytes of the
  /// collection and sample codes (at most 2 each), and the block number.
  struct IndexEntry {
    std::uint64_t codes;
    std::int32_t block;
    std::uint32_t line;
    std::uint32_t edit = 0;  ///< 1 + the index of the line's edit, 0 while unchanged
  };
  static std::uint64_t PackCodes(std::string_view collection, std::string_view sample);

  std::string contents_;
  std::string display_name_;
  DataFileText text_;
  std::vector<IndexEntry> samples_;  ///< sorted by key, then by line
  std::vector<Edit> edits_;          ///< in the order the lines were first replaced
  std::vector<std::string> notices_;
};

}  // namespace pelotran
