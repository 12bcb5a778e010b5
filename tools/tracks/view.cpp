// palvrenco-track-view: plays one spin of the shipped tracks through the
// result player on a manual clock and draws, seen from above in the
// wheel's own turn, the pocket ring, the ball's path from the drop and
// where it came to rest, into a PNG.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ClassRegistration.h"
#include "games/Ball.h"
#include "games/RoulettePockets.h"
#include "games/RouletteResultManager.h"
#include "games/RouletteTools.h"
#include "games/Track.h"
#include "games/TrackList.h"
#include "games/Wheel.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/ImageCodec.h"
#include "platform/runtime/ClassRegistry.h"

namespace {

using platform::Vector3;

// Three values give an opaque colour, since alpha defaults to 255.
struct Rgba {
  std::uint8_t r, g, b, a = 255;
};

// A square RGBA picture with scene point (0, 0) at its centre and `scale` pixels per scene unit.
// Later drawing replaces earlier pixels without blending, so the order of calls decides what
// shows.
class Canvas {
 public:
  Canvas(int size, float scale) : size_(size), scale_(scale), pixels_(static_cast<std::size_t>(size * size) * 4) {}
  void Fill(Rgba c) {
    for (int i = 0; i < size_ * size_; ++i) Put(i % size_, i / size_, c);
  }
  // Scene x, z seen from above (+y): x to the right, z downwards.
  float X(Vector3 p) const { return size_ / 2.0f + p.x * scale_; }
  float Y(Vector3 p) const { return size_ / 2.0f + p.z * scale_; }
  // Pixels outside the picture are dropped, so the shapes below need no clipping of their own.
  void Put(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
    std::uint8_t* p = &pixels_[static_cast<std::size_t>(y * size_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
  // Tests each pixel of the enclosing square against the circle. The extra 1 makes up for the cast
  // cutting off the fraction. Radius 1.2 around (10, 10) sets five pixels: the middle and its four
  // direct neighbours.
  void Dot(float cx, float cy, float radius, Rgba c) {
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius) + 1; ++y) {
      for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius) + 1; ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) Put(x, y, c);
      }
    }
  }
  // Overlapping dots about one pixel apart make the line. At least one step is taken, so two equal
  // points give a dot and not a division by zero.
  void Line(Vector3 a, Vector3 b, Rgba c) {
    const float dx = X(b) - X(a), dy = Y(b) - Y(a);
    const int n = std::max(1, static_cast<int>(std::hypot(dx, dy)));
    for (int i = 0; i <= n; ++i) Dot(X(a) + dx * i / n, Y(a) + dy * i / n, 1.2f, c);
  }
  // Every pixel whose scene point (x, z) makes `colour` return a colour.
  template <class F>
  void Shade(F colour) {
    for (int y = 0; y < size_; ++y) {
      for (int x = 0; x < size_; ++x) {
        // The inverse of X and Y, taken at the middle of the pixel.
        const Vector3 p{(x + 0.5f - size_ / 2.0f) / scale_, 0, (y + 0.5f - size_ / 2.0f) / scale_};
        if (auto c = colour(p)) Put(x, y, *c);
      }
    }
  }
  // An empty encoding counts as a failure, just as a stream error does.
  bool Save(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> png = platform::ImageCodec::EncodePng(size_, size_, pixels_);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return !png.empty() && static_cast<bool>(out);
  }

 private:
  int size_;
  float scale_;
  std::vector<std::uint8_t> pixels_;
};

bool IsRed(int number) {
  static const std::set<int> red = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
  return red.count(number) != 0;
}

}  // namespace

