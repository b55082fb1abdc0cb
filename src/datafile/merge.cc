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
  std::sort(samples_.begin(), samples_.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return std::tie(a.codes, a.block, a.line) < std::tie(b.codes, b.block, b.line);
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

std::string_view Merger::CurrentLine(std::uint32_t index) const {
  auto it = edits_.find(index);
  if (it != edits_.end() && it->second.replaced) return it->second.line;
  return text_.lines[index];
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
    std::string_view line = CurrentLine(index);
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
    Edit& edit = edits_[index];
    edit.replaced = true;
    edit.line = std::move(result.sample_line);
    edit.below.insert(edit.below.begin(), std::make_move_iterator(result.measurement_lines.begin()),
                      std::make_move_iterator(result.measurement_lines.end()));
    ++*merged;
  }
  return Status::Ok();
}

Status Merger::WriteTo(OutputStream& out) const {
  std::vector<std::uint32_t> edited;
  edited.reserve(edits_.size());
  for (const auto& [index, edit] : edits_) edited.push_back(index);
  std::sort(edited.begin(), edited.end());

  std::string chunk;
  constexpr std::size_t kChunk = 1 << 20;
  chunk.reserve(kChunk + 4096);
  auto add = [&](std::string_view line) -> Status {
    chunk.append(line);
    chunk.append(kLineEnd);
    if (chunk.size() < kChunk) return Status::Ok();
    Status s = out.Write(chunk);
    chunk.clear();
    return s;
  };
  auto next_edit = edited.begin();
  for (std::uint32_t i = 0; i < text_.lines.size(); ++i) {
    if (next_edit == edited.end() || *next_edit != i) {
      PELOTRAN_RETURN_IF_ERROR(add(text_.lines[i]));
      continue;
    }
    ++next_edit;
    const Edit& edit = edits_.at(i);
    PELOTRAN_RETURN_IF_ERROR(add(edit.replaced ? std::string_view(edit.line) : text_.lines[i]));
    for (const std::string& below : edit.below) PELOTRAN_RETURN_IF_ERROR(add(below));
  }
  chunk.append(text_.trailer);
  return out.Write(chunk);
}

}  // namespace pelotran
