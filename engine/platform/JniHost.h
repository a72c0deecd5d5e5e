#pragma once

#include "engine/platform/Host.h"

#include <jni.h>

namespace engine {

/// The host when a JVM has loaded the library: the static methods of one Java class. It may be called from any thread,
/// and leaves no Java exception pending.
class JniHost : public Host {
public:
    /// Make it in `JNI_OnLoad`: only there is the application's own class loader sure to be asked for the class.
    JniHost(JavaVM& vm, std::string className);

    std::optional<int> call(const HostCall& call) override;

private:
    JavaVM& m_vm;
    std::string m_className;
    /// Never released: the JVM is gone by the time the library's statics are destroyed.
    jclass m_class = nullptr;
};

} // namespace engine
