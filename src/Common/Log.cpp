#include "Common/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace kyr5 {

namespace {

// The logger writes through one distributing sink, whose own lock makes switching from
// standard error to the file safe while other threads log.
struct TLogState {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> Sink;
    std::shared_ptr<spdlog::logger> Logger;

    TLogState()
        : Sink(std::make_shared<spdlog::sinks::dist_sink_mt>()),
          Logger(std::make_shared<spdlog::logger>("kyr5", Sink)) {
        Sink->add_sink(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        Logger->set_level(spdlog::level::warn);
    }
};

TLogState& State() {
    static TLogState state;
    return state;
}

} // namespace

spdlog::logger& Log() {
    return *State().Logger;
}

bool OpenLogFile(const std::filesystem::path& path) {
    try {
        std::filesystem::create_directories(path.parent_path());
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), false);
        State().Sink->set_sinks({file});
        State().Logger->set_level(spdlog::level::info);
        State().Logger->flush_on(spdlog::level::warn);
        return true;
    } catch (const std::exception& error) {
        Log().warn("cannot open log file {}: {}", path.string(), error.what());
        return false;
    }
}

} // namespace kyr5
