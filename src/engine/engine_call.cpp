/*
 * Implements the shared part of a BTRCALL. Run splits the operation code into a lock bias and a
 * base operation, and serves the calls that need no open file. For every other call it checks, in
 * order, that the caller has this file open, that no other program holds the file and that changes
 * are allowed, then dispatches to the subclass's virtual work. The helpers convert little-endian
 * 32-bit numbers and fill the caller's data and key buffers, reporting shortage through
 * dataLength_.
 */
#include "engine/engine_call.h"

#include <algorithm>
#include <cstring>

#include "engine/record_engine.h"
#include "engine/record_file_layout.h"

namespace zt {

std::uint32_t GetLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutLe32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string EngineCall::NameFromKey() const {
  std::size_t n = 0;
  while (n < keyLength_ && key_[n] != 0) ++n;
  std::string name(reinterpret_cast<const char*>(key_), n);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::int16_t EngineCall::ReturnData(std::string_view bytes) {
  // dataLength_ is the room on entry and the bytes written on return: with room for 10 and 14
  // bytes given, 10 are copied and kDataBufferTooShort is returned.
  const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(dataLength_, bytes.size()));
  if (n > 0) std::memcpy(data_, bytes.data(), n);
  dataLength_ = n;
  return n < bytes.size() ? btr::kDataBufferTooShort : btr::kOk;
}

std::int16_t EngineCall::ReturnPosition(std::uint32_t position) {
  if (dataLength_ < 4) return btr::kDataBufferTooShort;
  PutLe32(data_, position);
  dataLength_ = 4;
  return btr::kOk;
}

void EngineCall::ReturnKey(const RecordFileLayout& layout, std::size_t key,
                           std::string_view record) {
  const std::string raw = recengine::RawKey(layout, key, record);
  std::memcpy(key_, raw.data(), raw.size());
}

std::int16_t EngineCall::Run(std::int16_t operation) {
  if (operation < 0 || operation >= 500) return btr::kInvalidOperation;
  if (data_ == nullptr || key_ == nullptr) return btr::kInvalidOperation;
  // For example, 205 gives bias 200 and base 5. Bias 0 means no lock, 100 or 200 a single-record
  // lock, and 300 or 400 a multiple lock. lock_ is set before any dispatch, so the work methods
  // see it.
  const int bias = operation / 100 * 100;
  const std::int16_t base = static_cast<std::int16_t>(operation % 100);
  lock_ = bias == 0 ? LockKind::None : bias <= 200 ? LockKind::Single : LockKind::Multiple;
  switch (base) {
    case btr::kOpen:
      return Open();
    case btr::kCreate:
      return Create();
    case btr::kBeginTransaction:
      return BeginTransaction();
    case btr::kEndTransaction:
      return EndTransaction(false);
    case btr::kAbortTransaction:
      return EndTransaction(true);
    case btr::kReset:
      return Reset();
    default:
      break;
  }
  if (!FindOpen()) return btr::kFileNotOpen;
  if (base == btr::kClose) return Close();
  if (base == btr::kStat) return Stat();
  const bool writes = base == btr::kInsert || base == btr::kUpdate || base == btr::kDelete;
  // While another program holds the file, writes and locked reads are refused. Unlock is let
  // through even with a bias so locks can still be released, and reads without a lock go on.
  if ((writes || (lock_ != LockKind::None && base != btr::kUnlock)) && HeldByOther())
    return btr::kFileInUse;
  if (writes && ReadOnly()) return btr::kAccessDenied;
  switch (base) {
    case btr::kInsert:
      return Insert();
    case btr::kUpdate:
      return Update();
    case btr::kDelete:
      return Delete();
    case btr::kGetPosition:
      return GetPosition();
    case btr::kGetDirect:
      return GetDirect();
    case btr::kUnlock:
      Unlock();
      return btr::kOk;
    case btr::kStepFirst:
    case btr::kStepLast:
    case btr::kStepNext:
    case btr::kStepPrevious:
      return Step(base);
    default:
      break;
  }
  if (base >= btr::kGetEqual && base <= btr::kGetLast) return Get(base);
  return btr::kInvalidOperation;
}

}  // namespace zt
