#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/TYearTable.h"
#include "app/TFailure.h"
#include "app/TTable.h"
#include "app/TTables.h"

// Many MP files analysed on a budget of threads, as every front end runs
// them: with at least as many files as threads, each thread analyses one
// file at a time on that thread alone; with fewer files, the files share
// the threads, the first ones taking one more where they do not divide
// evenly. Standard input ("-") may be given once. Static members only;
// every thread that a member starts has ended when it returns.
class TFileRunner {
public:
    TFileRunner() = delete;

    // Throws std::invalid_argument when "-" (standard input) appears more
    // than once or a path holds a NUL byte.
    static void CheckPaths(const std::vector<std::string>& paths);

    // Throws std::invalid_argument when the file that output names, what
    // (such as "the map") is to be written to, is one of the inputs: the
    // same path, or the same file through another path or a link (standard
    // input too, where the system tells).
    static void CheckOutput(const std::string& output, const std::string& what, const std::vector<std::string>& inputs);

    // The name of the file at the path in messages: "standard input" for
    // "-", else the path itself. Never throws.
    static const std::string& NameOf(const std::string& path) noexcept;

    // The threads of file i of count files analysed on jobs threads.
    static unsigned ThreadsOfFile(std::size_t i, std::size_t count, unsigned jobs);

    // Calls work(i, threads) for every file i of count on jobs threads (at
    // least one), each i once, in rising order of start, with the threads
    // that file i may keep busy. In the calling thread, calls deliver(i)
    // for every i in ascending order as soon as work(0) to work(i) have
    // returned, and tick() at least every tickEvery while it waits. work
    // must not throw. When deliver or tick throws, no further file starts,
    // the running ones end and the exception passes on.
    static void Run(std::size_t count, unsigned jobs, const std::function<void(std::size_t, unsigned)>& work,
                    const std::function<void(std::size_t)>& deliver, const std::function<void()>& tick,
                    std::chrono::milliseconds tickEvery);

    // What one file gave: its table, or its failure (which names the file).
    struct Outcome {
        TYearTable::Table table;
        bool failed = false;
        TFailure failure;
    };
    // The year table of one file (TAnalyses::FileTable) on that many
    // threads, or its failure, which names the file.
    static Outcome YearTableOf(const std::string& path, std::int32_t startYear, const TYearTable::Options& options,
                               unsigned threads);
    // The year tables of the files (TAnalyses::FileTable), in the order of
    // the paths, analysed on jobs threads; tick as in Run. Checks the paths
    // and the options first and throws std::invalid_argument for them.
    static std::vector<Outcome> YearTables(const std::vector<std::string>& paths, std::int32_t startYear,
                                           const TYearTable::Options& options, unsigned jobs,
                                           const std::function<void()>& tick = [] {},
                                           std::chrono::milliseconds tickEvery = std::chrono::milliseconds(100));

    // What one file gave of the requested table.
    struct TableOutcome {
        TTable table;
        bool failed = false;
        TFailure failure;
    };
    // The requested table of every file (TTables::FileTable), as YearTables
    // gives the year tables.
    static std::vector<TableOutcome> Tables(const std::vector<std::string>& paths, std::int32_t startYear,
                                            const TTables::Request& request, unsigned jobs,
                                            const std::function<void()>& tick = [] {},
                                            std::chrono::milliseconds tickEvery = std::chrono::milliseconds(100));
};
