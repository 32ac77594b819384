#include "engine/audio/vorbis_headers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace eng {
namespace {

constexpr size_t OGG_PAGE_HEADER = 27;

// The first three packets of the file's stream, joined across pages as the format says. A file
// cut short ends its last packet where the bytes end, as the decoder would read it; the header
// checks then refuse what is missing.
bool header_packets(const uint8_t* data, size_t size, std::vector<std::vector<uint8_t>>& packets, std::string& error) {
    packets.assign(1, {});
    size_t at = 0;
    bool have_serial = false;
    uint32_t serial = 0;
    while (at < size) {
        if (size - at < OGG_PAGE_HEADER || std::memcmp(data + at, "OggS", 4) != 0 || data[at + 4] != 0) {
            error = "broken Ogg page before the headers end";
            return false;
        }
        uint32_t page_serial;
        std::memcpy(&page_serial, data + at + 14, 4);
        if (have_serial && page_serial != serial) {
            error = "interleaved Ogg streams";
            return false;
        }
        have_serial = true;
        serial = page_serial;
        const size_t segments = std::min<size_t>(data[at + 26], size - at - OGG_PAGE_HEADER);
        const uint8_t* table = data + at + OGG_PAGE_HEADER;
        size_t body = at + OGG_PAGE_HEADER + segments;
        for (size_t s = 0; s < segments && body < size; ++s) {
            const size_t len = std::min<size_t>(table[s], size - body);
            auto& packet = packets.back();
            if (packet.size() + len > VORBIS_MAX_HEADER_BYTES) {
                error = "Vorbis header too large";
                return false;
            }
            packet.insert(packet.end(), data + body, data + body + len);
            body += len;
            if (table[s] < 255) {
                if (packets.size() == 3) return true;
                packets.emplace_back();
            }
        }
        at = body;
    }
    return true;  // the file ends inside the headers: the caller finds which one is missing
}

// Vorbis packs fields from the low bit of each byte up.
class BitReader {
public:
    explicit BitReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    uint64_t bits_left() const { return bytes_.size() * 8 - pos_; }

    // Up to 32 bits; false once the packet has run out.
    bool read(int n, uint32_t& out) {
        if (static_cast<uint64_t>(n) > bits_left()) return false;
        out = 0;
        for (int i = 0; i < n; ++i, ++pos_) {
            uint32_t bit = (bytes_[pos_ >> 3] >> (pos_ & 7)) & 1u;
            out |= bit << i;
        }
        return true;
    }
    bool skip(uint64_t n) {
        if (n > bits_left()) return false;
        pos_ += n;
        return true;
    }

private:
    const std::vector<uint8_t>& bytes_;
    uint64_t pos_ = 0;
};

int ilog(uint32_t v) {
    int n = 0;
    for (; v; v >>= 1) ++n;
    return n;
}

// Largest r with r^dimensions <= entries (the size of a type-1 lookup table).
uint64_t lookup1_values(uint64_t entries, uint64_t dimensions) {
    auto fits = [&](uint64_t r) {
        uint64_t p = 1;
        for (uint64_t d = 0; d < dimensions; ++d) {
            p *= r;
            if (p > entries) return false;
        }
        return true;
    };
    uint64_t r = 1;
    while (fits(r + 1)) ++r;  // r^1 <= entries needs at most `entries` steps; entries is capped
    return r;
}

// Whether base^exponent stays within a signed 32-bit int.
bool power_fits_int(uint64_t base, uint64_t exponent) {
    uint64_t p = 1;
    for (uint64_t i = 0; i < exponent; ++i) {
        p *= base;
        if (p > static_cast<uint64_t>(INT32_MAX)) return false;
    }
    return true;
}

bool packet_start(BitReader& in, uint32_t type) {
    uint32_t v = 0;
    if (!in.read(8, v) || v != type) return false;
    const char* word = "vorbis";
    for (int i = 0; i < 6; ++i)
        if (!in.read(8, v) || v != static_cast<uint8_t>(word[i])) return false;
    return true;
}

bool read_identification(const std::vector<uint8_t>& packet, VorbisHeaderInfo& info) {
    BitReader in(packet);
    uint32_t version, channels, rate, skip, small, large, framing;
    if (!packet_start(in, 1) || !in.read(32, version) || !in.read(8, channels) || !in.read(32, rate)) return false;
    if (!in.read(32, skip) || !in.read(32, skip) || !in.read(32, skip)) return false;
    if (!in.read(4, small) || !in.read(4, large) || !in.read(1, framing)) return false;
    if (version != 0 || channels < 1 || channels > VORBIS_MAX_CHANNELS || rate < 1 || rate > VORBIS_MAX_RATE) return false;
    if (small < 6 || large > 13 || small > large || framing != 1) return false;
    info.channels = static_cast<int>(channels);
    info.sample_rate = static_cast<int>(rate);
    return true;
}

bool read_comments(const std::vector<uint8_t>& packet) {
    BitReader in(packet);
    uint32_t vendor, count, len;
    if (!packet_start(in, 3) || !in.read(32, vendor) || !in.skip(uint64_t{vendor} * 8) || !in.read(32, count)) return false;
    if (count > in.bits_left() / 32) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!in.read(32, len) || !in.skip(uint64_t{len} * 8)) return false;
    return true;
}

