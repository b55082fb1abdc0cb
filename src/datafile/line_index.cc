#include "datafile/line_index.h"

#include <algorithm>
#include <new>
#include <optional>
#include <thread>

#include "datafile/record.h"
#include "text/fields.h"
#include "text/line_ends.h"
#include "text/numbers.h"
#include "text/substring.h"

namespace pelotran {

namespace {

// The block number biased so that whole-number order is its order.
std::uint64_t BiasedBlock(std::int32_t block) {
  return static_cast<std::uint32_t>(block) ^ 0x80000000u;
}

std::uint64_t PackCode(std::string_view code) {
  std::uint64_t packed = code.size();
  for (std::size_t i = 0; i < 2; ++i) {
    packed = packed << 8 | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
  }
  return packed;
}

LineIndex::Entry MakeEntry(std::string_view collection, std::int32_t block, std::string_view sample,
                           std::size_t line, std::size_t begin) {
  return LineIndex::Entry{PackCode(collection) << 32 | BiasedBlock(block),
                          PackCode(sample) << 32 | static_cast<std::uint32_t>(line), begin};
}

bool EntryLess(const LineIndex::Entry& a, const LineIndex::Entry& b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

// What the lines of one piece of the text say. The pieces are scanned each
// on its own, and a piece cannot know the collection and block its first
// sample lines belong to: what it reads before it has met both a collection
// line and a block line is kept in `head`, in order, and is resolved when
// the pieces are put together. The sample lines after that go straight into
// `entries`.
struct Piece {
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
  std::vector<LineIndex::Entry> entries;  ///< line numbers counted from the piece's first line
  std::size_t lines = 0;
  bool crlf_throughout = true;
  bool last_unterminated = false;
  bool has_records = false;     ///< the piece holds a collection, block or sample line
  bool has_collection = false;  ///< the piece holds a collection line; `collection` is its last
  std::string_view collection;
  bool has_block = false;             ///< the piece holds a block line; `block` is its last
  std::optional<std::int32_t> block;  ///< empty for a block line that fits no key
  bool out_of_memory = false;
};

void ScanPiece(std::string_view text, Piece& piece) {
  const char* const data = text.data();
  const std::size_t limit = piece.limit;
  const std::string_view piece_text(data, limit);  // up to the piece's end
  LineEndFinder line_ends(text, piece.from, limit);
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
        piece.has_records = true;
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

}  // namespace

LineIndex::LineIndex(std::string_view text, std::size_t scan_piece) : text_(text) {
  if (scan_piece == 0) scan_piece = 1;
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
        ScanPiece(text_, pieces[k]);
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
    for (const Entry& e : piece.entries) {
      Entry entry = e;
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
    has_records_ = has_records_ || piece.has_records || piece.has_collection || piece.has_block;
    last_unterminated_ = piece.last_unterminated;
  }
  line_count_ = line_base;
  // The entries were made in line order, and a data file keeps its samples
  // in order often enough that a check saves the sort.
  if (!std::is_sorted(samples_.begin(), samples_.end(), EntryLess)) {
    std::sort(samples_.begin(), samples_.end(), EntryLess);
  }
}

std::span<LineIndex::Entry> LineIndex::SampleLines(const SampleKey& key) {
  if (!key.block) return {};
  const std::uint64_t high = PackCode(Cut(key.collection, 2)) << 32 | BiasedBlock(*key.block);
  const std::uint64_t sample = PackCode(Cut(key.sample, 2));
  auto first =
      std::lower_bound(samples_.begin(), samples_.end(), Entry{high, sample << 32, 0}, EntryLess);
  auto last = first;
  while (last != samples_.end() && last->high == high && last->low >> 32 == sample) ++last;
  return {first, last};
}

std::string_view LineIndex::LineAt(std::size_t begin) const {
  return text_.substr(begin, NextLineEnd(text_, begin) - begin);
}

void LineIndex::AppendLinesUnder(const Entry& entry, std::vector<std::string_view>* lines) const {
  std::size_t end = NextLineEnd(text_, entry.begin);
  while (end < text_.size()) {
    const std::size_t begin = end + LineEndLength(text_, end);
    if (begin >= text_.size()) break;  // the sample line ends the text with its line end
    end = NextLineEnd(text_, begin);
    const std::string_view line = text_.substr(begin, end - begin);
    std::string_view f2;
    if (ReadRecordHead(line, &f2) != RecordKind::kOther) break;
    lines->push_back(line);
  }
}

}  // namespace pelotran
