// The native half of Driver.java: it stands in for the screens and the main loop.

#include "engine/platform/Device.h"
#include "engine/platform/MainThread.h"
#include "services/GameSharing.h"
#include "state/CloudKeyManager.h"
#include "state/DataManager.h"

#include <jni.h>

#include <thread>

using namespace velmora;

namespace {

// Optional, so that open and close decide when the device begins and ends, not the loading of the
// library.
std::optional<engine::Device> device;

// Shared by two entry points, so that the same requests run on a Java thread and on a purely
// native one.
void requestEverything() {
    GameSharing::initGameSharing();
    GameSharing::SubmitScore(42, LEADERBOARD_SURVIVAL);
    GameSharing::ShowLeaderboards(LEADERBOARD_CHARGE);
    GameSharing::UnlockAchivement(4);
    GameSharing::ShowAchievementsUI();
    GameSharing::InApp(3);
    GameSharing::CheckInApp();
    GameSharing::CloudSave();
    GameSharing::CloudLoad();
    GameSharing::ShowSNS();
}

} // namespace

// JNI finds a native method by its exported name, so the last part must match the method's name in
// the Java class.
#define DRIVER(type, name) extern "C" JNIEXPORT type JNICALL Java_com_thornapplelabs_velmora_Driver_##name

DRIVER(void, open)(JNIEnv* env, jclass, jstring folder) {
    const char* path = env->GetStringUTFChars(folder, nullptr);
    device.emplace(engine::DeviceSetup{.assetFolder = path, .dataFolder = path});
    // The pointer is invalid after this, so the device is built first.
    env->ReleaseStringUTFChars(folder, path);
}

DRIVER(void, close)(JNIEnv*, jclass) {
    device.reset();
}

DRIVER(void, requestEverything)(JNIEnv*, jclass) {
    requestEverything();
}

DRIVER(void, requestEverythingFromNativeThread)(JNIEnv*, jclass) {
    // A new native thread is not attached to the virtual machine. Joining it means that the
    // requests have been made when Java gets control back.
    std::thread(requestEverything).join();
}

DRIVER(jboolean, gameServicesAvailable)(JNIEnv*, jclass) {
    return GameSharing::IsGPGAvailable();
}

DRIVER(void, serveMainThread)(JNIEnv*, jclass) {
    // Runs the posted work on whichever thread Java calls from.
    engine::servePostedWork();
}

DRIVER(jint, vesks)(JNIEnv*, jclass) {
    return DataManager::get_instance()->getVesk();
}

DRIVER(jint, score)(JNIEnv*, jclass) {
    return GameSharing::localPlayerScore;
}

DRIVER(jboolean, takeCloudLoaded)(JNIEnv*, jclass) {
    return CloudKeyManager::getInstance()->takeLoaded();
}
