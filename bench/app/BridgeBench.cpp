// One round trip of each bridge call into the real Java side: language, text, event, command.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/JNIUtils.h"
#include "common/PlatformUtils.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "tools/jvmhost/JvmHost.h"

namespace {

void BM_Language(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(JNIUtils::CallJNILANGUAGE());
}
BENCHMARK(BM_Language);

void BM_LanguageTag(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlatformUtils::getCurrentLanguage());
}
BENCHMARK(BM_LanguageTag);

void BM_LocalisedText(benchmark::State& state) {
    jvmhost::JvmHost::current()->forceLanguage(1);
    for (auto _ : state) benchmark::DoNotOptimize(PlatformUtils::localizeString("Pause", 14));
    jvmhost::JvmHost::current()->clearForcedLanguage();
}
BENCHMARK(BM_LocalisedText);

// The Java side appends each event and command to its log file, so these include one append.
void BM_Event(benchmark::State& state) {
    for (auto _ : state) PlatformUtils::logEvent("turn on effects");
}
BENCHMARK(BM_Event);

void BM_Command(benchmark::State& state) {
    for (auto _ : state) JNIUtils::CallJNI(4113);
}
BENCHMARK(BM_Command);

// The cost of a look-up that fails (a Java side without the method).
void BM_MissingMethod(benchmark::State& state) {
    for (auto _ : state) JNIUtils::CallJNI(JNIUtils::CLASS_NAME, "noSuchCommand", "(I)V", 1);
}
BENCHMARK(BM_MissingMethod);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The Java side's logs go to a scratch folder, removed at the end.
    std::string folder = (std::filesystem::temp_directory_path() / "bench-bridge-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    engine::FileUtils::getInstance().setWritablePath(folder);
    // The failed look-ups log a line each; the benchmark measures the bridge, not the log.
    engine::setDebugLogSink([](const std::string&) {});
    if (jvmhost::JvmHost::start() == nullptr) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
