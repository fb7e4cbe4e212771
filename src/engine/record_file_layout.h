#pragma once
// Key building and the Stat / Create buffer layout, shared by the record managers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/record_engine.h"

namespace zt::recengine {

// The raw key of `key` taken from a record, and its comparable form.
std::string RawKey(const RecordFileLayout& layout, std::size_t key, std::string_view record);
std::string SortKey(const RecordFileLayout& layout, std::size_t key, std::string_view raw);
// SortKey(RawKey(record)) built in out, reusing its room (the calls that walk a file make
// it once a record).
void RecordSortKey(const RecordFileLayout& layout, std::size_t key, std::string_view record,
                   std::string& out);
std::size_t KeyLength(const RecordFileLayout& layout, std::size_t key);
bool AllowsDuplicates(const RecordFileLayout& layout, std::size_t key);
// Status 0 when the layout can be used.
std::int16_t CheckLayout(const RecordFileLayout& layout);
// Stat reply / Create buffer layout.
std::string StatBytes(const RecordFileLayout& layout, std::uint32_t recordCount);
std::int16_t ParseLayout(const std::uint8_t* buffer, std::uint32_t length,
                         RecordFileLayout& layout);

}  // namespace zt::recengine
