/*
 * Receives the host's native calls and posts their work to the main thread, so that they change
 * game state only there.
 */
#include "services/HostCallbacks.h"

#include "engine/platform/JniHost.h"
#include "engine/platform/System.h"
#include "services/GameSharing.h"
#include "state/CloudKeyManager.h"
#include "state/DataManager.h"

using namespace velmora;

jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::setHost(std::make_shared<engine::JniHost>(*vm, HOST_ACTIVITY));
    return JNI_VERSION_1_6;
}

void Java_com_thornapplelabs_velmora_AppActivity_InappSuccess(JNIEnv*, jobject, jint pack) {
    // The pack is captured by value because this call may have returned before the task runs.
    engine::post([pack] { DataManager::get_instance()->addVesk(DataManager::InAppVesk(pack)); });
}

void Java_com_thornapplelabs_velmora_AppActivity_CloudLoadEnd(JNIEnv*, jobject) {
    engine::post([] { CloudKeyManager::getInstance()->LoadEnd(); });
}

void Java_com_thornapplelabs_velmora_AppActivity_callCppCallback(JNIEnv*, jobject) {
    engine::post(GameSharing::collectScore);
}
