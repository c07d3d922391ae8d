/*
 * Turns the fields of a recovery set into sealed packets and finds such packets again among other
 * bytes. To write, a Body collects little-endian fields, unsealed_packet sets the header before
 * them, and seal fills in the MD5 last, once everything it covers is hashed. A recovery slice's
 * data never enters the packet's vector, only its length and MD5. To read, each_packet finds and
 * checks packets, read_body decodes one into Contents, and read_packets runs them so that the main
 * packet's set id is known before the others are judged.
 */
#include "formats/par2_packets.h"

#include <algorithm>
#include <cstring>

namespace formats::par2 {

namespace {

// The counts are needed because the texts hold zero bytes: a view of the bare literal would end
// after "PAR2". Types must be exactly 16 bytes, as they are copied and compared by that size.
constexpr std::string_view kMagic("PAR2\0PKT", 8);
constexpr std::string_view kMainType("PAR 2.0\0Main\0\0\0\0", 16);
constexpr std::string_view kFileDescType("PAR 2.0\0FileDesc", 16);
constexpr std::string_view kSliceChecksumType("PAR 2.0\0IFSC\0\0\0\0", 16);
constexpr std::string_view kCreatorType("PAR 2.0\0Creator\0", 16);
constexpr std::string_view kRecoverySliceType("PAR 2.0\0RecvSlic", 16);

// A packet's body under construction.
class Body {
 public:
  void u32(std::uint32_t value) { little_endian(value, 4); }
  void u64(std::uint64_t value) { little_endian(value, 8); }
  void digest(const Md5Digest& d) {
    for (std::uint8_t b : d) bytes_.push_back(static_cast<std::byte>(b));
  }
  // Text padded with zeros to a whole number of 4-byte words.
  void padded_text(std::string_view text) {
    // The padding goes by the size of the whole body, which equals padding the text as long as the
    // fields before it fill whole words. After the 56 bytes of a file description, "a.txt" ends at
    // 61 and gets three zeros, to 64.
    for (char c : text) bytes_.push_back(static_cast<std::byte>(c));
    while (bytes_.size() % 4 != 0) bytes_.push_back(std::byte{0});
  }
  const std::vector<std::byte>& bytes() const { return bytes_; }

