/*
 * Each overload builds a TLoadOptions and ends in the third. That overload lets TResultsReader
 * read the path into a TCollectionBuilder and hands the collection over in a unique_ptr.
 */
#include "mpfile/TResultsLoader.h"

#include "mpfile/TLoadOptions.h"
#include "mpfile/detail/TCollectionBuilder.h"
#include "mpfile/detail/TResultsReader.h"

std::unique_ptr<TPatches> TResultsLoader::Load(const std::string& path, std::int32_t startYear) {
    // Passes the default thread count of TLoadOptions, so this behaves as a load with default
    // options.
    return Load(path, startYear, TLoadOptions().threads);
}

std::unique_ptr<TPatches> TResultsLoader::Load(const std::string& path, std::int32_t startYear, unsigned threads) {
    TLoadOptions options;
    options.threads = threads;
    return Load(path, startYear, options);
}

std::unique_ptr<TPatches> TResultsLoader::Load(const std::string& path, std::int32_t startYear,
                                               const TLoadOptions& options) {
    TCollectionBuilder builder(startYear);
    TResultsReader::Read(path, startYear, builder, options);
    // This line is reached only when Read returns; ownership then passes to the unique_ptr.
    return std::unique_ptr<TPatches>(builder.Release());
}
