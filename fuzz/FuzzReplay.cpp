// Replay files: any bytes are a replay or one message naming the field; a replay read back
// from its own writing, in either form, is the same replay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace hexpeg;
    std::string error;
    const auto replay = ReadReplay(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!replay) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string written = WriteReplay(*replay);
    const auto again = ReadReplay(written, error);
    if (!again || WriteReplay(*again) != written) std::abort();
    const std::string text = WriteReplayJson(*replay);
    const auto read = ReadReplay(text, error);
    if (!read || WriteReplayJson(*read) != text || WriteReplay(*read) != written) std::abort();
    return 0;
}
