// The window memory benchmark's reference: the bare stack the game's window stands on, with
// nothing of ours in it. A JVM made with the window's own options (the options file given, and
// the game's class path when given: the JVM maps its class-data archive only for that path),
// and on a thread of its own, as the java launcher runs main, an empty SDL window (540 x 960 or
// the size given) cleared and presented forty times a second on the same accelerated renderer,
// until killed.
// Usage: window_memory_bare OPTIONS_FILE [WIDTHxHEIGHT [CLASS_PATH]] (540x960 by default)
#include <SDL.h>
#include <jni.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> readOptions(const char* file) {
    std::vector<std::string> options;
    std::ifstream in(file);
    std::string word;
    // A word the file quotes (a path) is given to the JVM without its quotes, as java @file does.
    while (in >> word) {
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
        options.push_back(word);
    }
    return options;
}

int showEmptyWindow(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_memory_bare: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "window_memory_bare: no accelerated renderer: %s\n", SDL_GetError());
        return 1;
    }
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        SDL_SetRenderDrawColor(renderer, 40, 30, 60, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Delay(25);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int width = 540, height = 960;
    if (argc < 2 || argc > 4 || (argc >= 3 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2)) {
        std::fprintf(stderr, "usage: window_memory_bare OPTIONS_FILE [WIDTHxHEIGHT [CLASS_PATH]]\n");
        return 2;
    }
    std::vector<std::string> texts = readOptions(argv[1]);
    if (argc == 4) texts.push_back(std::string("-Djava.class.path=") + argv[3]);
    std::vector<JavaVMOption> options;
    for (std::string& text : texts) options.push_back(JavaVMOption{text.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "window_memory_bare: the JVM could not be made\n");
        return 1;
    }
    int status = 0;
    std::thread run([&] { status = showEmptyWindow(width, height); });
    run.join();
    return status;
}
