// Small helpers over raw GL: compiling a shader program and looking up its uniforms.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

// Links a program from vertex and fragment sources; 0 with `error` set on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

}  // namespace engine::gl
