// Composes the same video wall (16 cells of 176 x 144 in a 480 x 640 window with one enlarged
// cell, all of them with a new picture at every paint or only one; and one 704 x 576 picture over
// a 640 x 480 full screen) through the renderer and through the drawing layer's StretchBlt, checks
// that the screen shows the same pixels, and prints the time per paint of each and their ratio.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "gfx/device_context.h"
#include "media/video_renderer.h"

namespace {

using namespace pocketeye;

constexpr int kPaints = 300;
constexpr WindowHandle kWindow{1};

// A screen that keeps the last picture presented, taking what changed as the window system does.
class KeepingPresenter : public VideoPresenter {
 public:
  explicit KeepingPresenter(Size screen) : screen_(screen) {}

  std::optional<Rect> clientRectOnScreen(WindowHandle) const override {
    return Rect{0, 0, screen_.cx, screen_.cy};
  }
  Size screenSize() const override { return screen_; }
  bool present(WindowHandle, const CDibSection& picture, std::span<const Rect> changed) override {
    if (!last || last->width() != picture.width() || last->height() != picture.height()) {
      last = std::make_unique<CDibSection>(picture);
      return true;
    }
    for (const Rect& area : changed)
      last->copyArea(picture, area);
    return true;
  }
  void warn(const std::string& text, const std::string&) override {
    std::fprintf(stderr, "warning: %s\n", text.c_str());
  }

  std::unique_ptr<CDibSection> last;

 private:
  Size screen_;
};

struct Scene {
  const char* name;
  Size screen;
  bool fullScreen;
  Size picture;
  std::vector<Rect> cells;
  int selected;
  std::size_t changing;  // the cells whose picture is new at every paint, from the first
};

std::vector<uint8_t> pattern(Size size, int seed) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy) *
                             2);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7 + static_cast<std::size_t>(seed) * 31);
  return bytes;
}

double millisecondsPerPaint(std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count() / kPaints;
}

// The same composition done with the drawing layer, as the renderer would without its scaler.
std::unique_ptr<CDibSection> composeWithStretchBlt(const Scene& scene,
                                                   std::vector<CDibSection>& pictures,
                                                   double& milliseconds) {
  auto backBuffer =
      CDibSection::create(scene.screen.cx, scene.screen.cy, CDibSection::Format::kRgb565);
  const auto start = std::chrono::steady_clock::now();
  for (int paint = 0; paint < kPaints; ++paint) {
    std::memset(backBuffer->bits().data(), 0, backBuffer->bits().size());
    CDeviceContext target(backBuffer.get());
    const auto draw = [&](std::size_t cell) {
      const Rect to = scene.fullScreen ? backBuffer->bounds() : scene.cells[cell];
      CDibSection& picture = pictures[cell];
      target.stretchBlt(to, CDeviceContext(&picture), picture.bounds());
    };
    for (std::size_t cell = 0; cell < scene.cells.size(); ++cell) {
      if (static_cast<int>(cell) != scene.selected) draw(cell);
    }
    if (scene.selected >= 0) draw(static_cast<std::size_t>(scene.selected));
  }
  milliseconds = millisecondsPerPaint(std::chrono::steady_clock::now() - start);
  return backBuffer;
}

bool run(const Scene& scene) {
  KeepingPresenter presenter(scene.screen);
  CVideoRenderer renderer(presenter);
  if (!renderer.setUp(kWindow, scene.fullScreen)) return false;
  std::vector<int> channels;
  std::vector<Rect> sources;
  std::vector<CDibSection> pictures;
  for (std::size_t cell = 0; cell < scene.cells.size(); ++cell) {
    const int channel = static_cast<int>(cell);
    const std::vector<uint8_t> pixels = pattern(scene.picture, channel);
    renderer.putPicture(channel, pixels, scene.picture.cx, scene.picture.cy);
    auto picture =
        CDibSection::create(scene.picture.cx, scene.picture.cy, CDibSection::Format::kRgb565);
    std::memcpy(picture->bits().data(), pixels.data(), pixels.size());
    pictures.push_back(*picture);
    channels.push_back(channel);
    sources.push_back({0, 0, scene.picture.cx, scene.picture.cy});
  }
  // A second picture and a paint leave a spare surface holding the pattern too, so that taking
  // a surface and putting it back is a new picture with the same pixels.
  renderer.paint(channels, scene.cells, sources, scene.selected);
  for (std::size_t cell = 0; cell < scene.cells.size(); ++cell) {
    const std::vector<uint8_t> pixels = pattern(scene.picture, static_cast<int>(cell));
    renderer.putPicture(static_cast<int>(cell), pixels, scene.picture.cx, scene.picture.cy);
  }
  renderer.paint(channels, scene.cells, sources, scene.selected);
  const auto start = std::chrono::steady_clock::now();
  for (int paint = 0; paint < kPaints; ++paint) {
    for (std::size_t cell = 0; cell < scene.changing; ++cell) {
      const int channel = static_cast<int>(cell);
      renderer.putSurface(channel, renderer.takeSurface(channel, scene.picture, scene.picture));
    }
    renderer.paint(channels, scene.cells, sources, scene.selected);
  }
  const double ours = millisecondsPerPaint(std::chrono::steady_clock::now() - start);

  double reference = 0;
  const auto expected = composeWithStretchBlt(scene, pictures, reference);
  const bool same = presenter.last && presenter.last->bits().size() == expected->bits().size() &&
                    std::memcmp(presenter.last->bits().data(), expected->bits().data(),
                                expected->bits().size()) == 0;
  std::printf("%-34s renderer %7.3f ms/paint  StretchBlt %7.3f ms/paint  ratio %5.1f  %s\n",
              scene.name, ours, reference, reference / ours,
              same ? "same pixels" : "PIXELS DIFFER");
  return same;
}

std::vector<Rect> gridCells(Size window, int columns) {
  std::vector<Rect> cells;
  for (int row = 0; row < columns; ++row) {
    for (int column = 0; column < columns; ++column) {
      cells.push_back({column * window.cx / columns, row * window.cy / columns,
                       (column + 1) * window.cx / columns, (row + 1) * window.cy / columns});
    }
  }
  return cells;
}

}  // namespace

int main() {
  std::vector<Rect> wall = gridCells({480, 640}, 4);
  wall[5] = {60, 80, 240, 320};  // the selected cell, enlarged
  const Scene scenes[] = {
      {"16 cells 176x144 in 480x640", {480, 640}, false, {176, 144}, wall, 5, 16},
      {"16 cells, one of them new each paint", {480, 640}, false, {176, 144}, wall, 5, 1},
      {"full screen 704x576 on 640x480", {640, 480}, true, {704, 576}, {{0, 0, 640, 480}}, -1, 1},
  };
  bool allSame = true;
  for (const Scene& scene : scenes)
    allSame = run(scene) && allSame;
  return allSame ? 0 : 1;
}
