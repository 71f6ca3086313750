/*
 * Scrambles bytes reversibly by XORing each one with a repeating key byte and an 8-bit counter.
 * Applying the same operation again restores them, so Decrypt simply runs Encrypt.
 */
#include "Files/SimpleCrypter.h"

namespace kyr5 {

namespace {

constexpr char kKey[] = "#QUIET&VAULT+ROPE@X";
constexpr std::size_t kKeyLength = sizeof kKey - 1;
static_assert(kKeyLength == 19);

} // namespace

void TSimpleCrypter::Scramble(std::span<std::uint8_t> Bytes, std::size_t FirstIndex) {
    // FirstIndex picks where the key and counter sequences start. For example, 20 starts at key
    // index 1 with counter 20, so a later block continues the pattern of one long run.
    std::size_t KeyIndex = FirstIndex % kKeyLength;
    auto Counter = static_cast<std::uint8_t>(FirstIndex);
    for (std::uint8_t& Byte : Bytes) {
        Byte =
            static_cast<std::uint8_t>(Byte ^ static_cast<std::uint8_t>(kKey[KeyIndex]) ^ Counter);
        if (++KeyIndex == kKeyLength)
            KeyIndex = 0;
        ++Counter; // wraps at 256
    }
}

void TSimpleCrypter::Encrypt(TMemoryStream& PlainStream, TMemoryStream& CipherStream) {
    // Plain and cipher may be the same stream; in that case the bytes are scrambled in place
    // without a copy.
    if (&PlainStream != &CipherStream)
        CipherStream.Bytes() = PlainStream.Bytes();
    Scramble(CipherStream.Bytes());
    PlainStream.SetPosition(0);
    CipherStream.SetPosition(0);
}

void TSimpleCrypter::Decrypt(TMemoryStream& CipherStream, TMemoryStream& PlainStream) {
    Encrypt(CipherStream, PlainStream);
}

} // namespace kyr5
