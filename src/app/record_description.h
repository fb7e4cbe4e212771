#pragma once
// The description of a record file that the record file tool reads: the record length, the
// named fields of a record and the keys over them. A text file of lines:
//
//   # a comment
//   record 200
//   field CODE 1 8              name, position (1-based), length: text in code page 850
//   field BALANCE 59 4 binary   a number kept as a little-endian unsigned binary value
//   key CODE                    key 0: unique
//   key NAME nocase duplicates  key 1: case and accents ignored, duplicates allowed
//   key CITY+CODE               key 2: two segments
//
// Keys are numbered from 0 in the order given; a binary field is a binary segment; nocase
// sorts the key's text segments as their upper-case letters without accents.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/record_engine.h"

namespace zt {

struct RecordField {
  std::string name;
  std::uint16_t position = 1;  // 1-based
  std::uint16_t length = 1;
  bool binary = false;
};

struct RecordDescription {
  RecordFileLayout layout;
  std::vector<RecordField> fields;

  const RecordField* Field(std::string_view name) const;
};

// Reads a description; false with a message naming the line otherwise.
bool ParseRecordDescription(std::string_view text, RecordDescription& description,
                            std::string& error);

// The collating table of nocase keys: each code page 850 byte's upper-case letter without
// its accent.
std::array<std::uint8_t, 256> NoCaseCollating();

}  // namespace zt
