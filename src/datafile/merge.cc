#include "datafile/merge.h"

#include <algorithm>
#include <new>
#include <thread>
#include <utility>

#include "datafile/record.h"
#include "text/fields.h"
#include "text/line_ends.h"
#include "text/numbers.h"
#include "text/substring.h"

namespace pelotran {

Merger::Merger(std::string contents, std::string display_name, std::size_t scan_piece)
    : contents_(std::move(contents)), display_name_(std::move(display_name)) {
  const TextAndTrailer split = SplitAtCtrlZ(contents_);
  text_ = split.text;
  trailer_ = split.trailer;
  BuildIndex(scan_piece == 0 ? 1 : scan_piece);
  // A sample line is replaced at most once (later passes edit its edit).
  edits_.reserve(samples_.size());
  groups_.reserve(samples_.size());
}

// What the lines of one piece of the text say. The pieces are scanned each
// on its own, and a piece cannot know the collection and block its first
// sample lines belong to: what it reads before it has met both a collection
// line and a block line is kept in `head`, in order, and is resolved when
// the pieces are put together. The sample lines after that go straight into
// `entries`.
struct Merger::Piece {
  std::size_t from = 0;
  std::size_t limit = 0;
  struct HeadLine {
    RecordKind kind;
    std::string_view code;  ///< collection (cut to 2) or sample code
    std::optional<std::int32_t> block;
    std::size_t line;  ///< counted from the piece's first line
    std::size_t begin;
  };
  std::vector<HeadLine> head;
  std::vector<IndexEntry> entries;  ///< line numbers counted from the piece's first line
  std::size_t lines = 0;
  bool crlf_throughout = true;
  bool last_unterminated = false;
  bool has_collection = false;  ///< the piece holds a collection line; `collection` is its last
  std::string_view collection;
  bool has_block = false;             ///< the piece holds a block line; `block` is its last
  std::optional<std::int32_t> block;  ///< empty for a block line that fits no key
  bool out_of_memory = false;
};

void Merger::ScanPiece(Piece& piece) const {
  const char* const data = text_.data();
  const std::size_t limit = piece.limit;
  const std::string_view piece_text(data, limit);  // up to the piece's end
  LineEndFinder line_ends(text_, piece.from, limit);
  // Room for a sample line in every other line of a typical file: memory
  // that is reserved but never used costs nothing, while growing the index
  // would copy it and touch fresh memory at every step.
  piece.entries.reserve((limit - piece.from) / 64 + 16);
  bool known = false;  // collection and block are both known within the piece
  std::size_t begin = piece.from;
  std::size_t line = 0;
  while (begin < limit) {
    const std::size_t end = line_ends.Next(begin);
    std::string_view f2;
    switch (ReadRecordHead(std::string_view(data + begin, end - begin), &f2)) {
      case RecordKind::kCollection:
        piece.collection = Cut(f2, 2);
        piece.has_collection = true;
        if (!known)
          piece.head.push_back({RecordKind::kCollection, piece.collection, {}, line, begin});
        break;
      case RecordKind::kBlock:
        piece.block = BlockNumber(LeadingNumber(f2));
        piece.has_block = true;
        if (!known) piece.head.push_back({RecordKind::kBlock, {}, piece.block, line, begin});
        break;
      case RecordKind::kSample:
        // A sample code has at most 2 characters, so a longer field 2 never matches.
        if (f2.size() > 2) break;
        if (!known) {
          piece.head.push_back({RecordKind::kSample, f2, {}, line, begin});
        } else if (piece.block) {
          piece.entries.push_back(MakeEntry(piece.collection, *piece.block, f2, line, begin));
        }
        break;
      case RecordKind::kOther:
        break;
    }
    known = piece.has_collection && piece.has_block;
    ++line;
    if (end == limit) {
      piece.last_unterminated = true;
      break;
    }
    const std::size_t length = LineEndLength(piece_text, end);
    if (length != 2) piece.crlf_throughout = false;
    begin = end + length;
  }
  piece.lines = line;
}

void Merger::BuildIndex(std::size_t scan_piece) {
  const std::size_t size = text_.size();
  // The pieces start at line starts: a nominal boundary moves on to just
  // past the next line end (both bytes of a CR LF).
  std::vector<std::size_t> starts = {0};
  const std::size_t wanted = std::min<std::size_t>(kMaxScanPieces, size / scan_piece + 1);
  for (std::size_t k = 1; k < wanted; ++k) {
    std::size_t at = NextLineEnd(text_, std::max(starts.back(), size / wanted * k));
    if (at >= size) break;
    at += LineEndLength(text_, at);
    if (at >= size) break;
    if (at > starts.back()) starts.push_back(at);
  }
  std::vector<Piece> pieces(starts.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    pieces[k].from = starts[k];
    pieces[k].limit = k + 1 < starts.size() ? starts[k + 1] : size;
  }

  // The pieces go round the threads; this one takes its share too.
  const std::size_t threads = std::min<std::size_t>(
      pieces.size(), std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)));
  auto scan_share = [&](std::size_t first) {
    for (std::size_t k = first; k < pieces.size(); k += threads) {
      try {
        ScanPiece(pieces[k]);
      } catch (const std::bad_alloc&) {
        pieces[k].out_of_memory = true;
      }
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads);
  std::size_t share = 1;
  try {
    for (; share < threads; ++share) helpers.emplace_back(scan_share, share);
  } catch (const std::exception&) {
    // No more threads to be had: the shares not handed out are scanned here.
  }
  scan_share(0);
  for (std::size_t k = share; k < threads; ++k) scan_share(k);
  for (std::thread& helper : helpers) helper.join();
  for (const Piece& piece : pieces) {
    if (piece.out_of_memory) throw std::bad_alloc();
  }

  // Put together in file order, resolving each piece's head with what the
  // lines before it say.
  std::size_t total = 0;
  for (const Piece& piece : pieces) total += piece.head.size() + piece.entries.size();
  samples_.reserve(total);
  bool in_collection = false;
  std::string_view collection;
  std::optional<std::int32_t> block;  // empty: no block line yet, or one that fits no key
  std::size_t line_base = 0;
  for (const Piece& piece : pieces) {
    for (const Piece::HeadLine& h : piece.head) {
      switch (h.kind) {
        case RecordKind::kCollection:
          collection = h.code;
          in_collection = true;
          break;
        case RecordKind::kBlock:
          block = h.block;
          break;
        default:
          if (in_collection && block) {
            samples_.push_back(MakeEntry(collection, *block, h.code, line_base + h.line, h.begin));
          }
          break;
      }
    }
    for (const IndexEntry& e : piece.entries) {
      IndexEntry entry = e;
      entry.low = (e.low & ~std::uint64_t{0xffffffff}) |
                  static_cast<std::uint32_t>(line_base + (e.low & 0xffffffff));
      samples_.push_back(entry);
    }
    if (piece.has_collection) {
      in_collection = true;
      collection = piece.collection;
    }
    if (piece.has_block) block = piece.block;
    line_base += piece.lines;
    crlf_throughout_ = crlf_throughout_ && piece.crlf_throughout;
    last_unterminated_ = piece.last_unterminated;
  }
  line_count_ = line_base;
  // The entries were made in line order, and a data file keeps its samples
  // in order often enough that a check saves the sort.
  auto less = [](const IndexEntry& a, const IndexEntry& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  };
  if (!std::is_sorted(samples_.begin(), samples_.end(), less)) {
    std::sort(samples_.begin(), samples_.end(), less);
  }
}

