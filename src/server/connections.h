// The server's connections: one thread waits on every socket with epoll and
// gathers each request whole, within the limits on its size and time; only
// a whole request goes to a worker thread, so that an idle or slow
// connection holds no thread.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/web_server.h"

// httplib's server, used for its parsing, routing and writing of one
// request at a time; its own listening and connection handling are not.
class RequestHandlers : public httplib::Server {
 public:
  ~RequestHandlers() override;
  using httplib::Server::process_request;
  // httplib streams an answer only while it believes itself listening.
  void markListening(socket_t socket) { svr_sock_ = socket; }
};

// Called while a request is answered: the connection is closed once the
// answer has gone out (a request that could not be read leaves the
// connection's next bytes in doubt).
void closeAfterThisAnswer();

class ConnectionLoop {
 public:
  // `handlers` answers each whole request.
  ConnectionLoop(RequestHandlers& handlers, const ServeSettings& settings);
  ~ConnectionLoop();
  ConnectionLoop(const ConnectionLoop&) = delete;
  ConnectionLoop& operator=(const ConnectionLoop&) = delete;

  // Binds and listens; false with the reason when the address cannot be had.
  bool bind(std::string& error);
  int port() const;
  // Serves until stop(); then the requests under way are answered and every
  // connection is closed.
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What a request's head says before its body is read: whether it is whole
// yet, its length, or why it is refused.
struct RequestHead {
  enum class State { incomplete, complete, refused } state = State::incomplete;
  std::size_t length = 0;  // head and body, when complete
  int status = 0;          // when refused
  std::string message;     // when refused
};

// Looks at the bytes received on a connection: the head ends with an empty
// line and may hold at most `headerLimit` bytes; a body needs a
// Content-Length, of at most `bodyLimit(path)`.
RequestHead examineRequest(const std::string& bytes, std::size_t headerLimit,
                           const std::function<std::size_t(const std::string& path)>& bodyLimit);
