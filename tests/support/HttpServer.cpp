#include "support/HttpServer.h"

#include "support/Eventually.h"

#include <algorithm>
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace support {

struct HttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  std::map<std::string, std::string> files;
  std::vector<Request> requests;

  void Log(const httplib::Request& request) {
    Request entry;
    entry.method = request.method;
    entry.path = request.path;
    entry.contentType = request.get_header_value("Content-Type");
    entry.range = request.get_header_value("Range");
    entry.body = request.body;
    std::lock_guard lock(mutex);
    requests.push_back(std::move(entry));
    changed.notify_all();
  }

  // Holds a reply back until the server stops, with a limit so a test that
  // forgets to stop it cannot hang for ever.
  void Stall() {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::minutes(1), [this] { return stopping; });
  }
};

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  httplib::Server& server = impl.server;
  // Each route logs its request first (the body has been read by then), so a
  // stalled request is in the log while it stalls.
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  auto logged = [&impl](Handler handler) {
    return [&impl, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
      impl.Log(request);
      handler(request, response);
    };
  };
  auto notFound = [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("not found", "text/plain");
  };
  server.Post("/echo", logged([](const httplib::Request& request, httplib::Response& response) {
    response.set_content(request.get_header_value("Content-Type") + "\n" + request.body, "text/plain");
  }));
  server.Get(R"(/files/(.+))", logged([&impl, notFound](const httplib::Request& request, httplib::Response& response) {
    std::string bytes;
    {
      std::lock_guard lock(impl.mutex);
      auto it = impl.files.find(request.matches[1]);
      if (it == impl.files.end()) return notFound(request, response);
      bytes = it->second;
    }
    // httplib cuts a 200 reply to the asked range itself (206, Content-Range).
    response.set_content(bytes, "application/octet-stream");
  }));
  server.Get("/stall", logged([&impl](const httplib::Request&, httplib::Response& response) {
    impl.Stall();
    response.set_content("too late", "text/plain");
  }));
  server.Post("/stall", logged([&impl](const httplib::Request&, httplib::Response& response) {
    impl.Stall();
    response.set_content("too late", "text/plain");
  }));
  server.Get("/stall-body", logged([&impl](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(100000, "application/octet-stream",
                                  [&impl](size_t offset, size_t, httplib::DataSink& sink) {
                                    if (offset == 0) {
                                      const std::string first(1000, 'x');
                                      sink.write(first.data(), first.size());
                                      return true;
                                    }
                                    impl.Stall();
                                    return false;  // drops the connection
                                  });
  }));
  // The file's headers and its first `at` bytes, then the connection drops.
  server.Get(R"(/cut/(.+))", logged([&impl, notFound](const httplib::Request& request, httplib::Response& response) {
    std::string bytes;
    {
      std::lock_guard lock(impl.mutex);
      auto it = impl.files.find(request.matches[1]);
      if (it == impl.files.end()) return notFound(request, response);
      bytes = it->second;
    }
    std::size_t at = std::min<std::size_t>(std::stoul(request.get_param_value("at")), bytes.size());
    response.set_content_provider(bytes.size(), "application/octet-stream",
                                  [bytes, at](size_t offset, size_t, httplib::DataSink& sink) {
                                    if (offset >= at) return false;  // drops the connection
                                    sink.write(bytes.data() + offset, at - offset);
                                    return true;
                                  });
  }));
  server.Get("/range-refused", logged([](const httplib::Request&, httplib::Response& response) {
    response.status = 416;
    response.set_content("bad range", "text/plain");
  }));
  server.Get("/redirect", logged([](const httplib::Request& request, httplib::Response& response) {
    response.set_redirect(request.get_param_value("to"));
  }));
  // Routes match in the order added: these catch everything else.
  server.Get(".*", logged(notFound));
  server.Post(".*", logged(notFound));

  // One request per connection: a connection held open for the next request
  // would keep its worker waiting out the keep-alive time (5 s) when the
  // server stops, and nothing here needs connections reused.
  server.set_keep_alive_max_count(1);
  port_ = server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the test HTTP server cannot bind to 127.0.0.1");
  impl.thread = std::thread([&server] { server.listen_after_bind(); });
  // listen_after_bind accepts on the bound socket; wait until it is in the loop.
  support::Eventually([&server] { return server.is_running(); });
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Stop() {
  if (!impl_->thread.joinable()) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  impl_->server.stop();
  impl_->thread.join();
}

std::string HttpServer::url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

void HttpServer::AddFile(const std::string& name, std::string bytes) {
  std::lock_guard lock(impl_->mutex);
  impl_->files[name] = std::move(bytes);
}

std::vector<HttpServer::Request> HttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

bool HttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [&] { return impl_->requests.size() >= count; });
}

}  // namespace support
