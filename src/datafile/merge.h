#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "datafile/data_file.h"
#include "datafile/sample_name.h"
#include "datafile/splice.h"
#include "platform/output.h"
#include "platform/status.h"
#include "text/fields.h"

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
  /// notices about target lines that cannot be merged; only rule A passes
  /// give such notices.
  std::string source;
};

/// A target line handed to the importer's action.
struct MergeTarget {
  std::string_view line;        ///< the sample line as it stands now
  std::size_t line_number = 0;  ///< its line number in the data file as read (from 1)
  bool placeholder = false;     ///< the pass's placeholder field holds "xxx"/"XXX"
  Field6Layout field6;          ///< rule A: where the field-6 splice cuts
  /// The line's fields 1 to 6, or 1 to 11 when the pass's placeholder field
  /// is 9, as scanned.
  const LineFields* fields = nullptr;
};

/// What the action puts in place of a target line.
struct MergeResult {
  std::string sample_line;
  /// Lines to insert directly under the sample line, ahead of any already there.
  std::vector<std::string> measurement_lines;
};

using MergeAction = std::function<Status(const MergeTarget&, MergeResult*)>;

/// Refers to an action (any callable taking a MergeTarget and a MergeResult)
/// for the length of one pass, without copying it.
class MergeActionRef {
 public:
  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, MergeActionRef>)
      MergeActionRef(F&& action)  // NOLINT: converts like a function parameter would
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(action)))),
        call_([](void* object, const MergeTarget& target, MergeResult* result) -> Status {
          return (*static_cast<std::remove_reference_t<F>*>(object))(target, result);
        }) {}
  Status operator()(const MergeTarget& target, MergeResult* result) const {
    return call_(object_, target, result);
  }

 private:
  void* object_;
  Status (*call_)(void*, const MergeTarget&, MergeResult*);
};

/// The working copy of the data file and the merge passes that change it.
///
/// The result of a run of passes is exactly that of rewriting the whole file
/// once per pass, but a pass costs only its targets: collection and block
/// lines never change during a run, so every sample line's key is fixed and
/// is indexed once. Sample lines above the first collection line or the first
/// block line belong to no collection or block and are never targets.
class Merger {
 public:
  /// The text is scanned for the index in pieces of about this many bytes,
  /// at most kMaxScanPieces, on as many threads as the machine has cores
  /// (up to 8).
  static constexpr std::size_t kScanPiece = std::size_t{4} << 20;
  static constexpr std::size_t kMaxScanPieces = 64;

  /// `contents` is the data file as read; `display_name` names it in notices.
  /// `scan_piece` is for tests, which make the pieces small.
  Merger(std::string contents, std::string display_name, std::size_t scan_piece = kScanPiece);

  /// Runs one pass: every target line of `request`, in file order, is handed
  /// to `action`, whose result replaces it. Under rule A a target line that
  /// does not follow the field-6 layout is left as it is, gets a notice and
  /// is not handed to the action. `*merged` receives the number of target
  /// lines the action replaced. An error from the action ends the pass; the
  /// lines it already replaced stay replaced (the run is abandoned anyway).
  Status RunPass(const PassRequest& request, MergeActionRef action, int* merged);

  /// Writes the working copy: every line followed by CR LF, then the text
  /// that followed a Ctrl-Z in the data file.
  Status WriteTo(OutputStream& out) const;

  /// Notices about lines that could not be merged, in the order they arose.
  const std::vector<std::string>& notices() const { return notices_; }

  std::size_t line_count() const { return line_count_; }

  /// The data file's name as the user gave it, for notices.
  const std::string& display_name() const { return display_name_; }

 private:
  /// A replaced sample line and the lines inserted under it.
  struct Edit {
    std::size_t begin = 0;  ///< where the sample line starts in the data file's text
    std::size_t next = 0;   ///< where the line after it starts (past its line end)
    std::string sample_line;
    /// The newest of the groups of lines inserted under it (kNoGroup for
    /// none); each group leads to the one inserted before it.
    std::uint32_t newest_group = kNoGroup;
  };

  /// A sample line in the index. The key is packed so that entries compare
  /// as two whole numbers: `high` holds the collection code (its length and
  /// at most 2 bytes) and the block number, `low` the sample code the same
  /// way and the line's index in the file.
  struct IndexEntry {
    std::uint64_t high;
    std::uint64_t low;
    std::size_t begin;       ///< where the line starts in the data file's text
    std::uint32_t edit = 0;  ///< 1 + the index of the line's edit, 0 while unchanged
  };
  static std::uint64_t PackCode(std::string_view code);
  static IndexEntry MakeEntry(std::string_view collection, std::int32_t block,
                              std::string_view sample, std::size_t line, std::size_t begin);

  struct Piece;
  /// Indexes the sample lines of the text and notes its line ends.
  void BuildIndex(std::size_t scan_piece);
  void ScanPiece(Piece& piece) const;

  /// Writes the unchanged lines in [from, to) of the text, each followed by
  /// CR LF; `from` and `to` are line starts (or the text's end).
  template <typename Add>
  void AddUnchanged(std::size_t from, std::size_t to, Add&& add) const;

  std::string contents_;
  std::string display_name_;
  std::string_view text_;     ///< the contents up to a Ctrl-Z
  std::string_view trailer_;  ///< written back after the last line
  std::size_t line_count_ = 0;
  /// Every line but possibly the last is followed by CR LF, and so is the
  /// last one unless `last_unterminated_`: runs of lines can then be written
  /// back by copying the text as it stands.
  bool crlf_throughout_ = true;
  bool last_unterminated_ = false;
  std::vector<IndexEntry> samples_;  ///< sorted by key, then by line
  std::vector<Edit> edits_;          ///< in the order the lines were first replaced
  /// The lines one pass inserted under one sample line, as one text (each
  /// line followed by CR LF). A pass's lines go above those of earlier
  /// passes: a sample line reached by many passes costs no more than its
  /// lines, and no rewriting of what earlier passes inserted.
  struct Group {
    std::string text;
    std::uint32_t older = kNoGroup;
  };
  static constexpr std::uint32_t kNoGroup = 0xffffffff;
  std::vector<Group> groups_;
  /// Kept from pass to pass so that its list of lines is allocated once.
  MergeResult result_;
  std::vector<std::string> notices_;
};

}  // namespace pelotran
