#include "server/connections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/api.h"

namespace {

using Clock = std::chrono::steady_clock;

// Connections beyond this many are closed at once.
constexpr std::size_t kMaxConnections = 4096;

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view headerTrimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

RequestHead refused(int status, std::string message) {
  RequestHead head;
  head.state = RequestHead::State::refused;
  head.status = status;
  head.message = std::move(message);
  return head;
}

const char* reason(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

// A refusal written straight to the socket, after which it is closed.
void sendRefusal(int fd, int status, const std::string& message) {
  ApiResponse error = errorResponse(status, message);
  std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                     "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(error.body.size()) +
                     "\r\nConnection: close\r\nContent-Security-Policy: default-src 'self'\r\n"
                     "X-Content-Type-Options: nosniff\r\n\r\n" +
                     error.body;
  [[maybe_unused]] ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// The bytes of one whole request for httplib to read, and the socket its
// answer goes to. httplib writes an answer in many small pieces (each header
// line apart); they are gathered and sent together, when enough has
// gathered, when httplib asks whether it may write the next piece of a
// streamed answer, and at the end, each send waiting at most the write
// timeout for the client to take it.
class RequestStream : public httplib::Stream {
 public:
  RequestStream(int fd, const char* bytes, std::size_t size, int writeTimeoutSeconds)
      : fd_(fd), bytes_(bytes), size_(size), writeTimeoutMs_(writeTimeoutSeconds * 1000) {}

  bool is_readable() const override { return position_ < size_; }
  bool is_writable() const override { return flush() && writable(); }
  ssize_t read(char* ptr, size_t size) override {
    std::size_t n = std::min(size, size_ - position_);
    std::memcpy(ptr, bytes_ + position_, n);
    position_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (failed_) return -1;
    pending_.append(ptr, size);
    if (pending_.size() >= kGathered && !flush()) return -1;
    return static_cast<ssize_t>(size);
  }
  // Sends what has gathered; false when the client did not take it.
  bool flush() const {
    std::size_t written = 0;
    while (!failed_ && written < pending_.size()) {
      ssize_t n = send(fd_, pending_.data() + written, pending_.size() - written, MSG_NOSIGNAL);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        if (!writable()) failed_ = true;  // the client takes nothing more
      } else {
        failed_ = true;
      }
    }
    pending_.clear();
    return !failed_;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { address(getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address(getsockname, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  template <typename Get>
  void address(Get get, std::string& ip, int& port) const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    port = 0;
    if (get(fd_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return;
    char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
      ip = host;
      port = std::atoi(service);
    }
  }

  bool writable() const {
    pollfd p{fd_, POLLOUT, 0};
    return poll(&p, 1, writeTimeoutMs_) > 0 && (p.revents & POLLOUT) != 0;
  }

  static constexpr std::size_t kGathered = 64 * 1024;
  int fd_;
  const char* bytes_;
  std::size_t size_, position_ = 0;
  int writeTimeoutMs_;
  mutable std::string pending_;
  mutable bool failed_ = false;
};

thread_local bool closeRequested = false;

}  // namespace

void closeAfterThisAnswer() { closeRequested = true; }

RequestHead examineRequest(const std::string& bytes, std::size_t headerLimit,
                           const std::function<std::size_t(const std::string& path)>& bodyLimit) {
  std::size_t end = bytes.find("\r\n\r\n");
  std::size_t headLength = end == std::string::npos ? std::string::npos : end + 4;
  std::size_t bare = bytes.find("\n\n");
  if (bare != std::string::npos && (headLength == std::string::npos || bare + 2 < headLength)) headLength = bare + 2;
  if (headLength == std::string::npos) {
    if (bytes.size() > headerLimit)
      return refused(431, "the request's line and headers hold more than " + std::to_string(headerLimit) + " bytes");
    return {};
  }
  if (headLength > headerLimit + 4)
    return refused(431, "the request's line and headers hold more than " + std::to_string(headerLimit) + " bytes");
  std::string_view head(bytes.data(), headLength);
  std::size_t lineEnd = head.find('\n');
  std::string_view requestLine = headerTrimmed(head.substr(0, lineEnd));
  std::size_t space = requestLine.find(' ');
  std::string path;
  if (space != std::string_view::npos) {
    std::string_view target = requestLine.substr(space + 1);
    target = target.substr(0, target.find(' '));
    path = std::string(target.substr(0, target.find('?')));
  }
  std::size_t bodyLength = 0;
  bool haveLength = false;
  for (std::size_t at = lineEnd + 1; at < head.size();) {
    std::size_t next = head.find('\n', at);
    if (next == std::string_view::npos) next = head.size();
    std::string_view line = headerTrimmed(head.substr(at, next - at));
    at = next + 1;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name = lowered(headerTrimmed(line.substr(0, colon)));
    std::string_view value = headerTrimmed(line.substr(colon + 1));
    if (name == "transfer-encoding") return refused(411, "send the body with a Content-Length, not in chunks");
    if (name != "content-length") continue;
    bool digits = !value.empty() && value.size() < 19 &&
                  std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::size_t length = digits ? std::stoull(std::string(value)) : 0;
    if (!digits || (haveLength && length != bodyLength))
      return refused(400, "the Content-Length header '" + std::string(value) + "' is not a number of bytes");
    bodyLength = length;
    haveLength = true;
  }
  std::size_t limit = bodyLimit(path);
  if (bodyLength > limit)
    return refused(413, "the body of " + path + " may hold at most " + std::to_string(limit) + " bytes");
  if (bytes.size() < headLength + bodyLength) return {};
  RequestHead whole;
  whole.state = RequestHead::State::complete;
  whole.length = headLength + bodyLength;
  return whole;
}

struct ConnectionLoop::Impl {
  struct Connection {
    int fd = -1;
    uint64_t id = 0;
    std::string bytes;  // received, not yet answered
    bool requestStarted = false;
    bool busy = false;  // a worker has it
    Clock::time_point deadline;
  };

  RequestHandlers& handlers;
  ServeSettings settings;
  int listenFd = -1, epollFd = -1, stopFd = -1;
  int boundPort = -1;

  std::mutex mutex;  // guards `connections`, each one's `busy` and `deadline`, and `nextId`
  std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections;
  uint64_t nextId = 1;
  std::atomic<bool> stopping{false};
  std::condition_variable stopped;

  Impl(RequestHandlers& server, const ServeSettings& serveSettings) : handlers(server), settings(serveSettings) {}

  ~Impl() {
    for (auto& [id, connection] : connections) close(connection->fd);
    for (int fd : {listenFd, epollFd, stopFd})
      if (fd >= 0) close(fd);
  }

  std::size_t bodyLimit(const std::string& path) const {
    return path == "/api/batch" ? settings.batchBodyLimit : settings.identifyBodyLimit;
  }

  // Each connection is watched for one event at a time: the worker that
  // takes it has it alone until it arms it again.
  void arm(Connection& connection, int operation) {
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = connection.id;
    epoll_ctl(epollFd, operation, connection.fd, &event);
  }

  // Closes a connection the caller has alone (busy, or found expired under the lock).
  void closeLocked(uint64_t id) {
    auto found = connections.find(id);
    if (found == connections.end()) return;
    epoll_ctl(epollFd, EPOLL_CTL_DEL, found->second->fd, nullptr);
    close(found->second->fd);
    connections.erase(found);
  }

  void accept() {
    for (;;) {
      int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      std::lock_guard lock(mutex);
      if (connections.size() >= kMaxConnections || stopping) {
        sendRefusal(fd, 503,
                    stopping ? "the server is stopping" : "the server has too many connections: try again later");
        close(fd);
        continue;
      }
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      auto connection = std::make_unique<Connection>();
      connection->fd = fd;
      connection->id = nextId++;
      connection->deadline = Clock::now() + std::chrono::seconds(settings.keepAliveSeconds);
      arm(*connection, EPOLL_CTL_ADD);
      connections.emplace(connection->id, std::move(connection));
    }
  }

  // Answers one whole request at the front of the bytes; false when the
  // connection is to be closed after it.
  bool answer(Connection& connection, std::size_t length) {
    RequestStream stream(connection.fd, connection.bytes.data(), length, settings.readTimeoutSeconds);
    bool closed = false;
    closeRequested = false;
    bool answered = handlers.process_request(stream, stopping, closed, [](httplib::Request&) {});
    answered = stream.flush() && answered;
    connection.bytes.erase(0, length);
    connection.requestStarted = false;
    return answered && !closed && !closeRequested && !stopping;
  }

  // What a worker does when a connection has bytes (or has ended): reads
  // them, answers every whole request among them, and watches the
  // connection again unless it is done.
  void serve(Connection& connection) {
    bool peerClosed = false, keep = true;
    char buffer[16384];
    for (;;) {
      ssize_t n = recv(connection.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        connection.bytes.append(buffer, static_cast<std::size_t>(n));
        if (connection.bytes.size() > settings.headerLimit + settings.batchBodyLimit + 8) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      peerClosed = true;  // a request sent whole before the end is still answered
      if (n < 0) connection.bytes.clear();
      break;
    }
    while (keep) {
      // Blank lines between requests are allowed and skipped.
      std::size_t start = connection.bytes.find_first_not_of("\r\n");
      connection.bytes.erase(0, start == std::string::npos ? connection.bytes.size() : start);
      if (connection.bytes.empty()) break;
      if (!connection.requestStarted) {
        connection.requestStarted = true;
        std::lock_guard lock(mutex);
        connection.deadline = Clock::now() + std::chrono::seconds(settings.readTimeoutSeconds);
      }
      RequestHead head = examineRequest(connection.bytes, settings.headerLimit,
                                        [this](const std::string& path) { return bodyLimit(path); });
      if (head.state == RequestHead::State::incomplete) break;
      if (head.state == RequestHead::State::refused) {
        sendRefusal(connection.fd, head.status, head.message);
        keep = false;
        break;
      }
      keep = answer(connection, head.length);
    }
    std::lock_guard lock(mutex);
    if (!keep || peerClosed || stopping) {
      closeLocked(connection.id);
      if (stopping) stopped.notify_all();
      return;
    }
    if (!connection.requestStarted)
      connection.deadline = Clock::now() + std::chrono::seconds(settings.keepAliveSeconds);
    connection.busy = false;
    arm(connection, EPOLL_CTL_MOD);
  }

  void workerLoop() {
    epoll_event events[16];
    while (!stopping) {
      int count = epoll_wait(epollFd, events, 16, 500);
      for (int k = 0; k < count && !stopping; ++k) {
        uint64_t id = events[k].data.u64;
        if (id == 0) {
          accept();
          continue;
        }
        if (id == UINT64_MAX) break;  // stopping
        Connection* connection;
        {
          std::lock_guard lock(mutex);
          auto found = connections.find(id);
          if (found == connections.end() || found->second->busy) continue;
          connection = found->second.get();
          connection->busy = true;
        }
        serve(*connection);
      }
    }
  }

  // Connections whose time is up: a request not whole in time is told so,
  // an idle one is closed.
  void expire() {
    std::lock_guard lock(mutex);
    const Clock::time_point now = Clock::now();
    std::vector<uint64_t> late;
    for (const auto& [id, connection] : connections)
      if (!connection->busy && connection->deadline <= now) late.push_back(id);
    for (uint64_t id : late) {
      Connection& connection = *connections.at(id);
      if (connection.requestStarted)
        sendRefusal(connection.fd, 408,
                    "the request did not arrive whole within " + std::to_string(settings.readTimeoutSeconds) + " s");
      closeLocked(id);
    }
  }
};

RequestHandlers::~RequestHandlers() { svr_sock_ = INVALID_SOCKET; }

ConnectionLoop::ConnectionLoop(RequestHandlers& handlers, const ServeSettings& settings)
    : impl_(std::make_unique<Impl>(handlers, settings)) {}

ConnectionLoop::~ConnectionLoop() = default;

bool ConnectionLoop::bind(std::string& error) {
  Impl& impl = *impl_;
  const ServeSettings& settings = impl.settings;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string host = settings.host.empty() ? "0.0.0.0" : settings.host;
  int status = getaddrinfo(host.c_str(), std::to_string(settings.port).c_str(), &hints, &found);
  if (status != 0) {
    error = "cannot listen on " + host + ": " + gai_strerror(status);
    return false;
  }
  std::string why = "no address";
  for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
    int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) continue;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, address->ai_addr, address->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
      impl.listenFd = fd;
      break;
    }
    why = std::strerror(errno);
    close(fd);
  }
  freeaddrinfo(found);
  if (impl.listenFd < 0) {
    error = "cannot listen on " + host + ":" + std::to_string(settings.port) + ": " + why;
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(impl.listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
  impl.boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                               : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  impl.handlers.markListening(impl.listenFd);
  impl.epollFd = epoll_create1(EPOLL_CLOEXEC);
  impl.stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event listening{};
  listening.events = EPOLLIN | EPOLLEXCLUSIVE;
  listening.data.u64 = 0;
  epoll_ctl(impl.epollFd, EPOLL_CTL_ADD, impl.listenFd, &listening);
  // Once written, the stop event stays ready and wakes every worker.
  epoll_event stop{};
  stop.events = EPOLLIN;
  stop.data.u64 = UINT64_MAX;
  epoll_ctl(impl.epollFd, EPOLL_CTL_ADD, impl.stopFd, &stop);
  return true;
}

int ConnectionLoop::port() const { return impl_->boundPort; }

void ConnectionLoop::run() {
  Impl& impl = *impl_;
  int threads = impl.settings.threads > 0 ? impl.settings.threads
                                          : std::max(4, 2 * static_cast<int>(std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  for (int k = 0; k < threads; ++k) workers.emplace_back([&impl] { impl.workerLoop(); });
  {
    std::unique_lock lock(impl.mutex);
    while (!impl.stopping) {
      impl.stopped.wait_for(lock, std::chrono::milliseconds(200));
      lock.unlock();
      impl.expire();
      lock.lock();
    }
  }
  // Each worker ends after the request it is answering.
  for (std::thread& worker : workers) worker.join();
  std::lock_guard lock(impl.mutex);
  std::vector<uint64_t> open;
  for (const auto& [id, connection] : impl.connections) open.push_back(id);
  for (uint64_t id : open) impl.closeLocked(id);
}

void ConnectionLoop::stop() {
  Impl& impl = *impl_;
  {
    std::lock_guard lock(impl.mutex);
    impl.stopping = true;
  }
  impl.stopped.notify_all();
  if (impl.stopFd >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(impl.stopFd, &one, sizeof one);
  }
}
