#pragma once
// GlProgram: one linked GLSL program (vertex + fragment), owned and deleted with the object.
//
// Contract: needs the current OpenGL context on the calling thread (the main thread) for
// every call, including destruction. `build` compiles and links; a failure is soft (false)
// with the compiler's log in `error`. Not copyable; movable.

#include <string>

namespace platform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void use() const;
    /// -1 when the program has no such uniform (or the linker dropped it as unused).
    int uniform(const char* name) const;
    unsigned id() const { return program; }

private:
    unsigned program = 0;
};

} // namespace platform
