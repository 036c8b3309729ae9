// The correction streams of the 4Base and 16Base levels: Huffman tables, then
// rows of coded deltas, each row after a sync mark and a header naming its
// plane and row. Bits are taken most significant first through a 32-bit
// window whose top `bits` bits are the data not yet taken.
#include <cstring>

#include "../../core/buffers.h"
#include "pcd_reader.h"

namespace {

constexpr int32_t kBlock = 2048;
constexpr uint32_t kSync = 0xFFFFFE00u;
constexpr uint32_t kSyncMask = 0xFFFFFF00u;

class BitReader {
public:
    BitReader(CISIO* source, BYTE* buffer) : m_source(source), m_buffer(buffer) {}

    // Drops k bits (k <= 16) and refills the window to more than 24 bits
    // while data comes; after the end the window only drains (`bits` may go
    // below 0, the vacated bits are 0).
    void Take(int k)
    {
        sum <<= k;
        bits -= k;
        while (bits <= 24 && !ended) {
            if (m_next == m_filled) {
                // Every byte a short read brings is used; only an empty one ends.
                m_filled = m_source->ReadUpTo(m_buffer, kBlock);
                m_next = 0;
                if (m_filled <= 0) {
                    m_filled = 0;
                    ended = true;
                    break;
                }
            }
            sum |= uint32_t(m_buffer[m_next++]) << (24 - bits);
            bits += 8;
        }
    }

    // Moves the window to the next sync mark; false when the data ends first.
    bool FindSync()
    {
        while ((sum & 0xFFF000u) != 0xFFF000u) {
            if (ended && bits < 24)
                return false;
            Take(8);
        }
        while ((sum & kSyncMask) != kSync) {
            if (ended && bits < 24)
                return false;
            Take(1);
        }
        return bits >= 24;
    }

    uint32_t sum = 0;
    int bits = 32;
    bool ended = false;

private:
    CISIO* m_source;
    BYTE* m_buffer;
    int32_t m_next = 0;
    int32_t m_filled = 0;
};

struct Entry {
    uint32_t code;
    uint32_t mask;
    int length;
    int key;
};

// One table: its entries and, for every value of the window's top 16 bits,
// 1 + the index of the first entry that matches (0: none).
struct Table {
    Entry entries[256];
    int count;
    uint16_t first[65536];
};

// Reads one table; 0, 3 (data ended) or 63 (a code longer than 16 bits).
int32_t ReadTable(BitReader& r, Table* table)
{
    r.Take(8);
    if (r.bits < 32)
        return 3;
    table->count = int(r.sum & 0xFF) + 1;
    for (int i = 0; i < table->count; ++i) {
        Entry& e = table->entries[i];
        r.Take(8);
        e.length = int(r.sum & 0xFF) + 1;
        if (e.length > 16)
            return 63;
        r.Take(16);
        e.code = (r.sum & 0xFFFF) << 16;
        r.Take(8);
        e.key = int(int8_t(uint8_t(r.sum & 0xFF)));
        if (r.bits < 32)
            return 3;
        e.mask = ~0u << (32 - e.length);
    }
    std::memset(table->first, 0, sizeof table->first);
    // Later entries first, so that the first matching entry wins each slot.
    for (int i = table->count; i-- > 0;) {
        const Entry& e = table->entries[i];
        const uint32_t code = e.code >> 16, mask = e.mask >> 16;
        if ((code & ~mask & 0xFFFF) != 0)
            continue;  // bits past the length: the entry never matches
        const uint32_t span = 1u << (16 - e.length);
        for (uint32_t low = 0; low < span; ++low)
            table->first[code | low] = uint16_t(i + 1);
    }
    return 0;
}

inline BYTE AddClamped(BYTE sample, int key)
{
    const int v = int(sample) + key;
    return BYTE(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

int32_t CISPCDReader::DecodeResiduals(CISIO* source, size_t rowLength, uint32_t height, BYTE* y, BYTE* c1, BYTE* c2)
{
    if (!source || !y || !c1 || !c2 || height == 0 || height % 2 != 0 || height > 0x1FFF)
        return 5;
    const size_t lumaWidth = size_t(height) / 2 * 3;
    if (rowLength < lumaWidth)
        return 5;
    // The 4Base level has one table for all planes, the 16Base level one each.
    const int tableCount = height <= 1024 ? 1 : 3;

    ISArray<BYTE> buffer;
    ISArray<Table> tables;
    if (!buffer.Resize(kBlock) || !tables.Resize(tableCount))
        return 1;
    BitReader r(source, buffer.GetData());
    for (int t = 0; t < tableCount; ++t) {
        const int32_t code = ReadTable(r, &tables[size_t(t)]);
        if (code != 0)
            return code;
    }
    // The window's top now stands at the 32 bits after the tables.
    r.Take(16);
    r.Take(16);
    if (!r.FindSync())
        return 3;

    BYTE* target = nullptr;
    size_t room = 0;  // samples the row still takes; further codes are dropped
    const Table* table = &tables[0];
    for (;;) {
        if (r.bits >= 24 && (r.sum & kSyncMask) == kSync) {
            r.Take(16);
            if (r.bits < 23)
                return 3;
            const uint32_t row = (r.sum >> 9) & 0x1FFF;
            if (row == height)
                return 0;
            if (row > height)
                return 63;
            r.Take(8);
            const uint32_t plane = r.sum >> 30;
            r.Take(16);
            if (plane == 0) {
                target = y + size_t(row) * rowLength;
                room = lumaWidth;
                table = &tables[0];
            } else if ((plane == 2 || plane == 3) && tableCount == 3) {
                target = (plane == 2 ? c1 : c2) + size_t(row >> 1) * rowLength;
                room = lumaWidth / 2;
                table = &tables[plane - 1];
            } else {
                return 63;
            }
            continue;
        }
        const int match = table->first[r.sum >> 16];
        if (match != 0) {
            const Entry& e = table->entries[match - 1];
            if (e.length > r.bits)
                return 3;  // the code runs past the data
            if (room != 0) {
                *target = AddClamped(*target, e.key);
                ++target;
                --room;
            }
            r.Take(e.length);
            continue;
        }
        if (!r.FindSync())
            return 3;
    }
}
