#include "datafile/merge.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "datafile/record.h"
#include "text/fields.h"
#include "text/numbers.h"
#include "text/substring.h"

namespace pelotran {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == ','; }

// The line ends of text[from, limit), in order. The next CR and the next LF
// are looked for with memchr, which scans many bytes at a time; each is
// looked for again only once passed.
class LineEndFinder {
 public:
  LineEndFinder(std::string_view text, std::size_t from, std::size_t limit)
      : data_(text.data()), limit_(limit), cr_(Find('\r', from)), lf_(Find('\n', from)) {}

  // The first CR or LF at or after `begin`, or `limit` when there is none.
  std::size_t Next(std::size_t begin) {
    if (cr_ < begin) cr_ = Find('\r', begin);
    if (lf_ < begin) lf_ = Find('\n', begin);
    return cr_ < lf_ ? cr_ : lf_;
  }

 private:
  std::size_t Find(char c, std::size_t from) const {
    if (from >= limit_) return limit_;
    const void* p = std::memchr(data_ + from, c, limit_ - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - data_) : limit_;
  }

  const char* data_;
  std::size_t limit_;
  std::size_t cr_;
  std::size_t lf_;
};

// True for the first letters of the record codes (a, b, c in either case):
// most measurement lines are told apart by this alone.
inline bool MayStartCode(char c) {
  const unsigned lower = static_cast<unsigned char>(c) | 0x20u;
  return lower - 'a' <= 'c' - 'a';
}

// The kind of record whose code is the three characters at `p`.
inline RecordKind CodeKind(const char* p) {
  switch (p[0]) {
    case 'a':
      return p[1] == 'm' && p[2] == 'o' ? RecordKind::kSample : RecordKind::kOther;
    case 'A':
      return p[1] == 'M' && p[2] == 'O' ? RecordKind::kSample : RecordKind::kOther;
    case 'c':
      if (p[1] == 'o' && p[2] == 'l') return RecordKind::kCollection;
      return p[1] == 'i' && p[2] == 'l' ? RecordKind::kBlock : RecordKind::kOther;
    case 'C':
      if (p[1] == 'O' && p[2] == 'L') return RecordKind::kCollection;
      return p[1] == 'I' && p[2] == 'L' ? RecordKind::kBlock : RecordKind::kOther;
    case 'b':
      if (p[1] == 'l' && p[2] == 'o') return RecordKind::kBlock;
      return p[1] == 'p' && (p[2] == 'b' || p[2] == 'c') ? RecordKind::kBlock : RecordKind::kOther;
    case 'B':
      if (p[1] == 'L' && p[2] == 'O') return RecordKind::kBlock;
      return p[1] == 'P' && (p[2] == 'B' || p[2] == 'C') ? RecordKind::kBlock : RecordKind::kOther;
    default:
      return RecordKind::kOther;
  }
}

// The kind of a line from its field 1 and, for a record, its field 2, both
// cut for comparison, read by the general field scan.
RecordKind ReadRecordHeadByScan(std::string_view line, std::string_view* field2) {
  const RecordKind kind = ClassifyRecord(Cut(ExtractField(1, line), kCompareLength));
  if (kind != RecordKind::kOther) *field2 = Cut(ExtractField(2, line), kCompareLength);
  return kind;
}

// The same, without the general scan for the shapes nearly every line of a
// data file has: the measurement lines, which start with a quoted field
// ("LAV" ...), and the records, which start with their code and a blank
// (amo 3A ...). Most lines are told from their first few characters;
// anything unusual (a leading blank, a double quote within the first two
// fields) goes to the general scan.
RecordKind ReadRecordHead(std::string_view line, std::string_view* field2) {
  const std::size_t n = line.size();
  if (n < 3) return RecordKind::kOther;  // field 1 is shorter than any code
  const char first = line[0];
  if (first == '"') {
    // Field 1 starts right after the quote unless a blank or another quote
    // follows it, and then it is a code only if its first three are.
    if (n < 4) return RecordKind::kOther;
    if (line[1] != '"' && line[1] != ' ' && !MayStartCode(line[1])) return RecordKind::kOther;
    if (line[1] != '"' && line[1] != ' ' && CodeKind(line.data() + 1) == RecordKind::kOther) {
      return RecordKind::kOther;
    }
    return ReadRecordHeadByScan(line, field2);
  }
  if (IsSeparator(first)) return ReadRecordHeadByScan(line, field2);
  const RecordKind kind = CodeKind(line.data());
  if (kind == RecordKind::kOther) {
    // Field 1 starts the line, and is no code, unless a double quote comes
    // before the first separator (quoted reading starts a new field there).
    for (std::size_t i = 1; i < n; ++i) {
      const char c = line[i];
      if (IsSeparator(c)) return RecordKind::kOther;
      if (c == '"') return ReadRecordHeadByScan(line, field2);
    }
    return RecordKind::kOther;
  }
  if (n > 3 && !IsSeparator(line[3])) return ReadRecordHeadByScan(line, field2);
  // Field 1 is the code; field 2 runs from the separators after it to the
  // next separator, unless it meets a double quote.
  std::size_t begin = 3;
  while (begin < n && IsSeparator(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < n && !IsSeparator(line[end]) && line[end] != '"') ++end;
  if (end < n && line[end] == '"') return ReadRecordHeadByScan(line, field2);
  *field2 = Cut(line.substr(begin, end - begin), kCompareLength);
  return kind;
}

}  // namespace

