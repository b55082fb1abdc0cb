#include "datafile/merge.h"

#include <cstring>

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
          samples_[IndexKey(collection, *block, f2)].push_back(static_cast<std::uint32_t>(i));
        }
        break;
      case RecordKind::kOther:
        break;
    }
  }
}

std::string Merger::IndexKey(std::string_view collection, std::int32_t block,
                             std::string_view sample) {
  std::string key;
  key.reserve(2 + collection.size() + sizeof block + sample.size());
  key.push_back(static_cast<char>(collection.size()));
  key.append(collection);
  char bytes[sizeof block];
  std::memcpy(bytes, &block, sizeof block);
  key.append(bytes, sizeof bytes);
  key.append(sample);
  return key;
}

std::string_view Merger::CurrentLine(std::uint32_t index) const {
  auto it = edits_.find(index);
  if (it != edits_.end() && it->second.replaced) return it->second.line;
  return text_.lines[index];
}

Status Merger::RunPass(const PassRequest& request, const MergeAction& action, int* merged) {
  *merged = 0;
  if (!request.key.block) return Status::Ok();
  auto found = samples_.find(
      IndexKey(Cut(request.key.collection, 2), *request.key.block, Cut(request.key.sample, 2)));
  if (found == samples_.end()) return Status::Ok();
  for (std::uint32_t index : found->second) {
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
  // Unchanged runs of lines are contiguous in the buffer when they ended in
  // CR LF; writing line by line keeps the code simple and the output exact.
  std::string chunk;
  chunk.reserve(1 << 20);
  auto flush = [&]() -> Status {
    Status s = out.Write(chunk);
    chunk.clear();
    return s;
  };
  auto add = [&](std::string_view line) -> Status {
    chunk.append(line);
    chunk.append(kLineEnd);
    if (chunk.size() >= (1 << 20)) return flush();
    return Status::Ok();
  };
  for (std::uint32_t i = 0; i < text_.lines.size(); ++i) {
    auto it = edits_.find(i);
    if (it == edits_.end()) {
      PELOTRAN_RETURN_IF_ERROR(add(text_.lines[i]));
      continue;
    }
    PELOTRAN_RETURN_IF_ERROR(add(it->second.replaced ? it->second.line : text_.lines[i]));
    for (const std::string& below : it->second.below) PELOTRAN_RETURN_IF_ERROR(add(below));
  }
  chunk.append(text_.trailer);
  return flush();
}

}  // namespace pelotran
