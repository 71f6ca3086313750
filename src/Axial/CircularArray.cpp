/*
 * Stores points round-robin in a fixed table; Count stops at the size while TotalCount counts
 * every Add.
 */
#include "Axial/CircularArray.h"

namespace kyr5 {

TCircularArray::TCircularArray(unsigned Size) {
    SetSize(Size);
}

void TCircularArray::Add(const TDPoint3D& value) {
    if (FSize == 0) {
        return;
    }
    FTable[FWriteIndex] = value;
    FWriteIndex = (FWriteIndex + 1) % FSize;
    ++FTotalCount;
    if (FCount < FSize) {
        ++FCount;
    }
}

TDPoint3D TCircularArray::GetItem(unsigned Index) const {
    if (FCount == FSize) {
        // Once full, the oldest point sits at the write index: size 4 after 6 adds has FWriteIndex
        // 2, so Index 0 reads slot 2, the third point added.
        return FTable[(Index + FWriteIndex) % FSize];
    }
    return FTable[Index];
}

void TCircularArray::Clear() {
    FWriteIndex = 0;
    FCount = 0;
    FTotalCount = 0;
}

void TCircularArray::SetSize(unsigned Size) {
    FSize = Size;
    FTable.assign(Size, TDPoint3D());
    Clear();
}

} // namespace kyr5
