/*
 * Defines the function pointers, null at first, and fills them by name through the caller's
 * loader. Load stops at the first name not found, leaving the pointers after it as they were.
 */
#include <string>

#include "engine/render/gl_functions.h"

namespace vk::gl {

#define VK_GL_DEFINE(type, name) type name = nullptr;
VK_GL_FUNCTIONS(VK_GL_DEFINE)
#undef VK_GL_DEFINE

bool Load(ProcLoader loader, std::string* missing) {
#define VK_GL_LOAD(type, name)                         \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        if (missing) *missing = "gl" #name;            \
        return false;                                  \
    }
    VK_GL_FUNCTIONS(VK_GL_LOAD)
#undef VK_GL_LOAD
    return true;
}

}  // namespace vk::gl
