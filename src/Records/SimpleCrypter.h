#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Records/MemoryStream.h"

namespace kyr5 {

// The scrambler of measurement files: byte n becomes byte XOR K[n mod 19] XOR (n mod 256),
// K the bytes of the key text. Applying it twice restores the input.
class TSimpleCrypter {
public:
    // Replaces the content of CipherStream by the scrambled content of PlainStream. Both
    // may be the same stream. Both end at position 0.
    static void Encrypt(TMemoryStream& PlainStream, TMemoryStream& CipherStream);
    static void Decrypt(TMemoryStream& CipherStream, TMemoryStream& PlainStream);
    // Scrambles Bytes in place; FirstIndex is the index n of Bytes[0].
    static void Scramble(std::span<std::uint8_t> Bytes, std::size_t FirstIndex = 0);
};

} // namespace kyr5
