// The editor's connections: a thread each, a registry that caps them and
// stops them, and a stream that bounds each request in time and in bytes.
#include "edit/guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace {

using clock_type = std::chrono::steady_clock;

// Connections that cpp-httplib has not accepted yet: its own queue of 5
// turns a burst of clients away before any of them is read.
constexpr int accept_queue = 128;

// A stop waits this long for the threads of connections busy in a request.
constexpr std::chrono::milliseconds stop_grace{500};

}  // namespace

bool connection_registry::admit(int fd, entry& where) {
    const std::lock_guard lock(mutex_);
    if (stopping_) return false;
    const auto counted = static_cast<size_t>(std::count_if(
        open_.begin(), open_.end(), [](const open_connection& c) { return !c.closing; }));
    if (counted >= cap_) {
        auto oldest = open_.end();
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if (it->busy || it->closing) continue;
            if (oldest == open_.end() || it->idle_since < oldest->idle_since) oldest = it;
        }
        if (oldest == open_.end()) return false;
        // Its thread wakes on the closed socket and leaves.
        shutdown(oldest->fd, SHUT_RDWR);
        oldest->closing = true;
    }
    where = open_.insert(open_.end(), {fd, false, false, clock_type::now()});
    return true;
}

void connection_registry::set_busy(entry where, bool busy) {
    const std::lock_guard lock(mutex_);
    where->busy = busy;
    where->idle_since = clock_type::now();
}

void connection_registry::leave(entry where) {
    const std::lock_guard lock(mutex_);
    open_.erase(where);
}

bool connection_registry::stopping() const {
    const std::lock_guard lock(mutex_);
    return stopping_;
}

bool connection_registry::stop(std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    for (const open_connection& c : open_) shutdown(c.fd, SHUT_RDWR);
    return ended_.wait_for(lock, grace, [this] { return threads_ == 0; });
}

void connection_registry::thread_started() {
    const std::lock_guard lock(mutex_);
    ++threads_;
}

void connection_registry::thread_ended() {
    const std::lock_guard lock(mutex_);
    --threads_;
    ended_.notify_all();
}

namespace {

// Waits until the socket can be read (or written) or the deadline passes.
// A socket shut down counts as ready: its read or write then fails at once.
bool wait_for(int fd, short events, clock_type::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
        if (left.count() <= 0) return false;
        pollfd watched{fd, events, 0};
        const int ready =
            poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), 1000000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

void address_of(int fd, bool own, std::string& ip, int& port) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    const int got = own ? getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size)
                        : getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size);
    char text[INET_ADDRSTRLEN] = "";
    if (got == 0) inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    ip = text;
    port = got == 0 ? ntohs(address.sin_port) : 0;
}

// One connection's socket as cpp-httplib reads and writes it: each request
// must come whole before its deadline and within its bytes, and a read past
// either fails, which ends the request.
class guarded_stream final : public httplib::Stream {
  public:
    guarded_stream(int fd, const connection_limits& limits) : fd_(fd), limits_(limits) {}

    // Whether a request starts within `wait`: a byte of it has come.
    bool await_request(std::chrono::milliseconds wait) {
        return start_ < end_ || wait_for(fd_, POLLIN, clock_type::now() + wait);
    }

    // The request's deadline and bytes count from now.
    void start_request() {
        deadline_ = clock_type::now() + limits_.request_time;
        bytes_ = 0;
    }

    guarded_server::cut fault() const { return fault_; }

    // Reads away what the client still sends of a request cut short, for a
    // while, so that closing does not reset the connection before the client
    // has read the answer.
    void linger() {
        ::shutdown(fd_, SHUT_WR);
        const auto until = clock_type::now() + limits_.linger;
        while (wait_for(fd_, POLLIN, until) && recv(fd_, buffer_, sizeof buffer_, 0) > 0) {
        }
    }

    bool is_readable() const override { return start_ < end_ || wait_for(fd_, POLLIN, deadline_); }

    bool is_writable() const override {
        return wait_for(fd_, POLLOUT,
                        answering_ ? answer_deadline_ : clock_type::now() + limits_.write_time);
    }

