// Peak resident memory, time and log lines of one node-graph load whose documents nest each other a
// thousand times over, beside its baseline in the same run: one flat document of the same nodes and
// bytes (the nodes the nested load left in its tree, and as many bytes of outlet names as it read).
// Shapes, each a top document naming one document 1,000 times:
//   1mb       a 1 MB document (17 nodes whose outlet names fill its string cache)
//   16mb      a 16 MB document (268 such nodes)
//   plain     a 12 KB document of 2,000 plain nodes
//   self      a document naming itself 1,000 times
// Each load is timed from the call to its return (the autorelease pool is drained after the clock
// stops), and its peak is the process's peak resident memory over the load, reset before it
// (/proc/self/clear_refs) after the allocator gave back what it could. The pairs alternate which load
// runs first; the median of the paired ratios (nested / flat) is printed with its min-max spread.
// Not a Google Benchmark: it prints its own table.
//
//   bench_ext_node_graph_loads [shape...]     (default: every shape)

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "NodeGraphWriter.h"
#include "base_nodes/CCNode.h"
#include "bench/ratios.h"
#include "cocoa/CCAutoreleasePool.h"
#include "extensions/node_graph/CCBAnimationManager.h"
#include "extensions/node_graph/CCBReader.h"
#include "extensions/node_graph/CCNodeLoaderLibrary.h"

using namespace engine;
using namespace engine::extension;
using nodegraph::DocumentWriter;

namespace {

constexpr int kPairs = 5;
constexpr int kNamings = 1000;
// The longest name a document's string cache holds is 65,535 bytes.
constexpr size_t kNameBytes = 60000;

// A name of kNameBytes that differs from the others of other indices.
std::string paddingName(size_t index) {
    std::string name(kNameBytes, 'a');
    const std::string tag = std::to_string(index) + ".";
    name.replace(0, tag.size(), tag);
    return name;
}

void bare(DocumentWriter& doc, const std::string& className, const std::string& outlet = "") {
    doc.node(className, outlet.empty() ? 0 : kCCBTargetTypeDocumentRoot, outlet);
    doc.animatedSequences(0);
    doc.properties(0);
    doc.children(0);
}

// A root and its children, plain nodes, the first `outlets` of them (the root first) with outlet names of
// kNameBytes each.
std::vector<uint8_t> flatDocument(size_t nodes, size_t outlets) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCNode", outlets > 0 ? kCCBTargetTypeDocumentRoot : 0, outlets > 0 ? paddingName(0) : "");
    doc.animatedSequences(0);
    doc.properties(0);
    doc.children(static_cast<uint32_t>(nodes - 1));
    for (size_t i = 1; i < nodes; ++i)
        bare(doc, "CCNode", i < outlets ? paddingName(i) : "");
    return doc.bytes();
}

// A root whose children are placeholders of the named document.
std::vector<uint8_t> namingDocument(const std::string& name, int times) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCNode");
    doc.animatedSequences(0);
    doc.properties(0);
    doc.children(static_cast<uint32_t>(times));
    for (int i = 0; i < times; ++i) {
        doc.node("CCBFile");
        doc.animatedSequences(0);
        doc.properties(1);
        doc.property(nodegraph::kCCBFile, "ccbFile");
        doc.name(name);
        doc.children(0);
    }
    return doc.bytes();
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string head = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, head.size(), head) == 0)
            return std::atol(line.c_str() + head.size());
    }
    return -1;
}

bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

struct Figures {
    double seconds = 0;
    double peakMiB = 0;      // the process's peak resident memory during the load
    double peakAboveMiB = 0; // the same above what was resident when it started
    size_t logLines = 0;
    size_t nodes = 0;     // in the tree it made
    size_t documents = 0; // nested documents in the tree
    bool loaded = false;
};

void countTree(CCNode* node, Figures& figures, bool top) {
    ++figures.nodes;
    if (!top && dynamic_cast<CCBAnimationManager*>(node->getUserObject()))
        ++figures.documents;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child) {
        countTree(static_cast<CCNode*>(child), figures, false);
    }
}

// Loads the document by its full path, its log going to `logFile`.
Figures load(const std::string& folder, const std::string& name, const std::string& logFile) {
    Figures figures;
    CCPoolManager::sharedPoolManager()->push();
    malloc_trim(0);
    const long startKiB = statusKiB("VmRSS");
    if (!resetPeak())
        std::fprintf(stderr, "cannot reset the peak resident memory; peaks are the process's\n");

    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    FILE* log = std::fopen(logFile.c_str(), "w");
    dup2(fileno(log), STDOUT_FILENO);

    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    reader->autorelease();
    reader->setCCBRootPath(folder.c_str());
    const auto start = std::chrono::steady_clock::now();
    CCNode* root = reader->load((folder + name).c_str(), nullptr, CCSize(320, 480));
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peakKiB = statusKiB("VmHWM");

    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    std::fclose(log);
    std::ifstream lines(logFile);
    std::string line;
    while (std::getline(lines, line))
        ++figures.logLines;

    figures.peakMiB = peakKiB / 1024.0;
    figures.peakAboveMiB = (peakKiB - startKiB) / 1024.0;
    if (root) {
        figures.loaded = true;
        countTree(root, figures, true);
    }
    CCPoolManager::sharedPoolManager()->pop();
    return figures;
}

