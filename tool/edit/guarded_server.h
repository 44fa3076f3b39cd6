// The editor's HTTP server: cpp-httplib's parsing and routing over
// connections that this file reads and writes itself, so that no client can
// hold the server. Every request must come whole within a deadline and within
// a number of bytes, whatever its framing (chunked bodies too); a cap on open
// connections closes the one that has waited longest for its request when a
// new one comes; a stop closes every connection at once.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>

// How long and how much a connection may take.
struct connection_limits {
    std::chrono::milliseconds request_time{5000};  // a whole request, headers and body
    std::chrono::milliseconds write_time{5000};    // a whole answer, from its first byte
    std::chrono::milliseconds linger{1000};        // reading away a request cut short
    size_t request_bytes = 0;                      // a whole request, headers and body
    size_t open_connections = 32;
};

struct open_connection {
    int fd;
    bool busy;
    bool closing;  // shut down to make room; its thread has yet to leave
    std::chrono::steady_clock::time_point idle_since;
};

// The open connections: each registered while its thread serves it, so that
// the cap and a stop can close it. A connection is idle while it waits for a
// request or reads one, busy while the server answers it; only an idle one
// is closed to make room.
class connection_registry {
  public:
    using entry = std::list<open_connection>::iterator;

    explicit connection_registry(size_t cap) : cap_(cap) {}

    // Registers the socket; false, registering nothing, when the server stops
    // or every open connection is busy.
    bool admit(int fd, entry& where);
    void set_busy(entry where, bool busy);
    // Unregisters the connection; its socket is closed after this only, so
    // that no other thread shuts a socket of the same number down.
    void leave(entry where);

    bool stopping() const;
    // Shuts every connection down and waits up to `grace` for their threads;
    // whether all of them ended.
    bool stop(std::chrono::milliseconds grace);

    void thread_started();
    void thread_ended();

  private:
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::list<open_connection> open_;
    size_t cap_;
    size_t threads_ = 0;
    bool stopping_ = false;
};

class guarded_server : public httplib::Server {
  public:
    explicit guarded_server(const connection_limits& limits);

    // Takes the loopback port (0: any free one), with room in the queue of
    // connections not yet accepted; the port, or -1.
    int bind_loopback(int port);

    // Why the request that this thread serves was cut short, if it was:
    // its answer then says so, whatever cpp-httplib made of the cut.
    enum class cut { none, too_large, too_slow };
    static cut request_cut();

    // Whether every connection's thread ended at the last stop.
    bool all_connections_ended() const { return all_ended_; }

  private:
    bool process_and_close_socket(socket_t sock) override;
    void serve(int fd, connection_registry::entry where);

    connection_limits limits_;
    connection_registry registry_;
    bool all_ended_ = true;
};
