// ApiError: a request the service refuses, with the HTTP status and a JSON error naming why.
#pragma once

#include <stdexcept>
#include <string>

namespace hexpeg::server {

struct ApiError : std::runtime_error {
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status(status), code(std::move(code)) {}
    int status;
    std::string code;  // a short stable word a client can switch on, e.g. "tournament_full"
};

}  // namespace hexpeg::server