Merger::Merger(std::string contents, std::string display_name)
    : contents_(std::move(contents)), display_name_(std::move(display_name)) {
  // The text ends at the first Ctrl-Z: one Ctrl-Z that is the file's very
  // last byte is dropped, anything else from it on is kept as the trailer.
  text_ = contents_;
  const std::size_t eof = text_.find('\x1a');
  if (eof != std::string_view::npos) {
    if (eof + 1 < text_.size()) trailer_ = text_.substr(eof);
    text_ = text_.substr(0, eof);
  }
  const char* const data = text_.data();
  const std::size_t size = text_.size();

  // The lines are not kept: only the sample lines are indexed, by where they
  // start, and everything else is written back from the text as it stands.
  LineEndFinder line_ends(text_, 0, size);
  // Room for a sample line in every other line of a typical file: memory
  // that is reserved but never used costs nothing, while growing the index
  // would copy it and touch fresh memory at every step.
  samples_.reserve(size / 64 + 16);
  bool in_collection = false;
  std::optional<std::int32_t> block;  // empty: no block line yet, or one that fits no key
  std::string_view collection;
  std::size_t begin = 0;
  std::size_t line = 0;
  while (begin < size) {
    const std::size_t end = line_ends.Next(begin);
    std::string_view f2;
    switch (ReadRecordHead(std::string_view(data + begin, end - begin), &f2)) {
      case RecordKind::kCollection:
        collection = Cut(f2, 2);
        in_collection = true;
        break;
      case RecordKind::kBlock:
        block = BlockNumber(LeadingNumber(f2));
        break;
      case RecordKind::kSample:
        // A sample code has at most 2 characters, so a longer field 2 never matches.
        if (in_collection && block && f2.size() <= 2)
          AddSample(collection, *block, f2, line, begin);
        break;
      case RecordKind::kOther:
        break;
    }
    ++line;
    if (end == size) {
      last_unterminated_ = true;
      break;
    }
    if (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') {
      begin = end + 2;
    } else {
      crlf_throughout_ = false;
      begin = end + 1;
    }
  }
  line_count_ = line;
  // The entries were made in line order, and a data file keeps its samples
  // in order often enough that a check saves the sort.
  auto less = [](const IndexEntry& a, const IndexEntry& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  };
  if (!std::is_sorted(samples_.begin(), samples_.end(), less)) {
    std::sort(samples_.begin(), samples_.end(), less);
  }
  // A sample line is replaced at most once (later passes edit its edit).
  edits_.reserve(samples_.size());
}

std::uint64_t Merger::PackCode(std::string_view code) {
  std::uint64_t packed = code.size();
  for (std::size_t i = 0; i < 2; ++i) {
    packed = packed << 8 | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
  }
  return packed;
}

void Merger::AddSample(std::string_view collection, std::int32_t block, std::string_view sample,
                       std::size_t line, std::size_t begin) {
  // The block number biased so that whole-number order is its order.
  const std::uint64_t biased = static_cast<std::uint32_t>(block) ^ 0x80000000u;
  samples_.push_back(IndexEntry{PackCode(collection) << 32 | biased,
                                PackCode(sample) << 32 | static_cast<std::uint32_t>(line), begin});
}

std::size_t Merger::LineEnd(std::size_t begin) const {
  std::size_t end = begin;
  while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
  return end;
}

