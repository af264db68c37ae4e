/*
 * Keeps integer settings in a map and mirrors them to a JSON file. Open loads the map, then each
 * change that alters it rewrites the entire file through Save, so there is no separate flush. An
 * empty path_ means memory only. The static Settings functions forward to the one store held by
 * the engine.
 */
#include "platform/app/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/app/Files.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hexpeg::platform {

namespace {
constexpr const char* kFormat = "hexpeg-settings";
// A handful of integers; anything this large is not our file.
constexpr std::size_t kMaxFileBytes = 1 << 20;
}  // namespace

// On false, out may still hold the values read before the bad one, so the caller must clear it, as
// Open does.
bool ParseSettings(const std::string& text, std::map<std::string, int>& out) {
    out.clear();
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    // value() would throw on a "format" that is not text: look before taking it.
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormat)
        return false;
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return false;
    for (auto it = values->begin(); it != values->end(); ++it) {
        // Booleans, fractions and even 1.0 are refused, and one bad value rejects the whole file.
        if (!it.value().is_number_integer()) return false;
        // Above INT64_MAX a value is kept unsigned; taken as signed it would wrap.
        if (it.value().is_number_unsigned() && it.value().get<uint64_t>() > INT_MAX) return false;
        // 3000000000 was already refused as unsigned; -3000000000 fits in 64 bits and is caught by
        // the range test here.
        const auto v = it.value().get<int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out[it.key()] = static_cast<int>(v);
    }
    return true;
}

void SettingsStore::Open(const std::string& path) {
    path_ = path;
    values_.clear();
    quarantined_.clear();
    if (path.empty()) return;
    std::string text, why;
    const ReadStatus status = ReadRegularFile(path, kMaxFileBytes, text, why);
    // path_ stays set, so the first change tries to create the file.
    if (status == ReadStatus::Missing) return;
    if (status == ReadStatus::NotRegular) {
        // Never renamed aside nor replaced: it is not ours (a FIFO, /dev/null, a folder).
        path_.clear();
        Log::Warning("Settings file " + path + " " + why + "; settings are kept in memory only.");
        return;
    }
    if (status != ReadStatus::Ok || !ParseSettings(text, values_)) {
        std::error_code ec;
        values_.clear();
        // Keep the broken file for a look later; never overwrite an earlier one.
        for (int n = 1; n < 1000; ++n) {
            // With .corrupt-1 taken and .corrupt-2 free, the file moves to .corrupt-2. The rename
            // is tried once; if it fails, quarantined_ stays empty and the warning gives no new
            // name.
            const std::string aside = path + ".corrupt-" + std::to_string(n);
            if (std::filesystem::exists(aside, ec)) continue;
            std::filesystem::rename(path, aside, ec);
            if (!ec) quarantined_ = aside;
            break;
        }
        Log::Warning("Settings file " + path + " was unreadable and has been set aside" +
                     (quarantined_.empty() ? std::string() : " as " + quarantined_) + ".");
    }
}

bool SettingsStore::HasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    const auto it = values_.find(key);
    // An unchanged value costs no disk write; a missing key is stored even when the value equals a
    // caller's fallback.
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    Save();
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) Save();
}

void SettingsStore::Save() {
    if (path_.empty()) return;
    nlohmann::json doc = {{"format", kFormat}, {"version", 1}, {"values", values_}};
    const std::string data = doc.dump(2) + "\n";
    std::string reason;
    const bool ok = ReplaceFile(path_, data, 0644, reason);
    // After one failed save, later failures are silent until a save succeeds, so a full disk does
    // not flood the log.
    if (!ok && lastWriteOk_) Log::Warning("Settings not saved to " + path_ + ": " + reason);
    lastWriteOk_ = ok;
}

// Looked up anew on each call, so no reference is kept here beyond the engine's life.
SettingsStore& Settings::Store() {
    return Engine::Get().Service<SettingsStore>();
}
bool Settings::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
int Settings::GetInt(const std::string& key, int fallback) {
    return Store().GetInt(key, fallback);
}
void Settings::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
void Settings::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}

}  // namespace hexpeg::platform
