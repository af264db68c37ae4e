// Board section files: any bytes are a section or one message naming the file and field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "board/BoardLoader.h"
#include "board/PegKinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace hexpeg;
    // Bytes that are not JSON stop before the section reader.
    const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    BoardSection section;
    std::string error;
    const bool ok = BoardLoader::ParseSection(j, "fuzz.json", section, error);
    if (ok == !error.empty()) std::abort();  // exactly one of a section and a message
    if (!ok) return 0;
    const PegKindCounts counts[] = {{0, 0, 0}, {6, 3, 2}, {100, 100, 100}};
    for (const PegKindCounts& c : counts)
        BoardLoader::CheckLimits({section}, c);
    return 0;
}
