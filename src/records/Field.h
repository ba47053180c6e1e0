#pragma once
// A field of a fixed-layout block: where it starts (from the block's first byte) and how
// many bytes it spans. Blocks list their fields in order so that the compiler can check
// that no two of them overlap.
#include <array>
#include <cstddef>
#include <cstdint>

namespace yk {

struct Field {
    std::int32_t offset;
    std::int32_t size;
    constexpr std::int32_t end() const { return offset + size; }
    constexpr bool operator==(const Field&) const = default;
};

// True when every field starts at or after the end of the one before it and the last
// one ends inside a block of blockSize bytes.
template <std::size_t N>
constexpr bool fieldsInOrder(const std::array<Field, N>& fields, std::int32_t blockSize) {
    std::int32_t end = 0;
    for (const Field& f : fields) {
        if (f.size <= 0 || f.offset < end)
            return false;
        end = f.end();
    }
    return end <= blockSize;
}

} // namespace yk
