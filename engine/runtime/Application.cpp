// The application base: the one registered instance and its context attributes.
#include "engine/runtime/Application.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

Application* gInstance = nullptr;
GLContextAttrs gAttrs;

}  // namespace

Application::Application() {
    if (gInstance) log("Application: a second application replaces the one registered");
    gInstance = this;
}

Application::~Application() {
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() { return gInstance; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { gAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return gAttrs; }

}  // namespace engine
