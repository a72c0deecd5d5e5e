/*
 * Lets native code call the static methods of one Java class. The constructor looks the class up
 * once; each call then gets its thread's environment, finds the method by name and signature, and
 * converts the argument and result. A Java exception on the way is cleared and becomes an empty
 * result.
 */
#include "engine/platform/JniHost.h"

namespace engine {
namespace {

/// Joins a native thread to the JVM until that thread ends.
class Attachment {
public:
    explicit Attachment(JavaVM& vm) : m_vm(vm) {
        vm.AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&m_env), nullptr);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    ~Attachment() { m_vm.DetachCurrentThread(); }

    JNIEnv* env() const { return m_env; }

private:
    JavaVM& m_vm;
    JNIEnv* m_env = nullptr;
};

// A thread that the JVM already knows is used as it is and never detached here. Another is
// attached on its first call and stays so for later ones.
JNIEnv* threadEnvironment(JavaVM& vm) {
    JNIEnv* env = nullptr;
    if (vm.GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        return env;
    thread_local const Attachment attachment(vm);
    return attachment.env();
}

/// Whether there was one.
bool clearException(JNIEnv& env) {
    const bool pending = env.ExceptionCheck();
    env.ExceptionClear();
    return pending;
}

// A JNI signature ends with its return type, which picks the call: "(I)V" is void. The JVM reads
// as many arguments as the signature names, so for "()V" the argument goes unread.
int invoke(JNIEnv& env, jclass type, jmethodID method, const std::string& signature, const jvalue& argument) {
    if (signature.ends_with('Z'))
        return env.CallStaticBooleanMethodA(type, method, &argument);
    if (signature.ends_with('I'))
        return env.CallStaticIntMethodA(type, method, &argument);
    env.CallStaticVoidMethodA(type, method, &argument);
    return 0;
}

} // namespace

JniHost::JniHost(JavaVM& vm, std::string className) : m_vm(vm), m_className(std::move(className)) {
    JNIEnv& env = *threadEnvironment(vm);
    // This reference is local and ends with the native call, hence the global one. If the class is
    // not found, `m_class` stays null and `call` gives nothing.
    const jclass found = env.FindClass(m_className.c_str());
    if (!clearException(env))
        m_class = static_cast<jclass>(env.NewGlobalRef(found));
}

std::optional<int> JniHost::call(const HostCall& call) {
    JNIEnv* env = threadEnvironment(m_vm);
    if (!env || !m_class || call.className != m_className)
        return std::nullopt;
    const jmethodID method = env->GetStaticMethodID(m_class, call.method.c_str(), call.signature.c_str());
    if (clearException(*env))
        return std::nullopt;

    jvalue argument{};
    const auto* text = std::get_if<std::string>(&call.argument);
    if (text)
        argument.l = env->NewStringUTF(text->c_str());
    else if (const int* number = std::get_if<int>(&call.argument))
        argument.i = *number;
    // Making the string can throw, and no method may be called while an exception is pending.
    if (clearException(*env))
        return std::nullopt;

    const int result = invoke(*env, m_class, method, call.signature, argument);
    const bool threw = clearException(*env);
    // A native thread may not return to Java, which would free local references, so they would
    // pile up.
    if (text)
        env->DeleteLocalRef(argument.l);
    return threw ? std::nullopt : std::optional(result);
}

} // namespace engine
