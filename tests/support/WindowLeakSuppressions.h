#pragma once
// LeakSanitizer, in the sanitizer builds: allocations that third-party libraries (the Mesa GL
// driver and its LLVM JIT, SDL, X, D-Bus, OpenAL) keep until the process ends. Only modules
// outside this repository are named; a leak in our code is still reported. Include this from
// exactly one source of every test program that opens a window, so it holds however the
// program is run.

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libSDL2\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libdbus-1.so\n"
           "leak:libopenal.so\n"
           "leak:libasound.so\n"
           "leak:libpulse\n";
}
