// The layer check: reads the table of layers in docs/architecture.md (which
// files make up each layer, and which layers each may include), then every
// #include line of those files, and names each file and line that reaches
// into a layer its own may not use. Exit status 0 when there is none.
//
//   check_layers SOURCE_ROOT [TABLE]      (TABLE: default docs/architecture.md)
//
// The table lies between the lines "<!-- layers -->" and "<!-- end of
// layers -->", one row per layer:
//
//   | name | `folder/` `folder/file.h` ... | other, layers, it, may, include |
//
// A file belongs to the layer of the longest path in the table that holds
// it; a layer may always include its own files; "all" allows every layer.
// An include names a file beside the including one, or one from the source
// root; an include that names no file of any layer (a system header, SDL)
// is not looked at.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string name;
    std::vector<std::string> paths;  // folders end in "/"
    std::set<std::string> allowed;   // may include, besides itself
    bool all = false;
};

struct Table {
    std::vector<Layer> layers;
    std::vector<std::string> errors;
};

std::string trim(const std::string& s)
{
    const size_t from = s.find_first_not_of(" \t\r");
    if (from == std::string::npos)
        return "";
    const size_t to = s.find_last_not_of(" \t\r");
    return s.substr(from, to - from + 1);
}

std::vector<std::string> cells(const std::string& row)
{
    std::vector<std::string> out;
    std::string inner = trim(row);
    if (inner.size() < 2 || inner.front() != '|' || inner.back() != '|')
        return out;
    inner = inner.substr(1, inner.size() - 2);
    size_t start = 0;
    for (;;) {
        const size_t bar = inner.find('|', start);
        out.push_back(trim(inner.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return out;
}

Table readTable(const std::string& file)
{
    Table table;
    std::ifstream in(file);
    if (!in) {
        table.errors.push_back(file + ": cannot be read");
        return table;
    }
    std::string line;
    int number = 0;
    bool inside = false, seen = false;
    const std::regex quoted("`([^`]+)`");
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (t == "<!-- layers -->") {
            inside = seen = true;
            continue;
        }
        if (t == "<!-- end of layers -->") {
            inside = false;
            continue;
        }
        if (!inside || t.empty())
            continue;
        const std::vector<std::string> c = cells(t);
        if (c.size() != 3) {
            table.errors.push_back(file + ":" + std::to_string(number) + ": a row of the layer table needs three cells");
            continue;
        }
        if (c[0] == "layer" || c[0].find("---") != std::string::npos)
            continue;  // the heading and the line under it
        Layer layer;
        layer.name = c[0];
        for (std::sregex_iterator m(c[1].begin(), c[1].end(), quoted), end; m != end; ++m)
            layer.paths.push_back((*m)[1]);
        std::string list = c[2];
        std::replace(list.begin(), list.end(), ',', ' ');
        size_t at = 0;
        while (at < list.size()) {
            const size_t from = list.find_first_not_of(' ', at);
            if (from == std::string::npos)
                break;
            const size_t to = list.find(' ', from);
            const std::string name = list.substr(from, to == std::string::npos ? std::string::npos : to - from);
            if (name == "all")
                layer.all = true;
            else if (name != "-")
                layer.allowed.insert(name);
            at = to == std::string::npos ? list.size() : to;
        }
        if (layer.paths.empty())
            table.errors.push_back(file + ":" + std::to_string(number) + ": layer " + layer.name + " names no files");
        table.layers.push_back(layer);
    }
    if (!seen)
        table.errors.push_back(file + ": no layer table (between <!-- layers --> and <!-- end of layers -->)");
    std::set<std::string> names;
    for (const Layer& layer : table.layers)
        names.insert(layer.name);
    for (const Layer& layer : table.layers)
        for (const std::string& other : layer.allowed)
            if (!names.count(other))
                table.errors.push_back(file + ": layer " + layer.name + " may include '" + other +
                                       "', which is no layer of the table");
    return table;
}

bool isSource(const fs::path& p)
{
    const std::string e = p.extension().string();
    return e == ".c" || e == ".cc" || e == ".cpp" || e == ".h" || e == ".hpp";
}

// The layer of a path relative to the source root: the longest path of the
// table that is the file itself or a folder holding it.
const Layer* layerOf(const Table& table, const std::string& path)
{
    const Layer* best = nullptr;
    size_t bestLength = 0;
    for (const Layer& layer : table.layers)
        for (const std::string& p : layer.paths) {
            const bool folder = !p.empty() && p.back() == '/';
            const bool holds = folder ? path.compare(0, p.size(), p) == 0 : path == p;
            if (holds && p.size() > bestLength) {
                best = &layer;
                bestLength = p.size();
            }
        }
    return best;
}

std::string underRoot(const fs::path& root, const fs::path& p)
{
    return fs::path(p).lexically_normal().lexically_relative(root).generic_string();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: check_layers SOURCE_ROOT [TABLE]\n");
        return 2;
    }
    fs::path root = fs::absolute(argv[1]).lexically_normal();
    if (!root.has_filename())  // a trailing slash
        root = root.parent_path();
    const std::string tableFile = argc == 3 ? argv[2] : (root / "docs/architecture.md").string();
    const Table table = readTable(tableFile);
    int problems = 0;
    for (const std::string& e : table.errors) {
        std::printf("%s\n", e.c_str());
        ++problems;
    }
    if (problems)
        return 1;

    // Every file of every layer, in a stable order.
    std::set<std::string> files;
    for (const Layer& layer : table.layers)
        for (const std::string& p : layer.paths) {
            const fs::path full = root / p;
            std::error_code ec;
            if (p.back() != '/') {
                if (fs::is_regular_file(full, ec))
                    files.insert(p);
                else {
                    std::printf("%s: the layer table names %s, which is not there\n", tableFile.c_str(), p.c_str());
                    ++problems;
                }
                continue;
            }
            if (!fs::is_directory(full, ec)) {
                std::printf("%s: the layer table names %s, which is not a folder\n", tableFile.c_str(), p.c_str());
                ++problems;
                continue;
            }
            for (fs::recursive_directory_iterator it(full, ec), end; it != end; it.increment(ec))
                if (it->is_regular_file(ec) && isSource(it->path()))
                    files.insert(underRoot(root, it->path()));
        }

    const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    int checked = 0;
    for (const std::string& file : files) {
        const Layer* own = layerOf(table, file);
        if (!own || own->all)
            continue;
        ++checked;
        std::ifstream in(root / file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            // Beside the including file first (as the compiler looks for a
            // quoted name), then from the source root.
            const std::string name = m[2];
            std::string target = underRoot(root, (root / file).parent_path() / name);
            std::error_code ec;
            if (m[1] != "\"" || !fs::exists(root / target, ec))
                target = fs::path(name).lexically_normal().generic_string();
            const Layer* theirs = layerOf(table, target);
            if (!theirs || theirs == own || own->allowed.count(theirs->name))
                continue;
            std::printf("%s:%d: layer %s may not include %s (layer %s)\n", file.c_str(), number, own->name.c_str(),
                        target.c_str(), theirs->name.c_str());
            ++problems;
        }
    }
    if (problems) {
        std::printf("%d include%s against the layer table in %s\n", problems, problems == 1 ? "" : "s",
                    tableFile.c_str());
        return 1;
    }
    std::printf("the includes of %d files keep to the layer table\n", checked);
    return 0;
}
