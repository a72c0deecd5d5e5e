#pragma once

// What the library exports to its host. Each may be called from any thread and hands its work to the main thread. None
// uses the JNI arguments, so a host without a JVM passes null.

#include <jni.h>

extern "C" {

/// Vesk pack 1-4 has been bought. Call it once for each purchase.
JNIEXPORT void JNICALL Java_com_thornapplelabs_velmora_AppActivity_InappSuccess(JNIEnv*, jobject, jint pack);

/// A cloud load has written its values into the save.
JNIEXPORT void JNICALL Java_com_thornapplelabs_velmora_AppActivity_CloudLoadEnd(JNIEnv*, jobject);

/// A score is ready for the host's `collectScore`.
JNIEXPORT void JNICALL Java_com_thornapplelabs_velmora_AppActivity_callCppCallback(JNIEnv*, jobject);
}
