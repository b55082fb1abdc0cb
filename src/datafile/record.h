#pragma once

#include <cstddef>
#include <string_view>

#include "text/substring.h"

namespace pelotran {

/// How many characters of a data-file field take part in a comparison.
inline constexpr std::size_t kCompareLength = 20;

enum class RecordKind { kOther, kCollection, kBlock, kSample };

/// The kind of record whose code is the three characters at `p`. Only the
/// all-lower-case and all-upper-case forms count: "col" (collection), "blo",
/// "bpb", "cil", "bpc" (the four kinds of block), "amo" (sample), and the
/// same in upper case.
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

/// Kind of a data-file line from its field 1 (already cut for comparison).
inline RecordKind ClassifyRecord(std::string_view field1) {
  return field1.size() == 3 ? CodeKind(field1.data()) : RecordKind::kOther;
}

/// True for the placeholder "xxx" or "XXX" of a field that waits for a
/// measurement.
inline bool IsPlaceholder(std::string_view field) { return field == "xxx" || field == "XXX"; }

namespace record_internal {

inline bool IsSeparator(char c) { return c == ' ' || c == ','; }

// True for the first letters of the record codes (a, b, c in either case):
// most measurement lines are told apart by this alone.
inline bool MayStartCode(char c) {
  const unsigned lower = static_cast<unsigned char>(c) | 0x20u;
  return lower - 'a' <= 'c' - 'a';
}

// ReadRecordHead by the general field scan.
RecordKind ReadRecordHeadByScan(std::string_view line, std::string_view* field2);

}  // namespace record_internal

/// The kind of a data-file line from its field 1 and, for a record, its
/// field 2 into `*field2`, both cut for comparison: the same as
/// ClassifyRecord of field 1 as ExtractField gives it. The merge engine asks
/// this of every line of the data file, so the shapes nearly every line has
/// are read without the general scan: the measurement lines, which start
/// with a quoted field ("LAV" ...), and the records, which start with their
/// code and a blank (amo 3A ...). Most lines are told from their first few
/// characters; anything unusual (a leading blank, a double quote within the
/// first two fields) goes to the general scan.
inline RecordKind ReadRecordHead(std::string_view line, std::string_view* field2) {
  using record_internal::IsSeparator;
  using record_internal::ReadRecordHeadByScan;
  const std::size_t n = line.size();
  if (n < 3) return RecordKind::kOther;  // field 1 is shorter than any code
  const char first = line[0];
  if (first == '"') {
    // Field 1 starts right after the quote unless a blank or another quote
    // follows it, and then it is a code only if its first three are.
    if (n < 4) return RecordKind::kOther;
    if (line[1] != '"' && line[1] != ' ' && !record_internal::MayStartCode(line[1])) {
      return RecordKind::kOther;
    }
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

}  // namespace pelotran
