// The main of a benchmark program that draws into real windows: Google Benchmark's start and
// end around SDL's video, with what the program must let go while SDL is still there.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>

// Answers the process's exit status: 1 when there is no display to open windows on.
template <typename BeforeVideoEnds>
int runWithVideo(int argc, char** argv, const char* programName, BeforeVideoEnds beforeVideoEnds) {
    benchmark::Initialize(&argc, argv);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: no video (%s); run inside Xvfb\n", programName, SDL_GetError());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    beforeVideoEnds();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
