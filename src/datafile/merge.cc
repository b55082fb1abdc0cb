#include "datafile/merge.h"

#include <algorithm>
#include <tuple>

#include "datafile/record.h"
#include "text/fields.h"
#include "text/numbers.h"
#include "text/substring.h"

namespace pelotran {

Merger::Merger(std::string contents, std::string display_name)
    : contents_(std::move(contents)), display_name_(std::move(display_name)) {
  text_ = SplitDataFile(contents_);
  bool in_collection = false;
  std::optional<std::int32_t> block;  // empty: no block line yet, or one that fits no key
  std::string collection;
  for (std::size_t i = 0; i < text_.lines.size(); ++i) {
    std::string_view line = text_.lines[i];
    RecordKind kind = ClassifyRecord(Cut(ExtractField(1, line), kCompareLength));
    if (kind == RecordKind::kOther) continue;
    std::string_view f2 = Cut(ExtractField(2, line), kCompareLength);
    switch (kind) {
      case RecordKind::kCollection:
        collection = std::string(Cut(f2, 2));
        in_collection = true;
        break;
      case RecordKind::kBlock:
        block = BlockNumber(LeadingNumber(f2));
        break;
      case RecordKind::kSample:
        // A sample code has at most 2 characters, so a longer field 2 never matches.
        if (in_collection && block && f2.size() <= 2) {
          samples_.push_back({PackCodes(collection, f2), *block, static_cast<std::uint32_t>(i)});
        }
        break;
      case RecordKind::kOther:
        break;
    }
  }
  // The entries were made in line order, which a stable sort keeps among
  // the lines of one key.
  std::stable_sort(samples_.begin(), samples_.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return a.codes != b.codes ? a.codes < b.codes : a.block < b.block;
  });
}

std::uint64_t Merger::PackCodes(std::string_view collection, std::string_view sample) {
  std::uint64_t packed = 0;
  for (std::string_view code : {collection, sample}) {
    packed = packed << 8 | code.size();
    for (std::size_t i = 0; i < 2; ++i) {
      packed = packed << 8 | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
    }
  }
  return packed;
}

Status Merger::RunPass(const PassRequest& request, const MergeAction& action, int* merged) {
  *merged = 0;
  if (!request.key.block) return Status::Ok();
  const IndexEntry wanted{PackCodes(Cut(request.key.collection, 2), Cut(request.key.sample, 2)),
                          *request.key.block, 0};
  auto first = std::lower_bound(samples_.begin(), samples_.end(), wanted,
                                [](const IndexEntry& a, const IndexEntry& b) {
                                  return std::tie(a.codes, a.block) < std::tie(b.codes, b.block);
                                });
  for (auto it = first;
       it != samples_.end() && it->codes == wanted.codes && it->block == wanted.block; ++it) {
    const std::uint32_t index = it->line;
    std::string_view line =
        it->edit ? std::string_view(edits_[it->edit - 1].sample_line) : text_.lines[index];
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
      edits_.push_back(Edit{index, {}, {}});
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

Status Merger::WriteTo(OutputStream& out) const {
  std::vector<const Edit*> edited;
  edited.reserve(edits_.size());
  for (const Edit& edit : edits_) edited.push_back(&edit);
  std::sort(edited.begin(), edited.end(),
            [](const Edit* a, const Edit* b) { return a->line < b->line; });

  std::string chunk;
  constexpr std::size_t kChunk = 1 << 20;
  chunk.reserve(kChunk + 4096);
  auto flush_if_full = [&]() -> Status {
    if (chunk.size() < kChunk) return Status::Ok();
    Status s = out.Write(chunk);
    chunk.clear();
    return s;
  };
  auto add = [&](std::string_view line) -> Status {
    chunk.append(line);
    chunk.append(kLineEnd);
    return flush_if_full();
  };
  // Lines [first, last) unchanged. When every line of the file ended with
  // CR LF they stand in the buffer exactly as they are to be written.
  auto add_unchanged = [&](std::uint32_t first, std::uint32_t last) -> Status {
    if (first >= last) return Status::Ok();
    if (!text_.crlf_throughout) {
      for (std::uint32_t i = first; i < last; ++i) PELOTRAN_RETURN_IF_ERROR(add(text_.lines[i]));
      return Status::Ok();
    }
    const bool add_line_end = last == text_.lines.size() && text_.last_unterminated;
    const std::string_view tail = text_.lines[last - 1];
    const char* begin = text_.lines[first].data();
    const char* end = tail.data() + tail.size() + (add_line_end ? 0 : kLineEnd.size());
    const std::string_view bytes(begin, static_cast<std::size_t>(end - begin));
    if (bytes.size() >= kChunk) {
      // A long run goes out straight from the buffer, without a copy.
      if (!chunk.empty()) PELOTRAN_RETURN_IF_ERROR(out.Write(chunk));
      chunk.clear();
      PELOTRAN_RETURN_IF_ERROR(out.Write(bytes));
    } else {
      chunk.append(bytes);
    }
    if (add_line_end) chunk.append(kLineEnd);
    return flush_if_full();
  };
  std::uint32_t next = 0;  // first line not yet written
  for (const Edit* edit : edited) {
    PELOTRAN_RETURN_IF_ERROR(add_unchanged(next, edit->line));
    PELOTRAN_RETURN_IF_ERROR(add(edit->sample_line));
    chunk.append(edit->below);
    PELOTRAN_RETURN_IF_ERROR(flush_if_full());
    next = edit->line + 1;
  }
  PELOTRAN_RETURN_IF_ERROR(add_unchanged(next, static_cast<std::uint32_t>(text_.lines.size())));
  chunk.append(text_.trailer);
  return out.Write(chunk);
}

}  // namespace pelotran