bool read_codebook(BitReader& in, VorbisHeaderInfo& info) {
    uint32_t sync, dimensions, entries, ordered;
    if (!in.read(24, sync) || sync != 0x564342 || !in.read(16, dimensions) || !in.read(24, entries)) return false;
    if (dimensions == 0 && entries != 0) return false;
    // Charged before any per-entry loop, so a huge count is refused without walking it.
    info.setup_work += uint64_t{entries} * (dimensions > 0 ? dimensions : 1);
    if (info.setup_work > VORBIS_MAX_SETUP_WORK) return false;
    if (!in.read(1, ordered)) return false;
    uint32_t v = 0;
    if (!ordered) {
        uint32_t sparse;
        if (!in.read(1, sparse) || entries > in.bits_left()) return false;
        for (uint32_t e = 0; e < entries; ++e) {
            uint32_t used = 1;
            if (sparse && !in.read(1, used)) return false;
            if (used && (!in.read(5, v) || v + 1 > VORBIS_MAX_CODEWORD_BITS)) return false;
        }
    } else {
        uint32_t length;
        if (!in.read(5, length)) return false;
        ++length;
        for (uint32_t done = 0; done < entries; ++length) {
            if (length >= 32 || !in.read(ilog(entries - done), v)) return false;
            if (v > entries - done || (v > 0 && length > VORBIS_MAX_CODEWORD_BITS)) return false;
            done += v;
        }
    }
    uint32_t lookup;
    if (!in.read(4, lookup) || lookup > 2) return false;
    if (lookup == 0) return true;
    uint32_t value_bits, sequence;
    if (dimensions == 0 || !in.skip(64) || !in.read(4, value_bits) || !in.read(1, sequence)) return false;
    const uint64_t values = lookup == 1 ? lookup1_values(entries, dimensions) : uint64_t{entries} * dimensions;
    // The decoder finds the type-1 table size in floating point and casts powers of the next
    // sizes up to int; refused where those would not fit (only far-fetched shapes reach it).
    if (lookup == 1 && !power_fits_int(values + 2, dimensions)) return false;
    info.setup_work += values;
    if (info.setup_work > VORBIS_MAX_SETUP_WORK) return false;
    return in.skip(values * (value_bits + 1));
}

bool read_codebooks(const std::vector<uint8_t>& packet, VorbisHeaderInfo& info) {
    BitReader in(packet);
    uint32_t count;
    if (!packet_start(in, 5) || !in.read(8, count)) return false;
    for (uint32_t i = 0; i <= count; ++i) {
        if (!read_codebook(in, info)) return false;
        ++info.codebooks;
    }
    return true;
}

}  // namespace

VorbisHeaderInfo check_vorbis_headers(const uint8_t* data, size_t size) {
    VorbisHeaderInfo info;
    std::vector<std::vector<uint8_t>> packets;
    if (!data || !header_packets(data, size, packets, info.error)) return info;
    auto missing = [&](size_t i) {
        if (i < packets.size() && !packets[i].empty()) return false;
        info.error = "Ogg file ends before the Vorbis headers";
        return true;
    };
    if (missing(0)) {
    } else if (!read_identification(packets[0], info)) {
        info.error = "bad Vorbis identification header";
    } else if (missing(1)) {
    } else if (!read_comments(packets[1])) {
        info.error = "bad Vorbis comment header";
    } else if (missing(2)) {
    } else if (!read_codebooks(packets[2], info)) {
        info.error = info.setup_work > VORBIS_MAX_SETUP_WORK ? "Vorbis codebooks too large" : "bad Vorbis codebooks";
    } else {
        info.ok = true;
    }
    return info;
}

}  // namespace eng
