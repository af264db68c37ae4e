// The engine's log: three levels and replaceable sinks, so tests can read what was said.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hexpeg::platform {

enum class LogLevel { Info, Warning, Error };

/// One logged message.
struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Adds a sink; returns an id for RemoveSink. Sinks are called in the order added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Whether messages are also printed to standard error (on by default; off in tests).
    static void SetEcho(bool echo);
};

/// Collects every message while it lives: `LogCapture log; ...; EXPECT_EQ(log.Texts(), ...)`.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    /// The texts of every message at the given level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    /// The texts of every message, in order.
    std::vector<std::string> Texts() const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    int sink_ = -1;
};

}  // namespace hexpeg::platform