    ssize_t read(char* ptr, size_t size) override {
        answering_ = false;
        if (bytes_ >= limits_.request_bytes) return cut_short(guarded_server::cut::too_large);
        if (start_ == end_) {
            if (!is_readable()) return cut_short(guarded_server::cut::too_slow);
            const ssize_t got = recv(fd_, buffer_, sizeof buffer_, 0);
            if (got <= 0) return got;
            start_ = 0;
            end_ = static_cast<size_t>(got);
        }
        const size_t given = std::min({size, end_ - start_, limits_.request_bytes - bytes_});
        std::memcpy(ptr, buffer_ + start_, given);
        start_ += given;
        bytes_ += given;
        return static_cast<ssize_t>(given);
    }

    // An answer must be taken whole within its time, however slowly the
    // client reads: the deadline starts at its first write.
    ssize_t write(const char* ptr, size_t size) override {
        if (!answering_) {
            answering_ = true;
            answer_deadline_ = clock_type::now() + limits_.write_time;
        }
        if (!is_writable()) return -1;
        return send(fd_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address_of(fd_, false, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address_of(fd_, true, ip, port);
    }

    socket_t socket() const override { return fd_; }

  private:
    ssize_t cut_short(guarded_server::cut why) {
        fault_ = why;
        return -1;
    }

    int fd_;
    const connection_limits& limits_;
    clock_type::time_point deadline_ = clock_type::now();
    size_t bytes_ = 0;
    guarded_server::cut fault_ = guarded_server::cut::none;
    bool answering_ = false;  // written to since the last read
    clock_type::time_point answer_deadline_ = clock_type::now();
    char buffer_[4096];
    size_t start_ = 0;
    size_t end_ = 0;
};

// The stream of the connection that this thread serves, for the answer to a
// request cut short: cpp-httplib gives its handlers no way to its stream.
thread_local const guarded_stream* serving = nullptr;

// A thread for each accepted connection, so that none waits for another;
// the registry counts them, as they may outlive the queue at a stop.
class connection_threads final : public httplib::TaskQueue {
  public:
    connection_threads(connection_registry& registry, bool& all_ended)
        : registry_(registry), all_ended_(all_ended) {}

    void enqueue(std::function<void()> serve) override {
        registry_.thread_started();
        connection_registry* registry = &registry_;
        try {
            std::thread([registry, serve] {
                serve();
                registry->thread_ended();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: served here, which the deadlines bound.
            serve();
            registry->thread_ended();
        }
    }

    void shutdown() override { all_ended_ = registry_.stop(stop_grace); }

  private:
    connection_registry& registry_;
    bool& all_ended_;
};

}  // namespace

guarded_server::guarded_server(const connection_limits& limits)
    : limits_(limits), registry_(limits.open_connections) {
    new_task_queue = [this] { return new connection_threads(registry_, all_ended_); };
}

int guarded_server::bind_loopback(int port) {
    const int bound =
        port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound >= 0) ::listen(svr_sock_, accept_queue);
    return bound;
}

guarded_server::cut guarded_server::request_cut() {
    return serving == nullptr ? cut::none : serving->fault();
}

bool guarded_server::process_and_close_socket(socket_t sock) {
    connection_registry::entry where;
    if (registry_.admit(sock, where)) {
        serve(sock, where);
        registry_.leave(where);
    }
    close(sock);
    return true;
}

void guarded_server::serve(int fd, connection_registry::entry where) {
    guarded_stream stream(fd, limits_);
    serving = &stream;
    const std::chrono::seconds keep_alive(keep_alive_timeout_sec_);
    for (size_t left = keep_alive_max_count_; left > 0 && !registry_.stopping(); --left) {
        if (!stream.await_request(keep_alive)) break;
        stream.start_request();
        bool closed = false;
        const bool answered =
            process_request(stream, left == 1 || registry_.stopping(), closed,
                            [&](httplib::Request&) { registry_.set_busy(where, true); });
        registry_.set_busy(where, false);
        if (!answered || closed || stream.fault() != cut::none) break;
    }
    if (stream.fault() != cut::none) stream.linger();
    serving = nullptr;
}
