#include "render_gl/ui_renderer.h"

namespace RenderGl {

struct UiRenderer::Impl {
  std::string assetRoot;
};

UiRenderer::UiRenderer(std::string assetRoot) : impl_(std::make_unique<Impl>()) {
  impl_->assetRoot = std::move(assetRoot);
}
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init() { return true; }

void UiRenderer::Draw(Engine::World&, int, int, FrameStats&) {}

}  // namespace RenderGl
