// The sample update server. It listens on 127.0.0.1 only and serves, from
// --root DIR:
//   GET /config.txt       the module manifest: for each folder of DIR (a
//                         module), each file below it by its path relative
//                         to that folder, {"md5": <its MD5>}
//   GET /<module>/<path>  the file, with Range support (206)
// Switches make it stall, cut bodies, answer a range request with the whole
// file, refuse ranges with 416, resume from the wrong byte, or serve files
// that do not match their MD5.

#include <CLI/CLI.hpp>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/native/Digest.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path root;
  int port = 8765;
  int stallMs = 0;
  std::optional<std::size_t> cutAt;
  bool ignoreRange = false;
  bool refuseRange = false;
  bool wrongMd5 = false;
  std::size_t skewRange = 0;
};

// The first byte a "bytes=S-" request asks for; none for any other form.
std::optional<std::size_t> AskedStart(const std::string& range) {
  if (!range.starts_with("bytes=")) return std::nullopt;
  try {
    std::size_t used = 0;
    std::size_t start = std::stoul(range.substr(6), &used);
    if (range.substr(6 + used) != "-") return std::nullopt;
    return start;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The manifest of every module under the root, keys in name order.
std::string Manifest(const fs::path& root) {
  std::map<std::string, std::map<std::string, std::string>> modules;
  std::error_code ec;
  for (const auto& module : fs::directory_iterator(root, ec)) {
    if (!module.is_directory()) continue;
    auto& files = modules[module.path().filename().string()];
    for (fs::recursive_directory_iterator it(module.path(), ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_symlink() || !it->is_regular_file()) continue;
      if (auto bytes = ReadFile(it->path())) files[fs::relative(it->path(), module.path()).generic_string()] = platform::Md5Hex(*bytes);
    }
  }
  std::string json = "{";
  for (const auto& [module, files] : modules) {
    if (json.size() > 1) json += ",";
    json += JsonText(module) + ":{";
    bool first = true;
    for (const auto& [path, md5] : files) {
      if (!first) json += ',';
      json += JsonText(path);
      json += ":{\"md5\":";
      json += JsonText(md5);
      json += '}';
      first = false;
    }
    json += "}";
  }
  return json + "}";
}

// The file a request names, when it lies inside the root.
std::optional<fs::path> Confined(const fs::path& root, const std::string& name) {
  std::error_code ec;
  fs::path base = fs::weakly_canonical(root, ec);
  fs::path file = fs::weakly_canonical(root / fs::path(name).relative_path(), ec);
  if (ec) return std::nullopt;
  auto [end, rest] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  if (end != base.end() || !fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::size_t cutAt = 0;
  CLI::App app{"palvrenco-sample-server: a local module update server on 127.0.0.1"};
  app.add_option("--root", options.root, "folder of modules to serve")->required()->check(CLI::ExistingDirectory);
  app.add_option("--port", options.port, "port to listen on (0: any free one, printed)");
  app.add_option("--stall-ms", options.stallMs, "wait this long before each file's body");
  auto* cut = app.add_option("--cut-at", cutAt, "send a file's headers and this many bytes, then drop the connection");
  app.add_flag("--ignore-range", options.ignoreRange, "answer a range request with the whole file (200)");
  app.add_flag("--refuse-range", options.refuseRange, "answer every range request with 416");
  app.add_option("--skew-range", options.skewRange,
                 "answer a range request with 206 from this many bytes before the asked start");
  app.add_flag("--wrong-md5", options.wrongMd5, "serve files whose last byte differs from the manifest's MD5");
  CLI11_PARSE(app, argc, argv);
  if (cut->count() > 0) options.cutAt = cutAt;

  httplib::Server server;
  if (options.ignoreRange || options.skewRange > 0) {
    // The library answers ranges itself; forgetting the parsed ranges before
    // routing makes it answer with the whole file. The request object is
    // the server's own, not a constant.
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
      const_cast<httplib::Request&>(request).ranges.clear();
      return httplib::Server::HandlerResponse::Unhandled;
    });
  }
  server.Get("/config.txt", [&options](const httplib::Request&, httplib::Response& response) {
    response.set_content(Manifest(options.root), "application/json");
  });
  server.Get(R"(/(.+))", [&options](const httplib::Request& request, httplib::Response& response) {
    auto file = Confined(options.root, request.matches[1]);
    std::optional<std::string> bytes = file ? ReadFile(*file) : std::nullopt;
    if (!bytes) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    if (options.refuseRange && request.has_header("Range")) {
      response.status = 416;
      response.set_header("Content-Range", "bytes */" + std::to_string(bytes->size()));
      response.set_content("range not satisfiable", "text/plain");
      return;
    }
    if (options.skewRange > 0 && request.has_header("Range")) {
      if (auto asked = AskedStart(request.get_header_value("Range")); asked && *asked < bytes->size()) {
        std::size_t start = *asked > options.skewRange ? *asked - options.skewRange : 0;
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(start) + "-" +
                                                 std::to_string(bytes->size() - 1) + "/" +
                                                 std::to_string(bytes->size()));
        response.set_content(bytes->substr(start), "application/octet-stream");
        return;
      }
    }
    if (options.wrongMd5 && !bytes->empty()) bytes->back() = static_cast<char>(bytes->back() ^ 0x5a);
    if (options.stallMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.stallMs));
    if (options.cutAt) {
      std::size_t at = std::min(*options.cutAt, bytes->size());
      response.set_content_provider(bytes->size(), "application/octet-stream",
                                    [data = *bytes, at](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset >= at) return false;  // drops the connection
                                      sink.write(data.data() + offset, at - offset);
                                      return true;
                                    });
      return;
    }
    response.set_content(*bytes, "application/octet-stream");
  });
  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "palvrenco-sample-server: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  // On the error stream, unbuffered, so a parent waiting for it sees it at once.
  std::fprintf(stderr, "palvrenco-sample-server: serving %s on http://127.0.0.1:%d/\n", options.root.string().c_str(),
               port);
  return server.listen_after_bind() ? 0 : 1;
}
