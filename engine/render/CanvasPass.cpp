/*
 * Holds the installed interface pass as an atomic, non-owning pointer, so the pass must outlive
 * its use.
 */
#include "engine/render/CanvasPass.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<const CanvasPass*> installed{nullptr};

}  // namespace

void CanvasPass::Install(const CanvasPass* pass) {
    installed.store(pass);
}

const CanvasPass* CanvasPass::Installed() {
    return installed.load();
}

}  // namespace engine
