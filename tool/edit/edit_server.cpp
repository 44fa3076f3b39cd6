// The editor's server: cpp-httplib on 127.0.0.1, the page's files from
// memory, the session's requests as JSON, and a thread that waits for the
// signals that stop it.
#include "edit/edit_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <thread>
#include <utility>

#include "edit/guarded_server.h"
#include "edit/page_files.h"
#include "export/export.h"
#include "model/wording.h"
#include "output_file.h"

// Serves one editing session over loopback HTTP, from start-up to a stop signal. run_edit opens
// the session, blocks the stop signals, binds the port, prints the address and listens until a
// waiter thread gets a signal. A request first passes guard, which checks host, token and origin;
// get and post then choose by the path after the token. What the session returns or throws becomes
// a status and a JSON body in answer. The bound port goes into both the printed address and the
// host check, so binding comes before either.
extern char** environ;

// Joins four 32-bit draws of eight digits. The zero padding keeps the length fixed: a draw of 0x1f
// adds "0000001f", not "1f". The buffer holds eight digits and the closing null.
std::string random_token() {
    std::random_device device;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(device()));
        token += digits;
    }
    return token;
}

// Splits at the last colon and compares the port as text, so for port 8080 "localhost:8080" passes
// while "localhost" and "localhost:08080" do not.
bool is_own_host(std::string_view host, int port) {
    const size_t colon = host.rfind(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view name = host.substr(0, colon);
    return (name == "127.0.0.1" || name == "localhost") &&
           host.substr(colon + 1) == std::to_string(port);
}

// An absent header arrives here as an empty string and passes. The text "null", which browsers
// send for an opaque origin, lacks the scheme and is refused, as is an https origin.
bool is_own_origin(std::string_view origin, int port) {
    constexpr std::string_view scheme = "http://";
    return origin.empty() ||
           (origin.starts_with(scheme) && is_own_host(origin.substr(scheme.size()), port));
}

namespace {

const char* content_type_of(std::string_view name) {
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    return "application/octet-stream";
}

// The replace handler puts U+FFFD in place of bytes that are not UTF-8. With the default handler
// dump would throw on them, and a file name or message in another encoding would cost the page its
// answer.
void send_json(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

void send_error(httplib::Response& res, int status, const std::string& message) {
    send_json(res, status, {{"error", message}});
}

// A request's JSON body, with the fields that a route reads checked.
struct json_body {
    // An object once parse_body has returned it; the lookups by key below rely on that.
    nlohmann::json value;

    std::string text(const char* key) const {
        // The test for presence comes first because operator[] on a const JSON object must not be
        // given a missing key.
        if (!value.contains(key) || !value[key].is_string()) {
            throw std::invalid_argument(std::string("the body has no text \"") + key + "\"");
        }
        return value[key].get<std::string>();
    }

    // The whole number `key`, from `least` to `most`. A number that its field
    // cannot hold is refused here, not wrapped into another line or week.
    template <class Integer>
    Integer integer(const char* key, Integer least,
                    Integer most = std::numeric_limits<Integer>::max()) const {
        if (!value.contains(key)) {
            throw std::invalid_argument(std::string("the body has no whole number \"") + key +
                                        "\"");
        }
        const nlohmann::json& field = value[key];
        // The range is tested before get converts. For an int field, 4294967297 would otherwise
        // wrap to 1 and name the first line; here it exceeds 2147483647 and is refused.
        if (!is_within(field, least, most)) {
            throw std::invalid_argument("\"" + std::string(key) +
                                        "\" must be a whole number from " + std::to_string(least) +
                                        " to " + std::to_string(most) + ", not " + shown(field));
        }
        return field.get<Integer>();
    }

  private:
    template <class Integer>
    static bool is_within(const nlohmann::json& field, Integer least, Integer most) {
        // The std::cmp functions compare by value across signedness, so -1 stays below a least of
        // 0U instead of turning into a huge unsigned number.
        const auto within = [&](auto number) {
            return std::cmp_greater_equal(number, least) && std::cmp_less_equal(number, most);
        };
        // Unsigned is asked first because is_number_integer is also true of unsigned values, and
        // one above the int64 maximum would turn negative if read as int64. A number such as 1.0
        // is a float to the parser and fails both tests.
        if (field.is_number_unsigned()) return within(field.get<std::uint64_t>());
        return field.is_number_integer() && within(field.get<std::int64_t>());
    }

    // A number as it was sent; of anything else, only its kind, short.
    static std::string shown(const nlohmann::json& field) {
        return field.is_number() ? field.dump() : std::string("a JSON ") + field.type_name();
    }
};

json_body parse_body(const std::string& body) {
    // The last argument turns exceptions off: malformed text gives a discarded value, tested
    // below, so that a syntax error and a body such as [1] end in the same invalid_argument.
    json_body parsed{nlohmann::json::parse(body, nullptr, false)};
    if (parsed.value.is_discarded() || !parsed.value.is_object()) {
        throw std::invalid_argument("the body is not a JSON object");
    }
    return parsed;
}

// The server of one session: its address, its guard and its routes.
class edit_server {
  public:
    explicit edit_server(edit_session& session)
        : session_(session), token_(random_token()), server_(limits()) {
        server_.set_payload_max_length(edit_body_limit);
        // A connection idle for a second is closed, its thread free again.
        server_.set_keep_alive_timeout(1);
        // cpp-httplib's own options add SO_REUSEPORT, which would let a second
        // server take the same port beside this one.
        server_.set_socket_options([](socket_t sock) {
            const int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        server_.set_default_headers({{"Cache-Control", "no-store"},
                                     {"Referrer-Policy", "no-referrer"},
                                     {"X-Content-Type-Options", "nosniff"},
                                     {"X-Frame-Options", "DENY"},
                                     {"Content-Security-Policy",
                                      "default-src 'self'; frame-ancestors 'none'; "
                                      "base-uri 'none'; form-action 'none'"}});
        server_.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request&, httplib::Response& res) { return explain_cut(res); }));
        server_.set_pre_routing_handler([this](const httplib::Request& req,
                                               httplib::Response& res) { return guard(req, res); });
        server_.Get(".*",
                    [this](const httplib::Request& req, httplib::Response& res) { get(req, res); });
        server_.Post(
            ".*", [this](const httplib::Request& req, httplib::Response& res) { post(req, res); });
    }

    // Takes the port; throws output_error when it cannot.
    void bind(int port) {
        port_ = server_.bind_loopback(port);
        if (port_ < 0) {
            throw output_error("127.0.0.1:" + std::to_string(port),
                               "cannot listen there: the port is taken or not allowed");
        }
    }

    std::string address() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + token_ + "/";
    }

    void listen() { server_.listen_after_bind(); }
    void stop() { server_.stop(); }
    bool all_connections_ended() const { return server_.all_connections_ended(); }

  private:
    // A request reads headers and body within the body limit and a little
    // more, however it frames its body.
    static connection_limits limits() {
        connection_limits limits;
        limits.request_bytes = edit_body_limit + 64 * 1024;
        return limits;
    }

    // The answer to a request cut short, or refused for its length before
    // its body was read, which cpp-httplib leaves without a word.
    static httplib::Server::HandlerResponse explain_cut(httplib::Response& res) {
        const guarded_server::cut cut = guarded_server::request_cut();
        if (cut == guarded_server::cut::too_slow) {
            send_error(res, 408,
                       "the request did not come whole within " +
                           std::to_string(limits().request_time.count() / 1000) + " s");
        } else if (cut == guarded_server::cut::too_large ||
                   (res.status == 413 && res.body.empty())) {
            send_error(res, 413,
                       "the request is over " + std::to_string(edit_body_limit >> 20) +
                           " MiB, the most that this server reads");
        } else {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        return httplib::Server::HandlerResponse::Handled;
    }

    // Handled means that the response is complete and routing is skipped; Unhandled passes the
    // request on. The host is tested first, so a request under another name learns nothing about
    // the token, not even by the redirect.
    httplib::Server::HandlerResponse guard(const httplib::Request& req, httplib::Response& res) {
        const std::string prefix = "/" + token_ + "/";
        if (!is_own_host(req.get_header_value("Host"), port_)) {
            send_error(res, 403,
                       "this server answers for 127.0.0.1:" + std::to_string(port_) +
                           " only, not for another host name");
        } else if (req.path + "/" == prefix) {
            res.set_redirect(prefix);  // the address typed without its last slash
        } else if (!req.path.starts_with(prefix)) {
            // Reading methods skip the origin test, so a route that changes something must not be
            // reached by GET. Both headers may be absent, as from a command-line client, and the
            // request then passes on its token.
            send_error(res, 403, "the address lacks the token that rota_tool edit printed");
        } else if (req.method != "GET" && req.method != "HEAD" &&
                   (!is_own_origin(req.get_header_value("Origin"), port_) ||
                    req.get_header_value("Sec-Fetch-Site") == "cross-site")) {
            send_error(res, 403, "a page of another site cannot change this timetable");
        } else {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        return httplib::Server::HandlerResponse::Handled;
    }

    // Cuts after the second slash: "/abc/api/view" gives "api/view" and "/abc/" gives an empty
    // name. guard has ensured that this slash exists. The result points into req.path and must not
    // outlive the request.
    static std::string_view route_of(const httplib::Request& req) {
        const std::string_view path = req.path;
        return path.substr(path.find('/', 1) + 1);
    }

    void get(const httplib::Request& req, httplib::Response& res) {
        std::string_view name = route_of(req);
        if (name.empty()) name = "index.html";
        if (name == "export.css") {
            res.set_content(html_page_style(), content_type_of(name));
            return;
        }
        if (name == "api/state") {
            answer(res, [&] { return session_.state(); });
            return;
        }
        // The name is compared with a fixed list held in memory and does not become a path on
        // disk, so a name with ".." in it simply matches nothing.
        for (const page_file& file : page_files()) {
            if (file.name != name) continue;
            res.set_content(file.content.data(), file.content.size(), content_type_of(name));
            return;
        }
        send_error(res, 404, "no such file");
    }

    void post(const httplib::Request& req, httplib::Response& res) {
        const std::string_view route = route_of(req);
        // The body is parsed inside the lambda so that its errors reach the handlers of answer. It
        // is parsed before the route is compared, so a bad body on an unknown route gets 400, not
        // 404.
        answer(res, [&]() -> nlohmann::ordered_json {
            const json_body body = parse_body(req.body);
            if (route == "api/view") return session_.view(body.text("csv"));
            if (route == "api/drop") {
                // Read in order, so that the refusal names the first field that is wrong.
                const int from = body.integer("from", 1);
                const int to = body.integer("to", 1);
                return session_.drop(body.text("csv"), from, to);
            }
            if (route == "api/verdicts") {
                const int from = body.integer("from", 1);
                return {{"from", from}, {"verdicts", session_.verdicts(body.text("csv"), from)}};
            }
            if (route == "api/replan") {
                const int from_week = body.integer("from_week", 1);
                // The type of the least value picks the field's type: 0U makes the seed unsigned,
                // where 1 makes the others int. Without a seed in the body a fresh random one is
                // drawn.
                const unsigned seed =
                    body.value.contains("seed") ? body.integer("seed", 0U) : std::random_device{}();
                return session_.replan(body.text("csv"), from_week, seed);
            }
            if (route == "api/save") return saved(res, body);
            throw std::out_of_range("no such request");
        });
    }

    nlohmann::ordered_json saved(httplib::Response& res, const json_body& body) {
        const save_outcome outcome = session_.save(body.text("csv"), body.integer("version", 1));
        // Set here because a refused save is a normal return, not an exception; answer keeps a
        // status that is already set. 409 tells the page that its version is out of date.
        res.status = outcome.saved ? 200 : 409;
        return {
            {"saved", outcome.saved}, {"version", outcome.version}, {"message", outcome.message}};
    }

    // Answers with what `make` returns, or with the error that stopped it.
    template <class Make>
    static void answer(httplib::Response& res, Make make) {
        try {
            // The body is complete before the response is touched, so an exception midway leaves
            // no half-written answer. A status not yet set is negative in cpp-httplib, hence the
            // test for above 0.
            const nlohmann::ordered_json body = make();
            send_json(res, res.status > 0 ? res.status : 200, body);
        } catch (const std::out_of_range& e) {
            send_error(res, 404, e.what());
        } catch (const std::invalid_argument& e) {
            send_error(res, 400, e.what());
        } catch (const input_error& e) {
            send_error(res, 400, e.what());
        } catch (const output_error& e) {
            send_error(res, 500, e.what());
        }
    }

    edit_session& session_;
    std::string token_;
    guarded_server server_;
    int port_ = -1;
};

// The signals that stop the server, blocked in every thread and awaited by one.
sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // A job started in the background ignores SIGINT: undo that, so that it is delivered.
        std::signal(sig, SIG_DFL);
        sigaddset(&set, sig);
    }
    return set;
}

// A variable set to the empty text counts as unset.
bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Starts xdg-open on the address, without a shell, its output away from ours.
void open_browser(const std::string& address, const wording& say) {
    std::signal(SIGCHLD, SIG_IGN);  // nobody waits for it
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults = stop_signals();
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    std::string url = address;
    char* argv[] = {program.data(), url.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", &actions, &attributes, argv, environ) != 0) {
        std::fprintf(stderr, "%s\n",
                     say("Could not start xdg-open: open the address above in a browser.",
                         "xdg-open n'a pas pu démarrer : ouvrez l'adresse ci-dessus dans un "
                         "navigateur."));
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

}  // namespace

void run_edit(const edit_options& options) {
    edit_session session(options.files);
    const sigset_t signals = stop_signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    edit_server server(session);
    server.bind(options.port);
    std::printf("%s\n", server.address().c_str());
    std::fflush(stdout);
    const wording say(session.language());
    std::fprintf(stderr, "%s%s%s\n", say("Editing ", "Modification de "),
                 session.timetable_path().c_str(),
                 say(": open the address above in a browser. Ctrl-C stops the server.",
                     " : ouvrez l'adresse ci-dessus dans un navigateur. Ctrl-C arrête le "
                     "serveur."));
    if (!options.no_open && has_display()) open_browser(server.address(), say);

    std::atomic<bool> listening_done = false;
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        // The server may not listen yet when the signal comes: stop it until it has.
        while (!listening_done) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    server.listen();
    listening_done = true;
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::fprintf(stderr, "%s\n", say("Stopped.", "Arrêté."));
    if (!server.all_connections_ended()) {
        // A request still at work would outlive the session: end here. A
        // save is over well within the wait; a re-plan, which searches for
        // seconds, writes nothing.
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
