/*
 * Scrambles file bytes by XORing them with a position-dependent mask that is built once for one
 * full period and then reused. Encrypt copies the source into the target stream when the two
 * differ and scrambles it there. Decrypt is the same call, because applying the XOR twice restores
 * the input.
 */
#include "Records/SimpleCrypter.h"

#include <algorithm>
#include <array>

namespace kyr5 {

namespace {

constexpr char kKey[] = "#QUIET&VAULT+ROPE@X";
constexpr std::size_t kKeyLength = sizeof kKey - 1;
static_assert(kKeyLength == 19);
// 19 and 256 share no factor, so the mask first repeats after 19 * 256 = 4864 bytes.
constexpr std::size_t kPeriod = kKeyLength * 256;

// The mask K[n mod 19] XOR (n mod 256) repeats every 19 * 256 bytes; one period of it is
// built once and XORed over the data.
const std::array<std::uint8_t, kPeriod>& Keystream() {
    static const std::array<std::uint8_t, kPeriod> Stream = [] {
        std::array<std::uint8_t, kPeriod> Result{};
        for (std::size_t n = 0; n < kPeriod; ++n)
            Result[n] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(kKey[n % kKeyLength]) ^
                                                  (n % 256));
        return Result;
    }();
    return Stream;
}

} // namespace

void TSimpleCrypter::Scramble(std::span<std::uint8_t> Bytes, std::size_t FirstIndex) {
    const auto& Stream = Keystream();
    // Example: FirstIndex 4860 with 10 bytes gives a 4-byte run at phase 4860, then the mask wraps
    // to phase 0 for the other 6 bytes.
    std::size_t Phase = FirstIndex % kPeriod;
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        const std::size_t Run = std::min(Bytes.size() - Done, kPeriod - Phase);
        std::uint8_t* Out = Bytes.data() + Done;
        const std::uint8_t* Mask = Stream.data() + Phase;
        for (std::size_t i = 0; i < Run; ++i)
            Out[i] ^= Mask[i];
        Done += Run;
        Phase = 0;
    }
}

void TSimpleCrypter::Encrypt(TMemoryStream& PlainStream, TMemoryStream& CipherStream) {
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
