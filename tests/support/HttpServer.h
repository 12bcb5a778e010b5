#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace support {

// A local HTTP server on 127.0.0.1 (an ephemeral port) for tests, serving on
// its own threads from construction until Stop() or destruction. Routes:
//   POST /echo         replies 200 with "<content type>\n<body>" of the request
//   GET  /files/<name> the bytes registered with AddFile (Range honoured: 206)
//   GET, POST /stall   answers nothing until the server stops (or a minute passes)
//   GET  /stall-body   sends the headers of a 100000-byte reply and its first
//                      1000 bytes, then stalls like /stall
//   GET  /cut/<name>?at=N   the file's headers and first N bytes, then a drop
//   GET  /range-refused     416 with the body "bad range"
//   GET  /redirect?to=<url>  replies 302 to the given address
//   anything else      404 with the body "not found"
class HttpServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::string contentType;
    std::string range;  // the Range header, "" when absent
    std::string body;
  };

  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Ends stalled replies and stops serving; safe to call twice.
  void Stop();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path
  std::string url(const std::string& path) const;

  void AddFile(const std::string& name, std::string bytes);

  // Every request received so far, in order of arrival.
  std::vector<Request> requests() const;
  // Waits (bounded) until `count` requests have arrived, for tests that must
  // know a request reached the server before they act.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace support
