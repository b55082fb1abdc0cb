#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "datafile/sample_name.h"

namespace pelotran {

/// The sample lines of a data file's text, indexed by their keys, and the
/// facts about its lines that writing it back needs. Collection and block
/// lines never change during a run, so every sample line's key is fixed and
/// is found once. Sample lines above the first collection line or the first
/// block line belong to no collection or block and are not indexed.
class LineIndex {
 public:
  /// A sample line. The key is packed so that entries compare as two whole
  /// numbers: `high` holds the collection code (its length and at most 2
  /// bytes) and the block number, `low` the sample code the same way and the
  /// line's index in the file.
  struct Entry {
    std::uint64_t high;
    std::uint64_t low;
    std::size_t begin;  ///< where the line starts in the text
    /// Free for the index's user (the merge engine notes the line's edit).
    std::uint32_t edit = 0;
    /// Free for the index's user too (the merge engine notes where it keeps
    /// the lines under the sample line).
    std::uint32_t under = 0;
    std::size_t line() const { return static_cast<std::uint32_t>(low); }  ///< from 0
  };

  /// The text is scanned in pieces of about `scan_piece` bytes (at least 1),
  /// at most kMaxScanPieces, on as many threads as the machine has cores (up
  /// to 8). `text` is the data file up to its Ctrl-Z and must outlive the
  /// index. Throws std::bad_alloc when memory runs out.
  static constexpr std::size_t kMaxScanPieces = 64;
  LineIndex(std::string_view text, std::size_t scan_piece);

  /// The sample lines of `key`, in file order (none for a key without block).
  std::span<Entry> SampleLines(const SampleKey& key);

  std::size_t sample_line_count() const { return samples_.size(); }
  std::size_t line_count() const { return line_count_; }

  /// The line that starts at `begin`, without its line end.
  std::string_view LineAt(std::size_t begin) const;

  /// Appends to `*lines` the lines directly under the sample line of
  /// `entry`, without their line ends: those after it up to the next
  /// collection, block or sample line of any key, or the end of the text.
  void AppendLinesUnder(const Entry& entry, std::vector<std::string_view>* lines) const;

  /// True when at least one line is a collection, block or sample line.
  bool has_records() const { return has_records_; }

  /// Every line but possibly the last is followed by CR LF, and so is the
  /// last one unless `last_unterminated()`: runs of lines can then be written
  /// back by copying the text as it stands.
  bool crlf_throughout() const { return crlf_throughout_; }
  bool last_unterminated() const { return last_unterminated_; }

 private:
  std::string_view text_;
  std::vector<Entry> samples_;  ///< sorted by key, then by line
  std::size_t line_count_ = 0;
  bool crlf_throughout_ = true;
  bool last_unterminated_ = false;
  bool has_records_ = false;
};

}  // namespace pelotran