std::uint64_t Merger::PackCode(std::string_view code) {
  std::uint64_t packed = code.size();
  for (std::size_t i = 0; i < 2; ++i) {
    packed = packed << 8 | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
  }
  return packed;
}

Merger::IndexEntry Merger::MakeEntry(std::string_view collection, std::int32_t block,
                                     std::string_view sample, std::size_t line, std::size_t begin) {
  // The block number biased so that whole-number order is its order.
  const std::uint64_t biased = static_cast<std::uint32_t>(block) ^ 0x80000000u;
  return IndexEntry{PackCode(collection) << 32 | biased,
                    PackCode(sample) << 32 | static_cast<std::uint32_t>(line), begin};
}

Status Merger::RunPass(const PassRequest& request, MergeActionRef action, int* merged) {
  *merged = 0;
  if (!request.key.block) return Status::Ok();
  const std::uint64_t high = PackCode(Cut(request.key.collection, 2)) << 32 |
                             (static_cast<std::uint32_t>(*request.key.block) ^ 0x80000000u);
  const std::uint64_t sample = PackCode(Cut(request.key.sample, 2));
  auto first = std::lower_bound(samples_.begin(), samples_.end(), IndexEntry{high, sample << 32, 0},
                                [](const IndexEntry& a, const IndexEntry& b) {
                                  return a.high != b.high ? a.high < b.high : a.low < b.low;
                                });
  const std::size_t last_field = std::max<std::size_t>(
      6, request.placeholder_field >= 9 ? LineFields::kMax : request.placeholder_field);
  for (auto it = first; it != samples_.end() && it->high == high && it->low >> 32 == sample; ++it) {
    const std::size_t index = static_cast<std::uint32_t>(it->low);
    std::string_view line;
    if (it->edit) {
      line = edits_[it->edit - 1].sample_line;
    } else {
      line = text_.substr(it->begin, NextLineEnd(text_, it->begin) - it->begin);
    }
    // One scan of the line gives the placeholder and the layouts.
    const LineFields fields = ScanLineFields(line, last_field);
    MergeTarget target;
    target.line = line;
    target.line_number = index + 1;
    target.fields = &fields;
    target.placeholder =
        IsPlaceholder(Cut(fields.text(line, request.placeholder_field), kCompareLength));
    if (request.rule == TargetRule::kA) {
      if (!target.placeholder) continue;
      std::optional<Field6Layout> layout = FindField6Layout(line, fields);
      if (!layout) {
        notices_.push_back("PELOTRAN: aviso: linha " + std::to_string(index + 1) + " de " +
                           display_name_ + " fora do formato do campo 6; nada arquivado de " +
                           request.source);
        continue;
      }
      target.field6 = *layout;
    }
    MergeResult& result = result_;
    result.sample_line.clear();
    result.measurement_lines.clear();
    PELOTRAN_RETURN_IF_ERROR(action(target, &result));
    if (it->edit == 0) {
      Edit edit;
      edit.begin = it->begin;
      const std::size_t end = it->begin + line.size();
      edit.next = end + LineEndLength(text_, end);
      edits_.push_back(std::move(edit));
      it->edit = static_cast<std::uint32_t>(edits_.size());
    }
    Edit& edit = edits_[it->edit - 1];
    edit.sample_line = std::move(result.sample_line);
    if (!result.measurement_lines.empty()) {
      Group group;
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
      edit.newest_group = static_cast<std::uint32_t>(groups_.size());
      groups_.push_back(std::move(group));
    }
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
    from = end + LineEndLength(text_, end);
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
  std::size_t next = 0;  // start of the first line not yet written
  for (const auto& [begin, edit] : edited) {
    AddUnchanged(next, begin, add);
    add(edit->sample_line);
    add(kLineEnd);
    for (std::uint32_t g = edit->newest_group; g != kNoGroup; g = groups_[g].older) {
      add(groups_[g].text);
    }
    next = edit->next;
  }
  AddUnchanged(next, text_.size(), add);
  add(trailer_);
  flush();
  return status;
}

}  // namespace pelotran
