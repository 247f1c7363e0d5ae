// The manual page zorvpc(1), made at build time from the usage text that
// `zorvpc --help` prints (usage.h) and from docs/key-scripts.md, so that
// the three cannot drift apart.
#pragma once

#include <string>

namespace zorvpc {

// The page in man(7) form. `keyScripts` is the Markdown of
// docs/key-scripts.md (headings, paragraphs, tables, lists, indented code,
// `code` and **bold**), `version` the product version.
std::string ManPage(const std::string& keyScripts, const std::string& version);

// One line of text in roff: backslashes, dashes and characters beyond
// ASCII escaped, a leading dot or quote made harmless, `code` and **bold**
// in bold, *emphasis* in italics, [links](target) as their text.
std::string RoffText(const std::string& markdown);

}  // namespace zorvpc
