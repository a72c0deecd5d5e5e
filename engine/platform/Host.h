#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

/// A call of one of the host's static methods.
struct HostCall {
    std::string className;
    std::string method;
    /// In JNI notation, such as "(I)V".
    std::string signature;
    std::variant<std::monostate, int, std::string> argument{};

    bool operator==(const HostCall&) const = default;
};

/// The platform's half of the application.
class Host {
public:
    virtual ~Host() = default;

    /// The method's result (0 for void, 0 or 1 for a boolean), or nothing when the host has no such method.
    virtual std::optional<int> call(const HostCall& call) = 0;
};

/// Null leaves the application without a host: every method is then missing.
void setHost(std::shared_ptr<Host> host);
std::optional<int> callHost(const HostCall& call);

} // namespace engine
