/*
 * Passes each message to standard error, while echo is on, and then to the registered sinks. One
 * process-wide state holds the sinks, the id counter and the echo flag. LogCapture is itself a
 * sink, registered for as long as the object lives.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>

namespace hexpeg::platform {

namespace {
struct SinkSlot {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkSlot> sinks;
    int nextId = 1;
    bool echo = true;
};
LogState& State() {
    // Built on the first call, so logging also works from the constructors of other static
    // objects.
    static LogState state;
    return state;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // The entry owns a copy of the text, which also supplies the terminating zero that "%s" needs
    // and a string_view may lack.
    const LogEntry entry{level, std::string(text)};
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.text.c_str());
    // Copy: a sink may add or remove sinks while it runs.
    const std::vector<SinkSlot> sinks = s.sinks;
    // A sink removed during this loop still gets the current message, and one added waits for the
    // next.
    for (const SinkSlot& slot : sinks)
        slot.sink(entry);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer sink.
    const int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkSlot& slot) { return slot.id == id; });
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why the class forbids copying and the
    // destructor must unregister it.
    sink_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogEntry& e : entries_)
        if (e.level == level) out.push_back(e.text);
    return out;
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (const LogEntry& e : entries_)
        out.push_back(e.text);
    return out;
}

}  // namespace hexpeg::platform
