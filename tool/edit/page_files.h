// The editor page's files, built into the program from tool/edit/page by the
// build (embed_page.cmake), so that the page needs nothing but the program.
#pragma once

#include <span>
#include <string_view>

struct page_file {
    std::string_view name;  // as in the page's addresses, such as "edit.js"
    std::string_view content;
};

std::span<const page_file> page_files();
