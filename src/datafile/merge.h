#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "datafile/sample_name.h"
#include "datafile/splice.h"
#include "platform/notice.h"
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
};

/// What one pass found, for the importer to tell the technician why a
/// measurement was not archived (or not everywhere). Line numbers are those
/// of the data file as read, from 1, in file order.
struct PassOutcome {
  int merged = 0;  ///< target lines whose action's result replaced them
  /// Rule A: sample lines with the key whose placeholder field no longer
  /// waits: the sample was measured already.
  std::vector<std::size_t> measured_lines;
  /// Rule A: waiting sample lines with the key left as they stand because
  /// they do not follow the field-6 layout.
  std::vector<std::size_t> out_of_layout_lines;
};

/// The lines that stood directly under a sample line when the data file was
/// read: those after it up to the next collection, block or sample line (or
/// the end of the text). A measurement archived by an earlier run stands
/// there; lines inserted during this run do not.
class LinesUnder {
 public:
  LinesUnder() = default;
  /// `sorted` holds the lines without their line ends, in byte order.
  explicit LinesUnder(std::span<const std::string_view> sorted) : sorted_(sorted) {}
  /// True when one of the lines has exactly the bytes of `line` (which has
  /// no line end).
  bool Holds(std::string_view line) const;

 private:
  std::span<const std::string_view> sorted_;
};

/// A target line handed to the importer's action.
struct MergeTarget {
  std::string_view line;        ///< the sample line as it stands now
  std::size_t line_number = 0;  ///< its line number in the data file as read (from 1)
  bool placeholder = false;     ///< the pass's placeholder field holds "xxx"/"XXX"
  Field6Layout field6;          ///< rule A: where the field-6 splice cuts
  /// Rule A: the line does not follow the field-6 layout. The pass leaves it
  /// as it stands whatever the action gives (and reports it in its outcome);
  /// the action is called only to show the target on the screen as for any
  /// other.
  bool out_of_layout = false;
  /// Rule B: the lines that stood under the sample line as read.
  LinesUnder lines_under;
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
/// once per pass, but a pass costs only its targets: the sample lines are
/// indexed once by their keys (see LineIndex), and the write-back copies the
/// unchanged runs of lines straight from the data file as read.
class Merger {
 public:
  /// The text is scanned for the index in pieces of about this many bytes.
  static constexpr std::size_t kScanPiece = std::size_t{4} << 20;

  /// `contents` is the data file as read; `display_name` names it in notices.
  /// A UTF-8 byte order mark (EF BB BF) at its start belongs to no line: the
  /// first line is read without it, and it is written back as it was.
  /// `scan_piece` is for tests, which make the pieces small.
  Merger(std::string contents, std::string display_name, std::size_t scan_piece = kScanPiece);
  ~Merger();
  Merger(const Merger&) = delete;
  Merger& operator=(const Merger&) = delete;

  /// Runs one pass: every target line of `request`, in file order, is handed
  /// to `action`, whose result replaces it. Under rule A a target line that
  /// does not follow the field-6 layout is left as it is; the action still
  /// sees it, marked `out_of_layout`, and what it gives is not used.
  /// `*outcome` receives what the pass found: the lines replaced, and under
  /// rule A the lines with the key that were measured already or left for
  /// their layout. An error from the action ends the pass; the lines it
  /// already replaced stay replaced (the run is abandoned anyway).
  Status RunPass(const PassRequest& request, MergeActionRef action, PassOutcome* outcome);

  /// Writes the working copy: a UTF-8 byte order mark that opened the data
  /// file, every line followed by CR LF, then the text that followed a
  /// Ctrl-Z in the data file.
  Status WriteTo(OutputStream& out) const;

  /// False while every line the write-back would give has the bytes it was
  /// read with (a rewrite that gave a line back unchanged changes nothing)
  /// and no line was inserted: the data file then need not be written at
  /// all, and keeps its line ends and its Ctrl-Z as they are.
  bool changed() const;

  /// How much the passes so far changed, for the run's summary: target
  /// lines that were rewritten or received lines (one sample line reached by
  /// two passes counts twice), and the lines inserted.
  std::size_t targets_changed() const { return targets_changed_; }
  std::size_t lines_added() const { return lines_added_; }
  /// The distinct sample lines whose bytes changed or that received lines.
  std::size_t samples_changed() const;

  /// Notices about the data file: one that holds no collection, block or
  /// sample line at all.
  const std::vector<Notice>& notices() const { return notices_; }

  std::size_t line_count() const;

  /// The data file's name as the user gave it, for notices.
  const std::string& display_name() const { return display_name_; }

 private:
  struct State;  // the text, its index and the edits of the passes so far
  std::unique_ptr<State> state_;
  std::string display_name_;
  std::vector<Notice> notices_;
  std::size_t targets_changed_ = 0;
  std::size_t lines_added_ = 0;
};

}  // namespace pelotran