 private:
  void little_endian(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
      bytes_.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
  }
  std::vector<std::byte> bytes_;
};

void put_u64(std::byte* at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

std::uint64_t get_u64(const std::byte* at) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(at[i]);
  return value;
}

std::uint32_t get_u32(const std::byte* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(at[i]);
  return value;
}

Md5Digest get_digest(const std::byte* at) {
  Md5Digest d{};
  std::memcpy(d.data(), at, d.size());
  return d;
}

// Header and body, the packet's MD5 left out; TAIL_SIZE bytes follow them
// in the file (a recovery slice's data).
std::vector<std::byte> unsealed_packet(const Md5Digest& set_id, std::string_view type,
                                       const std::vector<std::byte>& body,
                                       std::uint64_t tail_size) {
  // The header is the magic at 0, length at 8, MD5 at 16, set id at 32 and type at 48, with the
  // body from 64. The MD5's place stays zero until seal fills it.
  std::vector<std::byte> bytes(kHeaderSize + body.size());
  if (!body.empty()) std::memcpy(bytes.data() + kHeaderSize, body.data(), body.size());
  std::memcpy(bytes.data(), kMagic.data(), 8);
  // Counts the tail although the returned bytes lack it: a 4-byte body with a 1000-byte tail gives
  // 1068 here and a vector of 68.
  put_u64(bytes.data() + 8, kHeaderSize + body.size() + tail_size);
  std::memcpy(bytes.data() + 32, set_id.data(), 16);
  std::memcpy(bytes.data() + 48, type.data(), 16);
  return bytes;
}

// The packet's MD5 covers the set id, the type, the body and the tail.
Md5 md5_of_head(const std::vector<std::byte>& bytes) {
  Md5 md5;
  // The set id starts at byte 32, just past the MD5 field, so writing the digest in afterwards
  // does not change what it was taken over. A tail must be added to the returned state before
  // seal.
  md5.add(std::span(bytes).subspan(32));
  return md5;
}

void seal(std::vector<std::byte>& bytes, Md5& md5) {
  const Md5Digest digest = md5.finish();
  std::memcpy(bytes.data() + 16, digest.data(), 16);
}

std::vector<std::byte> packet(const Md5Digest& set_id, std::string_view type,
                              const std::vector<std::byte>& body) {
  std::vector<std::byte> bytes = unsealed_packet(set_id, type, body, 0);
  Md5 md5 = md5_of_head(bytes);
  seal(bytes, md5);
  return bytes;
}

std::vector<std::byte> recovery_slice_body(std::uint32_t exponent) {
  Body body;
  body.u32(exponent);
  return body.bytes();
}

std::vector<std::byte> main_body(const MainPacket& main) {
  Body body;
  body.u64(main.slice_size);
  body.u32(static_cast<std::uint32_t>(main.recoverable.size()));
  for (const auto& id : main.recoverable) body.digest(id);
  for (const auto& id : main.others) body.digest(id);
  return body.bytes();
}

bool type_is(const std::byte* at, std::string_view type) {
  return std::memcmp(at, type.data(), 16) == 0;
}

std::string text_of(const std::byte* at, std::size_t length) {
  std::string text(reinterpret_cast<const char*>(at), length);
  // Cuts at the first zero, which drops the padding of padded_text.
  text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
  return text;
}

// One packet's body into INTO; false when its fields do not fit it.
bool read_body(std::string_view type_bytes, const std::byte* body, std::size_t length,
               std::size_t offset, Contents& into) {
  const auto* type = reinterpret_cast<const std::byte*>(type_bytes.data());
  if (type_is(type, kMainType)) {
    // The slice size (8 bytes) and the count (4) come before the 16-byte ids. A length of 60 gives
    // (60 - 12) / 16 = 3 ids, and with a count of 2 the third goes to the others. A second main
    // packet is refused, so the first stays in force.
    if (length < 12 || (length - 12) % 16 != 0 || into.main) return false;
    MainPacket main;
    main.slice_size = get_u64(body);
    const std::uint32_t count = get_u32(body + 8);
    const std::size_t ids = (length - 12) / 16;
    if (count > ids || main.slice_size == 0 || main.slice_size % 4 != 0) return false;
    for (std::size_t i = 0; i < ids; ++i)
      (i < count ? main.recoverable : main.others).push_back(get_digest(body + 12 + 16 * i));
    into.main = std::move(main);
    return true;
  }
  if (type_is(type, kFileDescType)) {
    if (length < 56) return false;
    FileDescription file;
    file.file_id = get_digest(body);
    file.md5 = get_digest(body + 16);
    file.md5_16k = get_digest(body + 32);
    file.length = get_u64(body + 48);
    file.name = text_of(body + 56, length - 56);
    if (!into.file(file.file_id)) into.files.push_back(std::move(file));
    return true;
  }
  if (type_is(type, kSliceChecksumType)) {
    // A 16-byte file id, then 20 bytes a slice: 16 of MD5 and 4 of CRC-32. A length of 56 thus
    // holds two slices.
    if (length < 16 || (length - 16) % 20 != 0) return false;
    FileSliceChecksums checksums;
    checksums.file_id = get_digest(body);
    for (std::size_t at = 16; at < length; at += 20)
      checksums.slices.push_back(SliceChecksum{get_digest(body + at), get_u32(body + at + 16)});
    if (!into.checksums_of(checksums.file_id)) into.checksums.push_back(std::move(checksums));
    return true;
  }
  if (type_is(type, kCreatorType)) {
    into.creator = text_of(body, length);
    return true;
  }
  if (type_is(type, kRecoverySliceType)) {
    if (length < 4) return false;
    const std::uint32_t exponent = get_u32(body);
    const bool known =
        std::any_of(into.recovery.begin(), into.recovery.end(),
                    [&](const RecoverySliceRef& r) { return r.exponent == exponent; });
    // Only the place of the data is kept, not the data. It starts behind the 4-byte exponent: for
    // a packet at 1000 the body is at 1064 and the data at 1068.
    if (!known) into.recovery.push_back(RecoverySliceRef{exponent, offset + 4, length - 4});
    return true;
  }
  return true;  // a type this reader does not know
}

}  // namespace

Md5Digest file_id_of(const Md5Digest& md5_16k, std::uint64_t length, std::string_view name) {
  Body body;
  body.digest(md5_16k);
  body.u64(length);
  std::vector<std::byte> bytes = body.bytes();
  // The name goes in without padded_text's zeros, so the id is that of the bare name.
  for (char c : name) bytes.push_back(static_cast<std::byte>(c));
  return md5_of(bytes);
}

bool file_id_before(const Md5Digest& a, const Md5Digest& b) {
  // The last byte weighs most in a little-endian number, so it is compared first. Equal ids give
  // false, as std::sort needs of its ordering.
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

void sort_file_ids(std::vector<Md5Digest>& ids) {
  std::sort(ids.begin(), ids.end(), file_id_before);
}

// The order of the ids is part of what is hashed, so both lists must be in their final order
// before this is called.
Md5Digest recovery_set_id(const MainPacket& main) {
  return md5_of(main_body(main));
}

std::vector<std::byte> main_packet(const MainPacket& main) {
  return packet(recovery_set_id(main), kMainType, main_body(main));
}

std::vector<std::byte> file_description_packet(const Md5Digest& set_id,
                                               const FileDescription& file) {
  Body body;
  body.digest(file.file_id);
  body.digest(file.md5);
  body.digest(file.md5_16k);
  body.u64(file.length);
  body.padded_text(file.name);
  return packet(set_id, kFileDescType, body.bytes());
}

std::vector<std::byte> slice_checksum_packet(const Md5Digest& set_id,
                                             const FileSliceChecksums& checksums) {
  Body body;
  body.digest(checksums.file_id);
  for (const auto& slice : checksums.slices) {
    body.digest(slice.md5);
    body.u32(slice.crc32);
  }
  return packet(set_id, kSliceChecksumType, body.bytes());
}

std::vector<std::byte> creator_packet(const Md5Digest& set_id, std::string_view creator) {
  Body body;
  body.padded_text(creator);
  return packet(set_id, kCreatorType, body.bytes());
}

// head_ must be made before md5_, which hashes it, so their order in the class matters. The length
// field already counts the slice size, so exactly that many bytes must be added before finish.
RecoverySliceHead::RecoverySliceHead(const Md5Digest& set_id, std::uint32_t exponent,
                                     std::uint64_t slice_size)
    : head_(unsealed_packet(set_id, kRecoverySliceType, recovery_slice_body(exponent), slice_size)),
      md5_(md5_of_head(head_)) {}

std::vector<std::byte> RecoverySliceHead::finish() {
  seal(head_, md5_);
  return head_;
}

std::vector<std::byte> recovery_slice_head(const Md5Digest& set_id, std::uint32_t exponent,
                                           std::span<const std::byte> data) {
  RecoverySliceHead head(set_id, exponent, data.size());
  head.add(data);
  return head.finish();
}

const FileDescription* Contents::file(const Md5Digest& id) const {
  const auto it = std::find_if(files.begin(), files.end(),
                               [&](const FileDescription& f) { return f.file_id == id; });
  return it == files.end() ? nullptr : &*it;
}

const FileSliceChecksums* Contents::checksums_of(const Md5Digest& id) const {
  const auto it = std::find_if(checksums.begin(), checksums.end(),
                               [&](const FileSliceChecksums& c) { return c.file_id == id; });
  return it == checksums.end() ? nullptr : &*it;
}

namespace {

// Calls VISIT(at, length, set_id, type) for each whole packet whose MD5
// matches and whose type WANTED accepts (checked before the MD5 is).
template <class Wanted, class Visit>
void each_packet(std::span<const std::byte> bytes, Wanted&& wanted, Visit&& visit) {
  const auto* magic = reinterpret_cast<const std::byte*>(kMagic.data());
  std::size_t at = 0;
  // The size is tested first because the unsigned difference after it would wrap for input shorter
  // than a header.
  while (bytes.size() >= kHeaderSize && at <= bytes.size() - kHeaderSize) {
    const auto found = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(),
                                   magic, magic + kMagic.size());
    if (found == bytes.end()) return;
    at = static_cast<std::size_t>(found - bytes.begin());
    if (at > bytes.size() - kHeaderSize) return;
    const std::byte* head = bytes.data() + at;
    const std::uint64_t length = get_u64(head + 8);
    const std::string_view type(reinterpret_cast<const char*>(head + 48), 16);
    // Comparing with what is left after AT avoids a sum that could overflow, and the lower bound
    // keeps the subtraction of 32 below from wrapping.
    const bool whole = length >= kHeaderSize && length % 4 == 0 && length <= bytes.size() - at;
    if (!whole || !wanted(type) ||
        md5_of(bytes.subspan(at + 32, static_cast<std::size_t>(length) - 32)) !=
            get_digest(head + 16)) {
      // Moves by one byte rather than by the stated length, which may itself be damaged and could
      // carry the search past good packets.
      at += 1;  // not a packet, or not one asked for: look further on
      continue;
    }
    visit(at, static_cast<std::size_t>(length), get_digest(head + 32), type);
    at += static_cast<std::size_t>(length);
  }
}

}  // namespace

void read_packets(std::span<const std::byte> bytes, Contents& into) {
  into.recovery.clear();  // its offsets point into the bytes read before
  // The main packet may lie behind others, so it gets a pass of its own before set ids are
  // compared. When INTO already has one from an earlier call, that pass is left out.
  if (!into.main) {
    each_packet(
        bytes, [](std::string_view type) { return type == kMainType; },
        [&](std::size_t at, std::size_t length, const Md5Digest& set_id, std::string_view type) {
          if (!into.main &&
              read_body(type, bytes.data() + at + kHeaderSize, length - kHeaderSize, 0, into))
            into.set_id = set_id;
        });
    if (!into.main) return;
  }
  each_packet(
      bytes, [](std::string_view type) { return type != kMainType; },
      [&](std::size_t at, std::size_t length, const Md5Digest& set_id, std::string_view type) {
        if (set_id == into.set_id)
          read_body(type, bytes.data() + at + kHeaderSize, length - kHeaderSize, at + kHeaderSize,
                    into);
      });
}

}  // namespace formats::par2