Status Merger::RunPass(const PassRequest& request, const MergeAction& action, int* merged) {
  *merged = 0;
  if (!request.key.block) return Status::Ok();
  const std::uint64_t high = PackCode(Cut(request.key.collection, 2)) << 32 |
                             (static_cast<std::uint32_t>(*request.key.block) ^ 0x80000000u);
  const std::uint64_t sample = PackCode(Cut(request.key.sample, 2));
  auto first = std::lower_bound(samples_.begin(), samples_.end(), IndexEntry{high, sample << 32, 0},
                                [](const IndexEntry& a, const IndexEntry& b) {
                                  return a.high != b.high ? a.high < b.high : a.low < b.low;
                                });
  for (auto it = first; it != samples_.end() && it->high == high && it->low >> 32 == sample; ++it) {
    const std::size_t index = static_cast<std::uint32_t>(it->low);
    std::string_view line;
    if (it->edit) {
      line = edits_[it->edit - 1].sample_line;
    } else {
      line = text_.substr(it->begin, LineEnd(it->begin) - it->begin);
    }
    MergeTarget target;
    target.line = line;
    target.line_number = index + 1;
    target.placeholder =
        IsPlaceholder(Cut(ExtractField(request.placeholder_field, line), kCompareLength));
    if (request.rule == TargetRule::kA) {
      if (!target.placeholder) continue;
      std::optional<Field6Layout> layout = FindField6Layout(line);
      if (!layout) {
        notices_.push_back("PELOTRAN: aviso: linha " + std::to_string(index + 1) + " de " +
                           display_name_ + " fora do formato do campo 6; nada arquivado de " +
                           request.source);
        continue;
      }
      target.field6 = *layout;
    }
    MergeResult result;
    PELOTRAN_RETURN_IF_ERROR(action(target, &result));
    if (it->edit == 0) {
      Edit edit;
      edit.begin = it->begin;
      std::size_t next = it->begin + line.size();
      if (next < text_.size()) {
        next += text_[next] == '\r' && next + 1 < text_.size() && text_[next + 1] == '\n' ? 2 : 1;
      }
      edit.next = next;
      edits_.push_back(std::move(edit));
      it->edit = static_cast<std::uint32_t>(edits_.size());
    }
    Edit& edit = edits_[it->edit - 1];
    edit.sample_line = std::move(result.sample_line);
    std::size_t size = edit.below.size();
    for (const std::string& l : result.measurement_lines) size += l.size() + kLineEnd.size();
    std::string below;
    below.reserve(size);
    for (const std::string& l : result.measurement_lines) {
      below += l;
      below += kLineEnd;
    }
    below += edit.below;
    edit.below = std::move(below);
    ++*merged;
  }
  return Status::Ok();
}

template <typename Add>
void Merger::AddUnchanged(std::size_t from, std::size_t to, Add&& add) const {
  if (from >= to) return;
  if (crlf_throughout_) {
    // The lines stand in the text exactly as they are to be written.
    add(text_.substr(from, to - from));
    if (to == text_.size() && last_unterminated_) add(kLineEnd);
    return;
  }
  LineEndFinder line_ends(text_, from, to);
  while (from < to) {
    const std::size_t end = line_ends.Next(from);
    add(text_.substr(from, end - from));
    add(kLineEnd);
    if (end == to) break;  // the file's last line, without a line end
    from = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
  }
}

Status Merger::WriteTo(OutputStream& out) const {
  // The edits in file order, sorted by where their lines start: sorting the
  // pairs rather than the edits keeps the sort within a compact array.
  std::vector<std::pair<std::size_t, const Edit*>> edited;
  edited.reserve(edits_.size());
  for (const Edit& edit : edits_) edited.emplace_back(edit.begin, &edit);
  std::sort(edited.begin(), edited.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  std::string chunk;
  constexpr std::size_t kChunk = 1 << 18;
  chunk.reserve(kChunk + 4096);
  Status status = Status::Ok();
  // Gathers small pieces into chunks; a long run of unchanged lines goes
  // out straight from the text, without a copy.
  auto add = [&](std::string_view bytes) {
    if (!status.ok()) return;
    if (bytes.size() >= kChunk) {
      if (!chunk.empty()) status = out.Write(chunk);
      chunk.clear();
      if (status.ok()) status = out.Write(bytes);
      return;
    }
    chunk.append(bytes);
    if (chunk.size() >= kChunk) {
      status = out.Write(chunk);
      chunk.clear();
    }
  };
  std::size_t next = 0;  // start of the first line not yet written
  for (const auto& [begin, edit] : edited) {
    AddUnchanged(next, begin, add);
    add(edit->sample_line);
    add(kLineEnd);
    add(edit->below);
    next = edit->next;
  }
  AddUnchanged(next, text_.size(), add);
  add(trailer_);
  PELOTRAN_RETURN_IF_ERROR(status);
  return chunk.empty() ? Status::Ok() : out.Write(chunk);
}

}  // namespace pelotran
