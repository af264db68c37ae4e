// Settings files: any bytes are a store or refused; a store written back reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace hexpeg::platform;
    std::map<std::string, int> values;
    if (!ParseSettings(std::string(reinterpret_cast<const char*>(data), size), values)) return 0;
    // The store's own file layout.
    const nlohmann::json doc = {{"format", "hexpeg-settings"}, {"version", 1}, {"values", values}};
    std::map<std::string, int> again;
    if (!ParseSettings(doc.dump(2), again) || again != values) std::abort();
    return 0;
}
