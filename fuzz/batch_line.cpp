// Fuzz target: a line as the command interpreter takes it apart: the
// command word and its tail, the internal command it names, %-expansion
// with parameters and environment from the same bytes, the prompt, the
// parameters of a program's tail and the SHELL= line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vpc/dos/process.h"
#include "vpc/shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t cut = text.find('\n');
    std::string line = text.substr(0, cut);
    std::string rest = cut == std::string::npos ? std::string() : text.substr(cut + 1);

    vpc::shell::CommandWord cw = vpc::shell::SplitCommand(line);
    if (cw.word.size() + cw.rest.size() > line.size()) std::abort();
    if (line.compare(line.size() - cw.rest.size(), cw.rest.size(), cw.rest) != 0) std::abort();
    size_t nameLength = 0;
    std::string name = vpc::shell::InternalName(cw.word, nameLength);
    if (!name.empty() && (nameLength != name.size() || nameLength > cw.word.size())) std::abort();

    // Parameters %0..%9 from the line's own words, the environment from the rest.
    std::vector<std::string> args = vpc::SplitParameters(line);
    std::vector<std::string> environment;
    for (size_t start = 0; start < rest.size();) {
        size_t end = rest.find('\n', start);
        if (end == std::string::npos) end = rest.size();
        environment.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    std::string expanded = vpc::shell::ExpandBatchLine(line, args, environment);
    if (line.find('%') == std::string::npos && expanded != line) std::abort();

    vpc::shell::PromptFacts facts;
    facts.directory = "C:\\DOS";
    vpc::shell::ExpandPrompt(line, facts);
    vpc::shell::ShellLine shell = vpc::shell::ParseShellLine(line, 'C');
    if (shell.path.size() < 2 || shell.path[1] != ':' || shell.envBytes < 160 || shell.envBytes > 32768) std::abort();
    return 0;
}
