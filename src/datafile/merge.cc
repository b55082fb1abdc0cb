#include "datafile/merge.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "datafile/line_index.h"
#include "datafile/record.h"
#include "text/fields.h"
#include "text/line_ends.h"
#include "text/substring.h"

namespace pelotran {

namespace {

// The line end written after every line of the data file.
constexpr std::string_view kLineEnd = "\r\n";

// The UTF-8 byte order mark some editors put at the start of a text file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view ByteOrderMarkOf(std::string_view contents) {
  return contents.starts_with(kByteOrderMark) ? contents.substr(0, kByteOrderMark.size())
                                              : std::string_view();
}

}  // namespace

bool LinesUnder::Holds(std::string_view line) const {
  return std::binary_search(sorted_.begin(), sorted_.end(), line);
}

struct Merger::State {
  State(std::string data, std::size_t scan_piece)
      : contents(std::move(data)),
        byte_order_mark(ByteOrderMarkOf(contents)),
        split(SplitAtCtrlZ(std::string_view(contents).substr(byte_order_mark.size()))),
        text(split.text),
        index(text, scan_piece) {}

  /// Writes the unchanged lines in [from, to) of the text, each followed by
  /// CR LF; `from` and `to` are line starts (or the text's end).
  template <typename Add>
  void AddUnchanged(std::size_t from, std::size_t to, Add&& add) const;

  std::string contents;
  std::string_view byte_order_mark;  ///< the mark that opens the contents, or empty
  TextAndTrailer split;   ///< the text up to a Ctrl-Z, and the trailer written back after it
  std::string_view text;  ///< split.text
  LineIndex index;

  /// A replaced sample line and the lines inserted under it.
  struct Edit {
    std::size_t begin = 0;  ///< where the sample line starts in the data file's text
    std::size_t next = 0;   ///< where the line after it starts (past its line end)
    std::string sample_line;
    /// The newest of the groups of lines inserted under it (kNoGroup for
    /// none); each group leads to the one inserted before it.
    std::uint32_t newest_group = kNoGroup;
  };
  std::vector<Edit> edits;  ///< in the order the lines were first replaced
  /// The lines one pass inserted under one sample line, as one text (each
  /// line followed by CR LF). A pass's lines go above those of earlier
  /// passes: a sample line reached by many passes costs no more than its
  /// lines, and no rewriting of what earlier passes inserted.
  struct Group {
    std::string text;
    std::uint32_t older = kNoGroup;
  };
  static constexpr std::uint32_t kNoGroup = 0xffffffff;
  std::vector<Group> groups;
  /// Kept from pass to pass so that its list of lines is allocated once.
  MergeResult result;

  /// The lines under the sample lines that rule-B passes reached, as read:
  /// entry.under - 1 indexes `under_ranges`, each a run of `under_lines`
  /// sorted by bytes. Found once per sample line, when first reached.
  std::vector<std::string_view> under_lines;
  std::vector<std::pair<std::size_t, std::size_t>> under_ranges;  ///< first, count
  LinesUnder LinesUnderOf(LineIndex::Entry& entry);
};

LinesUnder Merger::State::LinesUnderOf(LineIndex::Entry& entry) {
  if (entry.under == 0) {
    const std::size_t first = under_lines.size();
    index.AppendLinesUnder(entry, &under_lines);
    std::sort(under_lines.begin() + static_cast<std::ptrdiff_t>(first), under_lines.end());
    under_ranges.emplace_back(first, under_lines.size() - first);
    entry.under = static_cast<std::uint32_t>(under_ranges.size());
  }
  const auto [first, count] = under_ranges[entry.under - 1];
  return LinesUnder(std::span<const std::string_view>(under_lines.data() + first, count));
}

Merger::Merger(std::string contents, std::string display_name, std::size_t scan_piece)
    : state_(std::make_unique<State>(std::move(contents), scan_piece)),
      display_name_(std::move(display_name)) {
  // A sample line is replaced at most once (later passes edit its edit).
  state_->edits.reserve(state_->index.sample_line_count());
  state_->groups.reserve(state_->index.sample_line_count());
  // A file with none of the records (one saved in another encoding, or
  // another kind of file named by mistake) can never be merged into.
  if (!state_->index.has_records()) notices_.push_back(NotADataFile{display_name_});
}

Merger::~Merger() = default;

std::size_t Merger::line_count() const { return state_->index.line_count(); }

