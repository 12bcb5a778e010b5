#include "TrackMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "games/RoulettePockets.h"
#include "games/RouletteTables.h"
#include "games/Track.h"
#include "games/TrackStream.h"
#include "games/Wheel.h"
#include "platform/engine/Math.h"

namespace tracks {

namespace {

using platform::Quaternion;
using platform::Vector3;

// The B18 stores hold a track for every magic of the number tables (0 ... 39);
// the B21 ones, which no table reads, a few.
int TracksOf(BallType ball) { return ball == BallType::B18 ? 40 : 12; }
constexpr int kTracks = 40;
constexpr float kFastSpeed = 2.2f;  // rad/s
constexpr float kSlowSpeed = 1.3f;
constexpr float kRimRadius = 2.1f;
constexpr float kRimHeight = 0.3f;
constexpr float kPocketRadius = 1.35f;
constexpr float kPocketHeight = 0.12f;
constexpr float kBallRadius = 0.06f;
constexpr double kDeg = 57.29578;

double Wrap360(double d) {
  d = std::fmod(d, 360.0);
  return d < 0 ? d + 360.0 : d;
}

double Wrap180(double d) {
  d = Wrap360(d);
  return d > 180 ? d - 360 : d;
}

double Smooth(double u) {
  u = std::clamp(u, 0.0, 1.0);
  return u * u * (3 - 2 * u);
}

// A portable uniform number in [0, 1) from the engine of one list.
struct Dice {
  std::mt19937 engine;
  explicit Dice(std::uint32_t seed) : engine(seed) {}
  double operator()() { return static_cast<double>(engine() >> 8) / 16777216.0; }
};

// How far inside the pocket the numbers that share a track land, for a
// rest place c: the smallest distance to a pocket edge, in pocket widths
// (negative when one of them misses).
double Margin(double c, int cellCount, const std::vector<std::tuple<int, float, int>>& uses) {
  const double width = 360.0 / cellCount;
  double margin = 1;
  for (const auto& [sign, offset, pocket] : uses) {
    const double place = Wrap360(sign * (c + std::trunc(offset))) / width;
    const double k = std::floor(place);
    const double inside = static_cast<int>(k) == pocket ? std::min(place - k, k + 1 - place) : -1;
    margin = std::min(margin, inside);
  }
  return margin;
}

std::vector<double> FitRests(int cellCount, BallType ball) {
  std::vector<double> rests(static_cast<std::size_t>(TracksOf(ball)));
  // Spread round the wheel where no table asks for a place.
  for (int m = 0; m < TracksOf(ball); ++m) rests[static_cast<std::size_t>(m)] = Wrap360(m * 137.50776 + (ball == BallType::B21 ? 40 : 0));
  if (cellCount != 37 || ball != BallType::B18) return rests;
  const RouletteNumberTables& tables = roulette::SingleZeroTables();
  std::map<int, std::vector<std::tuple<int, float, int>>> uses;
  for (int n = 0; n <= 36; ++n) {
    const std::string key = std::to_string(n);
    const int pocket = Wheel::GetNumberIndexByCellType(Wheel::WheelType37, static_cast<CellType>(n + 1));
    uses[tables.pointIndex.at(key) % kTracks].emplace_back(1, tables.pointAddTime.at(key), pocket);
    uses[tables.reversePointIndex.at(key) % kTracks].emplace_back(-1, tables.reversePointAddTime.at(key), pocket);
  }
  for (const auto& [m, list] : uses) {
    double best = -2;
    double bestC = 0;
    for (int i = 0; i < 36000; ++i) {
      const double c = i / 100.0;
      const double margin = Margin(c, cellCount, list);
      if (margin > best) {
        best = margin;
        bestC = c;
      }
    }
    if (best <= 0.05) throw std::runtime_error("the number tables cannot be fitted at magic " + std::to_string(m));
    rests[static_cast<std::size_t>(m)] = bestC;
  }
  return rests;
}

// Sorted position m lasts this long from the drop to the end key.
int EndKeyOf(int m, BallType ball) { return 330 + 9 * m + (ball == BallType::B21 ? 4 : 0); }

struct Shape {
  float startSpeed;      // rad/s
  float lastSpeed;       // rad/s
  double startAngle;     // degrees
  int endKey;            // the ball rests some keys before it
  double rest;           // wheel yaw minus ball heading at rest, degrees
};

Track MakeTrack(const Shape& shape, Dice& dice) {
  Track track;
  const int endKey = shape.endKey;
  const int lastKey = endKey + 20;
  const double end = endKey / 60.0;
  const double settle = end - 0.8;
  const double s = shape.startSpeed;
  const double last = shape.lastSpeed;
  auto wheelAngle = [&](double t) {
    const double tc = std::min(t, end);
    const double a = shape.startAngle + kDeg * (s * tc - 0.5 * (s - last) * tc * tc / end);
    return a + kDeg * last * std::max(0.0, t - end);
  };
  const double wheelRate = kDeg * (s - (s - last) * settle / end);  // deg/s at the settle
  // The ball's heading rate runs from the free spin's -438 deg/s to the
  // wheel's own rate at the settle; a smooth bump puts the rest where asked.
  const double base = -438.0 * settle + (438.0 + wheelRate) * settle / 2;
  const double restHeading = Wrap360(wheelAngle(end) + WheelTurnBeforeDrop(shape.startSpeed) + SpinAtDrop() - shape.rest) -
                             (wheelAngle(end) - wheelAngle(settle));
  const double bump = Wrap180(restHeading - base);
  auto heading = [&](double t) {
    if (t >= settle) return restHeading + (wheelAngle(t) - wheelAngle(settle));
    const double u = t / settle;
    // Integral of -438 + (438 + w) * smoothstep(u) over time, plus the bump.
    const double smoothIntegral = settle * (u * u * u - 0.5 * u * u * u * u);
    return -438.0 * t + (438.0 + wheelRate) * smoothIntegral + bump * Smooth(u);
  };
  // Strikes on the deflectors while the ball crosses the cone, then on the
  // pocket frets; where they fall varies from track to track.
  const int metal1 = static_cast<int>(settle * (0.50 + 0.06 * dice()) * 60);
  const int metal2 = static_cast<int>(settle * (0.62 + 0.06 * dice()) * 60);
  const int wood1 = static_cast<int>(settle * (0.84 + 0.04 * dice()) * 60);
  const int wood2 = static_cast<int>(settle * (0.92 + 0.03 * dice()) * 60);
  const int final = static_cast<int>(settle * 60);
  auto radius = [&](double u) {
    if (u < 0.38) return static_cast<double>(kRimRadius);
    const double fall = Smooth((u - 0.38) / 0.62);
    return kRimRadius + (kPocketRadius - kRimRadius) * fall;
  };
  double roll = 0;
  Vector3 previous;
  for (int i = 0; i <= lastKey; ++i) {
    const double t = i / 60.0;
    const double u = std::min(1.0, t / settle);
    double r = radius(u);
    // A hop outward after each strike, dying away over a fifth of a second.
    for (int strike : {metal1, metal2, wood1, wood2}) {
      const double since = t - strike / 60.0;
      if (since >= 0 && since < 0.2) r += 0.08 * std::sin(since / 0.2 * M_PI) * (strike < wood1 ? 1.0 : 0.4);
    }
    const double h = heading(t) * M_PI / 180;
    const double y = kRimHeight + (kPocketHeight - kRimHeight) * Smooth((u - 0.38) / 0.62);
    const Vector3 p{static_cast<float>(r * std::cos(h)), static_cast<float>(y), static_cast<float>(-r * std::sin(h))};
    if (i > 0 && t < settle) roll += (p - previous).Magnitude() / kBallRadius * kDeg;
    previous = p;
    const Vector3 radial = Vector3{p.x, 0, p.z} / std::max(1e-6f, Vector3{p.x, 0, p.z}.Magnitude());
    const Quaternion rotation = Quaternion::AngleAxis(static_cast<float>(std::fmod(roll, 360.0)), radial);
    BallSoundType sound = u < 0.38 ? BallSoundType::LOOP_WOOD : BallSoundType::LOOP_PLASTIC;
    float volume = u < 0.38 ? 0.8f : static_cast<float>(0.7 - 0.3 * u);
    if (i == metal1 || i == metal2) {
      sound = BallSoundType::METAL_STRIKE;
      volume = i == metal1 ? 0.9f : 0.7f;
    } else if (i == wood1 || i == wood2) {
      sound = BallSoundType::WOOD_STRIKE;
      volume = i == wood1 ? 0.6f : 0.45f;
    } else if (i == final) {
      sound = BallSoundType::FINAL_STRIKE;
      volume = 0.5f;
    } else if (t > settle) {
      sound = BallSoundType::IDLE;
      volume = 0;
    }
    track.BallKeys.emplace_back(static_cast<float>(t), p, rotation, sound, volume);
    track.WheelKeys.emplace_back(static_cast<float>(t), static_cast<float>(Wrap360(wheelAngle(t))));
  }
  track.trackEdit->StartKey = 0;
  track.trackEdit->EndKey = endKey;
  track.LastWheelSpeed = shape.lastSpeed;
  return track;
}

double MeasuredRest(const Track& track, float startSpeed) {
  const auto end = static_cast<std::size_t>(track.trackEdit->EndKey);
  return Wrap360(track.WheelKeys[end].Angle + WheelTurnBeforeDrop(startSpeed) + SpinAtDrop() -
                 roulette::Heading(track.BallKeys[end].Position));
}

}  // namespace

double SpinAtDrop() {
  // Launch phase of 3 s from 2359.5 deg/s down to 438, then 14 s at 438.
  const float v0 = (3000.0f - 438.0f) * std::clamp(3.0f / 4, 0.0f, 1.0f) + 438.0f;
  const float a = (438.0f - v0) / 3.0f;
  const float launch = v0 * 3.0f + 0.5f * a * 3.0f * 3.0f;
  return (20.0f - 0.0f - 3.0f) * 438.0f + launch;
}

double WheelTurnBeforeDrop(float startSpeed) { return (20.0f - 3.0f) * startSpeed * roulette::kRadToDeg; }

MadeStore MakeStore(int cellCount, BallType ball) {
  const std::vector<double> rests = FitRests(cellCount, ball);
  Dice dice(0x5eed0000u + static_cast<std::uint32_t>(cellCount) * 16 + static_cast<std::uint32_t>(ball));
  MadeStore store;
  const int tracks = TracksOf(ball);
  store.restBySorted.assign(static_cast<std::size_t>(tracks), 0);
  for (WheelSpeed speed : {WheelSpeed::FAST, WheelSpeed::SLOW}) {
    MadeList& made = speed == WheelSpeed::FAST ? store.fast : store.slow;
    const float startSpeed = speed == WheelSpeed::FAST ? kFastSpeed : kSlowSpeed;
    // The list holds every other sorted position, in a shuffled load order.
    std::vector<int> sorted;
    for (int m = speed == WheelSpeed::FAST ? 0 : 1; m < tracks; m += 2) sorted.push_back(m);
    for (std::size_t i = sorted.size() - 1; i > 0; --i) {
      std::swap(sorted[i], sorted[static_cast<std::size_t>(dice() * static_cast<double>(i + 1))]);
    }
    TrackWriter writer;
    for (float v : {kRimRadius, kRimHeight, 0.0f, startSpeed}) writer.WriteSingle(v);
    writer.WriteInt32(static_cast<std::int32_t>(sorted.size()));
    for (int m : sorted) {
      Shape shape{startSpeed, startSpeed * static_cast<float>(0.7 + 0.1 * dice()), 360 * dice(), EndKeyOf(m, ball),
                  rests[static_cast<std::size_t>(m)]};
      Track track = MakeTrack(shape, dice);
      track.WinZone = static_cast<std::int32_t>(dice() * 4);
      track.SaveToFile(writer);
      const double measured = MeasuredRest(track, startSpeed);
      made.restBySorted.emplace_back(m, measured);
      store.restBySorted[static_cast<std::size_t>(m)] = measured;
    }
    made.bytes = writer.Bytes();
  }
  return store;
}

std::string DoubleZeroTablesSource(const MadeStore& store) {
  const int cells = 38;
  const double width = 360.0 / cells;
  struct Choice {
    int magic = 0;
    int offset = 0;
  };
  auto choose = [&](int pocket, int sign) {
    Choice best;
    double bestMargin = -2;
    for (int m = 0; m < kTracks; ++m) {
      for (int o = -18; o <= 18; ++o) {
        const double place = Wrap360(sign * (store.restBySorted[static_cast<std::size_t>(m)] + o)) / width;
        const double k = std::floor(place);
        if (static_cast<int>(k) != pocket) continue;
        // Nearest the pocket's middle, then the smaller offset.
        const double margin = std::min(place - k, k + 1 - place) - std::abs(o) * 1e-4;
        if (margin > bestMargin) {
          bestMargin = margin;
          best = {m, o};
        }
      }
    }
    if (bestMargin < 0.3) throw std::runtime_error("no track fits pocket " + std::to_string(pocket));
    return best;
  };
  std::string out =
      "// Made by palvrenco-tracks --tables from the double-zero wheel's B18 tracks; do not edit.\n"
      "#include \"games/RouletteTables.h\"\n\nnamespace roulette {\n\nnamespace {\n\n"
      "struct Row {\n  const char* number;\n  std::int32_t index;\n  float addTime;\n  std::int32_t reverseIndex;\n"
      "  float reverseAddTime;\n};\n\n// Number, magic, offset, reverse magic, reverse offset.\nconstexpr Row kRows[] = {\n";
  for (int n = 0; n <= 37; ++n) {
    const CellType cell = static_cast<CellType>(n == 37 ? 38 : n + 1);
    const int pocket = Wheel::GetNumberIndexByCellType(Wheel::WheelType38, cell);
    const Choice forward = choose(pocket, 1);
    const Choice reverse = choose(pocket, -1);
    char line[160];
    std::snprintf(line, sizeof line, "    {\"%s\", %d, %d, %d, %d},\n", n == 37 ? "00" : std::to_string(n).c_str(),
                  forward.magic, forward.offset, reverse.magic, reverse.offset);
    out += line;
  }
  out +=
      "};\n\n}  // namespace\n\nconst RouletteNumberTables& DoubleZeroTables() {\n"
      "  static const RouletteNumberTables tables = [] {\n    RouletteNumberTables t;\n"
      "    for (const Row& row : kRows) {\n      t.pointIndex[row.number] = row.index;\n"
      "      t.pointAddTime[row.number] = row.addTime;\n      t.reversePointIndex[row.number] = row.reverseIndex;\n"
      "      t.reversePointAddTime[row.number] = row.reverseAddTime;\n    }\n    return t;\n  }();\n"
      "  return tables;\n}\n\n}  // namespace roulette\n";
  return out;
}

}  // namespace tracks
