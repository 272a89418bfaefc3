#include "platform/jni_runtime.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/log.h"

namespace jni {
namespace {

constexpr const char* kDebianLibjvm = "/usr/lib/jvm/java-17-openjdk-amd64/lib/server/libjvm.so";

std::atomic<JavaVM*> g_vm{nullptr};
std::atomic<bool> g_reported{false};

// A VM starting on its own thread: the other threads wait for it.
std::mutex g_startMutex;
std::condition_variable g_started;
bool g_starting = false;
thread_local bool t_isStarter = false;

void waitForStart() {
    // The callback run on the starting thread may call env(); without this exit it would wait for
    // a flag that only its own thread clears.
    if (t_isStarter) return;
    std::unique_lock lock(g_startMutex);
    g_started.wait(lock, [] { return !g_starting; });
}

// The VM's start (its own threads, made from this one, with it) runs when
// the program's other threads leave the processor to it: on one core the
// first frames come first, and a thread that needs the VM waits, leaving it
// the core. With cores to spare it starts beside them as before. Java calls
// run on the calling threads, at their own priority.
void yieldToOtherThreads() {
#ifdef __linux__
    constexpr int kLowestPriority = 19;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowestPriority) != 0)
        eng::log::debug("Java bridge: the VM starts at normal priority (%s)", std::strerror(errno));
#endif
}

// Logs why there is no VM, once per process.
void reportMissing(const std::string& why) {
    // exchange gives back the old value, so of several threads failing at once only one logs.
    if (!g_reported.exchange(true)) eng::log::warning("Java bridge: %s; Java calls give empty results", why.c_str());
}

struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

std::string firstExisting(const std::vector<std::string>& paths) {
    for (const std::string& p : paths)
        if (std::filesystem::exists(p)) return p;
    return {};
}

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// Some options the VM cannot honour (an agent it cannot load, say) make it
// abort as it starts, ending the game with status 1 and no word of the game's.
// The VM calls this hook as it aborts: while it starts, the game says why,
// naming the variable that brought the options, and ends with the status of a
// start-up error. Later aborts (a crash) take the VM's own way.
std::atomic<bool> g_vmStarting{false};

void reportAbortDuringVmStart() {
    if (!g_vmStarting) return;
    const char* variable = std::getenv("JAVA_TOOL_OPTIONS") ? "JAVA_TOOL_OPTIONS"
                           : std::getenv("_JAVA_OPTIONS")   ? "_JAVA_OPTIONS"
                                                            : nullptr;
    if (variable)
        eng::log::error(
            "Java bridge: the Java VM refused the options of %s and stopped the game; "
            "correct or unset the variable",
            variable);
    else
        eng::log::error("Java bridge: the Java VM stopped the game as it started");
    std::fflush(nullptr);
    _exit(2);
}

CreateJavaVM loadCreateFunction(const std::string& libjvm) {
    // The handle is never closed: the VM's code must stay mapped for as long as the VM runs.
    void* handle = dlopen(libjvm.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return reinterpret_cast<CreateJavaVM>(dlsym(handle, "JNI_CreateJavaVM"));
}

}  // namespace

void useJavaVM(JavaVM* vm) { g_vm = vm; }

std::vector<std::string> libjvmCandidates(const char* javaHome) {
    std::vector<std::string> out;
    // A JAVA_HOME of "/opt/jdk" gives "/opt/jdk/lib/server/libjvm.so". An empty one counts as
    // unset, or the path would start at the root folder.
    if (javaHome && *javaHome) out.push_back(std::string(javaHome) + "/lib/server/libjvm.so");
    out.push_back(kDebianLibjvm);
    return out;
}

bool startEmbeddedJvm(const EmbeddedJvmOptions& options) {
    if (g_vm) {
        eng::log::warning("Java bridge: a Java VM already runs in this process");
        return false;
    }
    std::string libjvm =
        options.libjvmPath.empty() ? firstExisting(libjvmCandidates(std::getenv("JAVA_HOME"))) : options.libjvmPath;
    CreateJavaVM create = libjvm.empty() ? nullptr : loadCreateFunction(libjvm);
    if (!create) {
        reportMissing(libjvm.empty() ? "no libjvm found" : "cannot load " + libjvm);
        return false;
    }
    std::vector<std::string> texts{"-Djava.class.path=" + options.classPath};
    texts.insert(texts.end(), options.options.begin(), options.options.end());
    texts.push_back("abort");
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) vmOptions[i].optionString = texts[i].data();
    vmOptions.back().extraInfo = reinterpret_cast<void*>(&reportAbortDuringVmStart);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    g_vmStarting = true;
    const jint created = create(&vm, reinterpret_cast<void**>(&env), &args);
    g_vmStarting = false;
    if (created != JNI_OK) {
        reportMissing("the Java VM of " + libjvm + " did not start");
        return false;
    }
    g_vm = vm;
    eng::log::info("Java bridge: Java VM started from %s", libjvm.c_str());
    return true;
}

void startEmbeddedJvmInBackground(EmbeddedJvmOptions options, std::function<void()> whenStarted) {
    {
        std::lock_guard lock(g_startMutex);
        g_starting = true;
    }
    std::thread([options = std::move(options), whenStarted = std::move(whenStarted)] {
        t_isStarter = true;
        yieldToOtherThreads();
        if (startEmbeddedJvm(options) && whenStarted) whenStarted();
        // JNI_CreateJavaVM attached this thread; it ends here.
        if (JavaVM* vm = g_vm) vm->DetachCurrentThread();
        {
            std::lock_guard lock(g_startMutex);
            g_starting = false;
        }
        g_started.notify_all();
    }).detach();
}

bool available() {
    waitForStart();
    return g_vm != nullptr;
}

JNIEnv* env() {
    waitForStart();
    JavaVM* vm = g_vm;
    if (!vm) {
        reportMissing("no Java VM");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED || vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    // Arms the detach at thread exit only for threads attached here. One that was attached
    // already, such as a thread of Java's own, returned above and is not ours to detach.
    t_attachment.vm = vm;
    return env;
}

jclass findClass(JNIEnv* env, const char* name) {
    static std::mutex mutex;
    static std::map<std::string, jclass> classes;
    std::lock_guard lock(mutex);
    if (auto it = classes.find(name); it != classes.end()) return it->second;
    jclass local = env->FindClass(name);
    if (!local) {
        clearException(env);
        return nullptr;
    }
    // A local reference is valid only in the thread and native call that made it, so the shared
    // map needs a global one.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    // Only successes are stored; an absent class is looked up afresh on the next call.
    if (global) classes.emplace(name, global);
    return global;
}

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace jni

#if defined(__ANDROID__)
// The application's Java side loads the library; the VM comes with it.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    jni::useJavaVM(vm);
    return JNI_VERSION_1_6;
}
#endif
