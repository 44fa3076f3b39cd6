// rota_tool edit: a server on this machine's loopback address only, which
// serves the editor's page and its requests for one timetable. Every address
// holds a random token; requests for another host name, writes from another
// site and large bodies are refused.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "edit/edit_session.h"

struct edit_options {
    edit_files files;
    int port = 0;  // 0: one that the system finds free
    bool no_open = false;
};

// Largest request body, far above a timetable of a year, and above the
// largest draft that the session takes (most_draft_bytes).
inline constexpr size_t edit_body_limit = 2 * 1024 * 1024;

// A token of 128 random bits, as 32 hexadecimal digits.
std::string random_token();

// Whether a request's Host header names this server: the loopback address or
// name, with its port.
bool is_own_host(std::string_view host, int port);

// Whether a request's Origin header may write: none (not a browser), or this
// server's own origin.
bool is_own_origin(std::string_view origin, int port);

// Serves the session until Ctrl-C, SIGTERM or SIGHUP. Prints the page's
// address on standard output, alone on its line, as soon as it listens, and
// opens it in the browser unless told not to. Throws input_error when the
// files cannot be read and output_error when the port cannot be taken.
void run_edit(const edit_options& options);