struct Shape {
    const char* name;
    const char* what;
    // Writes the nested documents and the top one ("top.ccbi") into the folder.
    bool (*write)(const std::string& folder);
    // The outlet names of one nested document, for the flat document's share of its bytes.
    size_t documentOutlets;
};

bool writeLarge(const std::string& folder, size_t outlets) {
    return save(folder + "doc.ccbi", flatDocument(outlets, outlets)) &&
           save(folder + "top.ccbi", namingDocument("doc.ccb", kNamings));
}

const Shape kShapes[] = {
    {"1mb", "a 1 MB document named 1,000 times",
     [](const std::string& folder) { return writeLarge(folder, 17); }, 17},
    {"16mb", "a 16 MB document named 1,000 times",
     [](const std::string& folder) { return writeLarge(folder, 268); }, 268},
    {"plain", "a 12 KB document of 2,000 plain nodes named 1,000 times",
     [](const std::string& folder) {
         return save(folder + "doc.ccbi", flatDocument(2000, 0)) &&
                save(folder + "top.ccbi", namingDocument("doc.ccb", kNamings));
     },
     0},
    {"self", "a document naming itself 1,000 times, named 1,000 times",
     [](const std::string& folder) {
         return save(folder + "doc.ccbi", namingDocument("doc.ccb", kNamings)) &&
                save(folder + "top.ccbi", namingDocument("doc.ccb", kNamings));
     },
     0},
};

void printSpread(const char* label, const std::vector<double>& measured, const std::vector<double>& baseline,
                 const char* unit) {
    std::vector<double> ratios;
    for (size_t i = 0; i < measured.size() && i < baseline.size(); ++i) {
        if (baseline[i] > 0)
            ratios.push_back(measured[i] / baseline[i]);
    }
    const bench::Spread r = bench::spreadOf(ratios);
    std::printf("  %-28s %9.3f %s, flat %9.3f %s, nested / flat %6.2f [%.2f-%.2f], n=%zu\n", label,
                bench::spreadOf(measured).median, unit, bench::spreadOf(baseline).median, unit, r.median,
                r.min, r.max, ratios.size());
}

std::vector<double> column(const std::vector<Figures>& runs, double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : runs)
        values.push_back(f.*field);
    return values;
}

} // namespace

int main(int argc, char** argv) {
    CCDirector::sharedDirector();
    char pattern[] = "/tmp/node_graph_loads.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = std::string(pattern) + "/";
    const std::string logFile = folder + "log.txt";
    int failures = 0;
    for (const Shape& shape : kShapes) {
        bool chosen = argc < 2;
        for (int i = 1; i < argc; ++i)
            chosen = chosen || std::strcmp(argv[i], shape.name) == 0;
        if (!chosen)
            continue;
        if (!shape.write(folder)) {
            std::fprintf(stderr, "%s: cannot write the documents\n", shape.name);
            return 1;
        }
        // The flat document: the tree the nested load makes, as plain nodes, and the bytes it reads.
        const Figures first = load(folder, "top", logFile);
        struct stat top, doc;
        stat((folder + "top.ccbi").c_str(), &top);
        stat((folder + "doc.ccbi").c_str(), &doc);
        const size_t outlets = first.documents * shape.documentOutlets;
        const size_t readBytes =
            static_cast<size_t>(top.st_size) + first.documents * static_cast<size_t>(doc.st_size);
        if (!save(folder + "flat.ccbi", flatDocument(std::max(first.nodes, outlets), outlets)))
            return 1;

        std::vector<Figures> nested, flat;
        for (int pair = 0; pair < kPairs; ++pair) {
            const bool nestedFirst = pair % 2 == 0;
            const Figures a = load(folder, nestedFirst ? "top" : "flat", logFile);
            const Figures b = load(folder, nestedFirst ? "flat" : "top", logFile);
            nested.push_back(nestedFirst ? a : b);
            flat.push_back(nestedFirst ? b : a);
            failures += !a.loaded || !b.loaded;
        }
        std::printf("\n%s (%s): %zu nodes, %zu nested documents read, %.2f MB of documents; "
                    "the flat document %zu nodes\n",
                    shape.name, shape.what, first.nodes, first.documents, readBytes / 1e6,
                    std::max(first.nodes, outlets));
        printSpread("load time", column(nested, &Figures::seconds), column(flat, &Figures::seconds), "s  ");
        printSpread("peak resident memory", column(nested, &Figures::peakMiB),
                    column(flat, &Figures::peakMiB), "MiB");
        printSpread("peak above the start", column(nested, &Figures::peakAboveMiB),
                    column(flat, &Figures::peakAboveMiB), "MiB");
        std::printf("  %-28s %9zu lines, flat %zu\n", "log", nested.front().logLines, flat.front().logLines);
        std::fflush(stdout);
    }
    for (const char* file : {"doc.ccbi", "top.ccbi", "flat.ccbi", "log.txt"})
        unlink((folder + file).c_str());
    rmdir(pattern);
    return failures == 0 ? 0 : 1;
}
