// Settings: the persistent key-value store of integers, kept in one file.
#pragma once

#include <map>
#include <string>

namespace hexpeg::platform {

/// One store backed by a file. Every change is written at once and atomically (temporary
/// file, flush, rename), so a crash mid-write leaves the old contents. A missing file is an
/// empty store; an unreadable or corrupt one is moved aside under a new name and the store
/// starts empty. Nothing here throws.
class SettingsStore {
public:
    SettingsStore() = default;
    /// Opens (and reads) the file; an empty path keeps the store in memory only.
    void Open(const std::string& path);
    const std::string& path() const { return path_; }

    bool HasKey(const std::string& key) const;
    /// The value, or `fallback` when the key is missing.
    int GetInt(const std::string& key, int fallback = 0) const;
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    const std::map<std::string, int>& values() const { return values_; }

    /// Where a corrupt file was moved on the last Open, or empty.
    const std::string& quarantinedPath() const { return quarantined_; }
    /// Whether the last write reached the disk.
    bool lastWriteOk() const { return lastWriteOk_; }

private:
    void Save();

    std::string path_;
    std::map<std::string, int> values_;
    std::string quarantined_;
    bool lastWriteOk_ = true;
};

/// The running engine's store, as game code calls it.
class Settings {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int fallback = 0);
    static void SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static SettingsStore& Store();
};

/// Reads a settings file's text; false when it is not a valid store (for the loader and fuzzing).
bool ParseSettings(const std::string& text, std::map<std::string, int>& out);

}  // namespace hexpeg::platform
