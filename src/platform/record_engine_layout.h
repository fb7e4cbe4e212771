#pragma once
// Key building and the Stat / Create buffer layout of the in-memory record manager. Only
// record_engine*.cpp include this.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/record_engine_state.h"

namespace zt::recengine {

// The raw key of `key` taken from a record, and its comparable form.
std::string RawKey(const RecordFileLayout& layout, std::size_t key, std::string_view record);
std::string SortKey(const RecordFileLayout& layout, std::size_t key, std::string_view raw);
std::size_t KeyLength(const RecordFileLayout& layout, std::size_t key);
bool AllowsDuplicates(const RecordFileLayout& layout, std::size_t key);
// Status 0 when the layout can be used.
std::int16_t CheckLayout(const RecordFileLayout& layout);
// Stat reply / Create buffer layout.
std::string StatBytes(const FileData& data);
std::int16_t ParseLayout(const std::uint8_t* buffer, std::uint32_t length,
                         RecordFileLayout& layout);

}  // namespace zt::recengine