// Loads the assets, plays the spin to its end and only then draws, because the landed pocket must
// be known for the colouring. Returns 1 when no spin starts or the picture cannot be saved.
int main(int argc, char** argv) {
  CLI::App app{"Draws one roulette spin of the shipped tracks"};
  std::filesystem::path tracks;
  std::filesystem::path out = "track.png";
  std::string number = "17";
  std::string wheelKind = "R37";
  bool reverse = false;
  app.add_option("--tracks", tracks, "folder of the track assets")->required();
  app.add_option("--number", number, "the result number");
  app.add_option("--wheel", wheelKind, "R37 or R38")->check(CLI::IsMember({"R37", "R38"}));
  app.add_flag("--reverse", reverse, "the mirrored spin with the reverse tables");
  app.add_option("-o,--out", out, "the PNG to write");
  CLI11_PARSE(app, argc, argv);

  platform::Log::SetLevel(platform::LogLevel::Off);
  // Registers each file under "Tracks/" plus its full file name, before any spin can ask for a
  // track.
  for (const auto& entry : std::filesystem::directory_iterator(tracks)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes(static_cast<std::size_t>(entry.file_size()), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    platform::Resources::RegisterText("Tracks/" + entry.path().filename().string(), std::move(bytes));
  }
  app::RegisterAllClasses(platform::ClassRegistry::Global());
  auto clock = std::make_shared<platform::ManualClock>();
  platform::Engine engine(clock);
  platform::Time::SetFixedDeltaTime(1.0 / 60);
  const RouletteType type = wheelKind == "R37" ? RouletteType::European : RouletteType::American;
  auto tableObject = platform::GameObject::Create("RouletteTable");
  auto ball = tableObject->CreateChild("Ball")->AddComponent<Ball>();
  auto wheel = tableObject->CreateChild("Wheel")->AddComponent<Wheel>();
  auto manager = tableObject->AddComponent<RouletteResultManager>();
  manager->_RouType = type;
  // The clock moves by hand, one sixtieth of a second per engine frame, so the spin runs in equal
  // steps however fast the machine is.
  auto frame = [&] {
    clock->Advance(1.0 / 60);
    engine.Frame();
  };
  frame();
  // The mirroring is given twice, in this shared flag and in the call below; both must have the
  // same value.
  RouletteTools::_TrackReverse = reverse;
  if (!manager->ToPlayBallAnimal(number, 17, reverse)) {
    std::cerr << "palvrenco-track-view: no spin for " << number << "\n";
    return 1;
  }
  // Handed over by hand after the spin has started, when the manager has a track to give.
  RouletteTools::CurrentTrackDesc = manager->CurrentTrackDesc;
  const float duration = manager->CurrentTrackDesc->track->AnimationDuration();
  // The ball's places in the wheel's own turn, from the drop on.
  std::vector<Vector3> path;
  const platform::Quaternion tilt = platform::Quaternion::Euler(270, 0, 0);
  // Takes the fixed 270 degree tilt out of the wheel's rotation, then undoes the remaining turn on
  // the ball's position. No wheel position is subtracted, so the wheel has to stand at the origin.
  auto inWheel = [&] {
    const platform::Quaternion turn = wheel->transform()->rotation() * platform::Quaternion::Inverse(tilt);
    return platform::Quaternion::Inverse(turn) * ball->transform()->position();
  };
  // The number of frames is fixed beforehand, so the loop ends whatever the ball does. A track of
  // 6 s gives about 612 frames.
  for (int i = 0; i < static_cast<int>((4.2f + duration) * 60); ++i) {
    frame();
    if (ball->m_Free && ball->totalTime >= 20) path.push_back(inWheel());
  }
  const Wheel::Cells cells = *Wheel::GetCells(type);
  const int count = static_cast<int>(cells.size());
  const float width = 360.0f / count;
  // Read after the last frame, from the unconverted position and rotation, so it does not depend
  // on the recorded path.
  const int landed = roulette::PocketIndex(count, ball->transform()->position(), wheel->transform()->rotation());

  // At 130 pixels per unit the rim's outer radius of 2.25 takes 292.5 of the 320 pixels on each
  // side of the centre.
  Canvas canvas(640, 130);
  canvas.Fill({16, 60, 32});
  // Points that get no colour keep the green of the fill, which therefore has to come first.
  canvas.Shade([&](Vector3 p) -> std::optional<Rgba> {
    const float r = std::hypot(p.x, p.z);
    if (r > 2.0f && r < 2.25f) return Rgba{110, 70, 35};  // the wooden rim
    if (r < 1.2f || r > 1.5f) return std::nullopt;
    // In the wheel's frame its yaw is 0: pocket k lies k..k+1 widths clockwise of +x.
    const int k = static_cast<int>(std::floor(std::fmod(360.0f - roulette::Heading(p), 360.0f) / width)) % count;
    const int cell = static_cast<int>(cells[static_cast<std::size_t>(k)]);
    // Degrees past the start of the pocket. On 37 pockets, each 9.73 degrees wide, heading 30
    // becomes 330, which is pocket 33 and 8.92 degrees into it.
    const float edge = std::fmod(360.0f - roulette::Heading(p), width);
    // Tested before the pocket colours, so the landed pocket keeps its borders too.
    if (edge < 0.6f || r < 1.22f || r > 1.48f) return Rgba{200, 190, 150};  // frets
    if (k == landed) return Rgba{240, 210, 40};
    // Cell 1 is zero and cell 38 is double zero; other cells hold their number plus one, so 17 is
    // cell 18.
    if (cell == 1 || cell == 38) return Rgba{20, 140, 60};
    return IsRed(cell - 1) ? Rgba{190, 25, 30} : Rgba{25, 25, 25};
  });
  // Starts at 1 because each line needs the point before it; a path of fewer than two points draws
  // none.
  for (std::size_t i = 1; i < path.size(); ++i) {
    // Fades from pale yellow at the drop to orange-red at rest. With 100 points the shade falls
    // from 253 to 57, and it cannot go below 55.
    const auto shade = static_cast<std::uint8_t>(255 - 200 * i / path.size());
    canvas.Line(path[i - 1], path[i], {255, shade, static_cast<std::uint8_t>(shade / 2)});
  }
  // Drawn last so that the resting place lies on top of the path.
  if (!path.empty()) canvas.Dot(canvas.X(path.back()), canvas.Y(path.back()), 6, {255, 255, 255});
  if (!canvas.Save(out)) {
    std::cerr << "palvrenco-track-view: cannot write " << out << "\n";
    return 1;
  }
  // Reports the pocket where the ball came to rest, which is worked out separately from the
  // requested number, so the two can be compared.
  const int cell = static_cast<int>(cells[static_cast<std::size_t>(landed)]);
  std::cout << "spin " << number << (reverse ? " (mirrored)" : "") << " on " << wheelKind << ": rests in pocket "
            << (cell == 38 ? "00" : std::to_string(cell - 1)) << ", " << path.size() << " steps drawn into " << out
            << "\n";
  return 0;
}
