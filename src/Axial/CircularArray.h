#pragma once

#include <cstdint>
#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

// A fixed-size ring of points: the newest FSize points stay, the oldest is overwritten.
// Index 0 is the oldest point once the ring is full.
class TCircularArray {
public:
    explicit TCircularArray(unsigned Size);

    void Add(const TDPoint3D& value);
    TDPoint3D GetItem(unsigned Index) const;
    // Forgets the points; the table keeps its contents.
    void Clear();
    // Reallocates the table (all points (0, 0, 0)) and clears.
    void SetSize(unsigned Size);

    unsigned Size() const { return FSize; }
    unsigned Count() const { return FCount; }
    std::uint64_t TotalCount() const { return FTotalCount; }

private:
    std::vector<TDPoint3D> FTable;
    unsigned FWriteIndex = 0;
    std::uint64_t FTotalCount = 0;
    unsigned FSize = 0;
    unsigned FCount = 0;
};

} // namespace kyr5
