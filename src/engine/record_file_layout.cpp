/*
 * Builds key bytes from records and converts a record file's layout to and from a little-endian
 * byte buffer. RawKey copies each segment of a key out of a record. SortKey and RecordSortKey pad
 * that key to its full length and pass it through MakeComparable, so that keys can be ordered byte
 * by byte. StatBytes writes a header, one spec per segment and, when any segment uses alternate
 * collating, a named 256-byte table. ParseLayout reads that same shape back and returns
 * CheckLayout's verdict on the result.
 */
#include "engine/record_file_layout.h"

#include <algorithm>

namespace zt::recengine {

namespace {

// Header of 16 bytes: record length at 0, page size at 2, key count at 4, and the record count's
// low and high words at 6 and 8. Each 16-byte segment spec uses only its first 6 bytes: position,
// length, flags.
constexpr std::size_t kSpecOffset = 16;
constexpr std::size_t kSpecSize = 16;
// The collating head is one signature byte followed by an 8-byte name padded with blanks; the
// 256-byte table comes right after it.
constexpr std::size_t kCollatingHead = 9;
constexpr std::uint8_t kCollatingSignature = 0xAC;

std::uint16_t Get16(const std::uint8_t* p) {
  // Little-endian: the bytes 0x34, 0x12 give 0x1234.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Only the low 16 bits of value are stored. out must already be long enough to hold at + 2 bytes.
void Put16(std::string& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

bool UsesCollating(const RecordFileLayout& layout) {
  for (const auto& key : layout.keys)
    for (const auto& seg : key)
      if (seg.flags & btr::kSegAlternateCollating) return true;
  return false;
}

}  // namespace

// key must be a valid index into layout.keys, which is indexed unchecked.
std::size_t KeyLength(const RecordFileLayout& layout, std::size_t key) {
  std::size_t total = 0;
  for (const auto& seg : layout.keys[key]) total += seg.length;
  return total;
}

bool AllowsDuplicates(const RecordFileLayout& layout, std::size_t key) {
  return !layout.keys[key].empty() && (layout.keys[key][0].flags & btr::kSegDuplicates);
}

std::string RawKey(const RecordFileLayout& layout, std::size_t key, std::string_view record) {
  std::string raw;
  for (const auto& seg : layout.keys[key]) {
    // Positions are 1-based. A segment that starts past the record's end stays all zero bytes. One
    // that runs past the end is cut and zero-filled: position 5, length 4 on a 6-byte record gives
    // record bytes 5 and 6 and then two zeros.
    const std::size_t from = seg.position - 1u;
    std::string part(seg.length, '\0');
    if (from < record.size())
      part.replace(0, std::min<std::size_t>(seg.length, record.size() - from),
                   record.substr(from, seg.length));
    raw += part;
  }
  return raw;
}

namespace {

// Turns the raw key in sort, in place, into its comparable form.
void MakeComparable(const RecordFileLayout& layout, std::size_t key, std::string& sort) {
  std::size_t at = 0;
  for (const auto& seg : layout.keys[key]) {
    // sort must hold at least KeyLength bytes; SortKey resizes it to that length before calling
    // here.
    auto begin = sort.begin() + static_cast<std::ptrdiff_t>(at);
    auto end = begin + seg.length;
    // Binary segments are little-endian unsigned numbers: most significant byte first.
    if (seg.flags & btr::kSegBinary) std::reverse(begin, end);
    // Each byte is replaced by its entry in the one collating table of the layout. When both flags
    // are set, this happens after the reversal.
    if (seg.flags & btr::kSegAlternateCollating)
      for (auto it = begin; it != end; ++it)
        *it = static_cast<char>(layout.collating[static_cast<std::uint8_t>(*it)]);
    at += seg.length;
  }
}

}  // namespace

std::string SortKey(const RecordFileLayout& layout, std::size_t key, std::string_view raw) {
  std::string sort(raw);
  // A shorter raw key is padded with zero bytes and a longer one is cut, so the result always has
  // the key's length.
  sort.resize(KeyLength(layout, key), '\0');
  MakeComparable(layout, key, sort);
  return sort;
}

void RecordSortKey(const RecordFileLayout& layout, std::size_t key, std::string_view record,
                   std::string& out) {
  out.clear();
  for (const auto& seg : layout.keys[key]) {
    const std::size_t from = seg.position - 1u;
    const std::size_t have =
        from < record.size() ? std::min<std::size_t>(seg.length, record.size() - from) : 0;
    // When nothing of the segment is in the record, the pointer stays at record.data() and no
    // pointer beyond the record is formed. The zeros appended next make up the full segment
    // length.
    out.append(record.data() + from * (have > 0), have);
    out.append(seg.length - have, '\0');
  }
  MakeComparable(layout, key, out);
}

std::int16_t CheckLayout(const RecordFileLayout& layout) {
  // The record length must lie in 1..kMaxRecordLength.
  if (layout.recordLength < 1 || layout.recordLength > btr::kMaxRecordLength)
    return btr::kInvalidRecordLength;
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    if (layout.keys[k].empty()) return btr::kInvalidKeyLength;
    for (const auto& seg : layout.keys[k]) {
      // A segment must lie inside the record: with record length 10, position 8 length 3 ends at
      // 10 and passes, while length 4 ends at 11 and fails.
      if (seg.position < 1 || seg.length < 1 ||
          seg.position - 1u + seg.length > layout.recordLength)
        return btr::kInvalidKeyLength;
    }
    // The total key length must stay strictly below kKeyBufferSize.
    if (KeyLength(layout, k) >= btr::kKeyBufferSize) return btr::kInvalidKeyLength;
  }
  return btr::kOk;
}

std::string StatBytes(const RecordFileLayout& layout, std::uint32_t recordCount) {
  std::size_t segments = 0;
  for (const auto& key : layout.keys) segments += key.size();
  // 16 header bytes plus 16 per segment: two keys with 1 and 2 segments give 16 + 48 = 64 bytes.
  std::string out(kSpecOffset + kSpecSize * segments, '\0');
  Put16(out, 0, layout.recordLength);
  Put16(out, 2, layout.pageSize);
  Put16(out, 4, static_cast<std::uint32_t>(layout.keys.size()));
  // The 32-bit count is split into two words, the low word first.
  Put16(out, 6, recordCount & 0xFFFF);
  Put16(out, 8, recordCount >> 16);
  std::size_t at = kSpecOffset;
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    for (std::size_t s = 0; s < layout.keys[k].size(); ++s) {
      const KeySegment& seg = layout.keys[k][s];
      // The another-follows flag is recomputed from the segment's place in its key, whatever the
      // stored flags say. It is set on every segment but the last one of each key.
      std::uint16_t flags = seg.flags & ~btr::kSegAnotherFollows;
      if (s + 1 < layout.keys[k].size()) flags |= btr::kSegAnotherFollows;
      Put16(out, at, seg.position);
      Put16(out, at + 2, seg.length);
      Put16(out, at + 4, flags);
      at += kSpecSize;
    }
  }
  // The collating section is appended only when some segment uses it. It is written once for the
  // whole layout.
  if (UsesCollating(layout)) {
    std::string head(kCollatingHead, ' ');
    head[0] = static_cast<char>(kCollatingSignature);
    // A name longer than 8 characters is cut; a shorter one keeps the trailing blanks.
    head.replace(1, std::min<std::size_t>(8, layout.collatingName.size()),
                 layout.collatingName.substr(0, 8));
    out += head;
    out.append(layout.collating.begin(), layout.collating.end());
  }
  return out;
}

std::int16_t ParseLayout(const std::uint8_t* buffer, std::uint32_t length,
                         RecordFileLayout& layout) {
  // A buffer shorter than the header is rejected before anything is read.
  if (length < kSpecOffset) return btr::kInvalidRecordLength;
  // The layout is cleared first so that no earlier keys carry over. On an error return it holds
  // what had been read up to that point.
  layout = RecordFileLayout{};
  layout.recordLength = Get16(buffer);
  layout.pageSize = Get16(buffer + 2);
  const std::uint16_t keyCount = Get16(buffer + 4);
  std::size_t at = kSpecOffset;
  bool collating = false;
  for (std::uint16_t k = 0; k < keyCount; ++k) {
    std::vector<KeySegment> segments;
    // Specs are read until one lacks the another-follows flag, so every key gets at least one
    // segment.
    for (;;) {
      if (at + kSpecSize > length) return btr::kInvalidKeyLength;
      KeySegment seg;
      seg.position = Get16(buffer + at);
      seg.length = Get16(buffer + at + 2);
      seg.flags = Get16(buffer + at + 4);
      at += kSpecSize;
      const bool more = seg.flags & btr::kSegAnotherFollows;
      // The flag is kept only in the buffer form; StatBytes sets it again.
      seg.flags &= ~btr::kSegAnotherFollows;
      collating = collating || (seg.flags & btr::kSegAlternateCollating);
      segments.push_back(seg);
      if (!more) break;
    }
    layout.keys.push_back(std::move(segments));
  }
  if (collating) {
    // The name is the 8 bytes after the head's first byte. The table starts right after the 9-byte
    // head.
    if (at + kCollatingHead + 256 > length) return btr::kInvalidKeyLength;
    layout.collatingName.assign(reinterpret_cast<const char*>(buffer + at + 1), 8);
    std::copy_n(buffer + at + kCollatingHead, 256, layout.collating.begin());
  }
  // The record count words are not read. The status returned is CheckLayout's.
  return CheckLayout(layout);
}

}  // namespace zt::recengine
