#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// What TMPReader finds in an MP file, handed on in the order of the file.
// The reader checks the file as a whole (unique names, one block per patch,
// complete blocks); a consumer only keeps what it needs. Patches are
// numbered from 0 in the order of their lines. A consumer may throw; the
// reader then stops and passes the exception on.
class TMPConsumer {
public:
    // How the year values of a block are handed on.
    enum class Values {
        Numbers,  // converted like atof
        Nonzero   // only whether each is unequal to 0.0 (NaN is), 1 or 0
    };

    virtual ~TMPConsumer() = default;

    // Asked once, before the first value is read.
    virtual Values Wanted() const = 0;
    // The resolution, from the first line that contains "km".
    virtual void OnResolution(double resolution) = 0;
    // A patch line: its name and location.
    virtual void OnPatch(std::string name, double x, double y) = 0;
    // Once the aggregate block is read, when there is at least one patch
    // and the years fit in 32 bits: the number of year lines per block.
    virtual void OnYearsPerBlock(std::int64_t yearsPerBlock) = 0;
    // For Values::Numbers, the block of the patch, which has count year
    // lines: where the reader is to write their values, count of them. They
    // are all written when Read returns without an exception, maybe by
    // another thread of the reader in the meantime. Asked of no other
    // consumer; the default throws std::logic_error.
    virtual double* OnNumbersBlock(std::size_t patch, std::size_t count);
    // For Values::Nonzero, the complete block of the patch, one entry per
    // year line, count of them, valid during the call only. Called for no
    // other consumer; the default throws std::logic_error.
    virtual void OnNonzeroBlock(std::size_t patch, const std::uint8_t* nonzero, std::size_t count);
};

inline double* TMPConsumer::OnNumbersBlock(std::size_t, std::size_t) {
    throw std::logic_error("the consumer takes no numbers");
}

inline void TMPConsumer::OnNonzeroBlock(std::size_t, const std::uint8_t*, std::size_t) {
    throw std::logic_error("the consumer takes no nonzero flags");
}