Status Merger::RunPass(const PassRequest& request, MergeActionRef action, PassOutcome* outcome) {
  outcome->merged = 0;
  outcome->measured_lines.clear();
  outcome->out_of_layout_lines.clear();
  State& s = *state_;
  const std::size_t last_field = std::max<std::size_t>(
      6, request.placeholder_field >= 9 ? LineFields::kMax : request.placeholder_field);
  for (LineIndex::Entry& entry : s.index.SampleLines(request.key)) {
    const std::size_t index = entry.line();
    const std::string_view line = entry.edit ? std::string_view(s.edits[entry.edit - 1].sample_line)
                                             : s.index.LineAt(entry.begin);
    // One scan of the line gives the placeholder and the layouts.
    const LineFields fields = ScanLineFields(line, last_field);
    MergeTarget target;
    target.line = line;
    target.line_number = index + 1;
    target.fields = &fields;
    target.placeholder =
        IsPlaceholder(Cut(fields.text(line, request.placeholder_field), kCompareLength));
    if (request.rule == TargetRule::kA) {
      if (!target.placeholder) {
        outcome->measured_lines.push_back(index + 1);
        continue;
      }
      std::optional<Field6Layout> layout = FindField6Layout(line, fields);
      if (layout) {
        target.field6 = *layout;
      } else {
        target.out_of_layout = true;
      }
    } else {
      target.lines_under = s.LinesUnderOf(entry);
    }
    MergeResult& result = s.result;
    result.sample_line.clear();
    result.measurement_lines.clear();
    if (target.out_of_layout) {
      // The splice would cut the line in the wrong places: it stays as it
      // is, and the action only shows it on the screen.
      outcome->out_of_layout_lines.push_back(index + 1);
      PELOTRAN_RETURN_IF_ERROR(action(target, &result));
      continue;
    }
    PELOTRAN_RETURN_IF_ERROR(action(target, &result));
    if (entry.edit == 0) {
      State::Edit edit;
      edit.begin = entry.begin;
      const std::size_t end = entry.begin + line.size();
      edit.next = end + LineEndLength(s.text, end);
      s.edits.push_back(std::move(edit));
      entry.edit = static_cast<std::uint32_t>(s.edits.size());
    }
    State::Edit& edit = s.edits[entry.edit - 1];
    // `line` may view the edit's own text: compare before it is replaced.
    if (result.sample_line != line || !result.measurement_lines.empty()) ++targets_changed_;
    lines_added_ += result.measurement_lines.size();
    edit.sample_line = std::move(result.sample_line);
    if (!result.measurement_lines.empty()) {
      State::Group group;
      if (result.measurement_lines.size() == 1) {
        // The usual case of one line: its text becomes the group.
        group.text = std::move(result.measurement_lines[0]);
        group.text += kLineEnd;
      } else {
        std::size_t size = 0;
        for (const std::string& l : result.measurement_lines) size += l.size() + kLineEnd.size();
        group.text.reserve(size);
        for (const std::string& l : result.measurement_lines) {
          group.text += l;
          group.text += kLineEnd;
        }
      }
      group.older = edit.newest_group;
      edit.newest_group = static_cast<std::uint32_t>(s.groups.size());
      s.groups.push_back(std::move(group));
    }
    ++outcome->merged;
  }
  return Status::Ok();
}

template <typename Add>
void Merger::State::AddUnchanged(std::size_t from, std::size_t to, Add&& add) const {
  if (from >= to) return;
  if (index.crlf_throughout()) {
    // The lines stand in the text exactly as they are to be written.
    add(text.substr(from, to - from));
    if (to == text.size() && index.last_unterminated()) add(kLineEnd);
    return;
  }
  LineEndFinder line_ends(text, from, to);
  while (from < to) {
    const std::size_t end = line_ends.Next(from);
    add(text.substr(from, end - from));
    add(kLineEnd);
    if (end == to) break;  // the file's last line, without a line end
    from = end + LineEndLength(text, end);
  }
}

Status Merger::WriteTo(OutputStream& out) const {
  const State& s = *state_;
  // The edits in file order, sorted by where their lines start: sorting the
  // pairs rather than the edits keeps the sort within a compact array.
  std::vector<std::pair<std::size_t, const State::Edit*>> edited;
  edited.reserve(s.edits.size());
  for (const State::Edit& edit : s.edits) edited.emplace_back(edit.begin, &edit);
  std::sort(edited.begin(), edited.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  // The pieces (runs of unchanged lines, new sample lines, inserted lines)
  // go out in batches, straight from where they stand.
  constexpr std::size_t kBatchPieces = 1024;
  constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
  std::vector<std::string_view> batch;
  batch.reserve(kBatchPieces);
  std::size_t batch_bytes = 0;
  Status status = Status::Ok();
  auto flush = [&] {
    if (status.ok() && !batch.empty()) status = out.WritePieces(batch.data(), batch.size());
    batch.clear();
    batch_bytes = 0;
  };
  auto add = [&](std::string_view bytes) {
    if (!status.ok() || bytes.empty()) return;
    batch.push_back(bytes);
    batch_bytes += bytes.size();
    if (batch.size() == kBatchPieces || batch_bytes >= kBatchBytes) flush();
  };
  add(s.byte_order_mark);
  std::size_t next = 0;  // start of the first line not yet written
  for (const auto& [begin, edit] : edited) {
    s.AddUnchanged(next, begin, add);
    add(edit->sample_line);
    add(kLineEnd);
    for (std::uint32_t g = edit->newest_group; g != State::kNoGroup; g = s.groups[g].older) {
      add(s.groups[g].text);
    }
    next = edit->next;
  }
  s.AddUnchanged(next, s.text.size(), add);
  add(s.split.trailer);
  flush();
  return status;
}

bool Merger::changed() const {
  const State& s = *state_;
  if (!s.groups.empty()) return true;
  for (const State::Edit& edit : s.edits) {
    if (edit.sample_line != s.index.LineAt(edit.begin)) return true;
  }
  return false;
}

std::size_t Merger::samples_changed() const {
  const State& s = *state_;
  std::size_t count = 0;
  for (const State::Edit& edit : s.edits) {
    if (edit.newest_group != State::kNoGroup || edit.sample_line != s.index.LineAt(edit.begin)) {
      ++count;
    }
  }
  return count;
}

}  // namespace pelotran
