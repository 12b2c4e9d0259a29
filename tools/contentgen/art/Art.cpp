/*
 * Turns a content plan into picture files: WriteArt lists the drawing jobs in a fixed order,
 * RunJobs spreads them over a small thread pool, and the index entries they report are merged into
 * one. Each job gets its own slot for an index and for an error, so the pool itself needs no lock,
 * just an atomic counter. The index file is written last, after a run in which no job failed.
 */
#include "Art.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "AdArt.h"
#include "ArtIndex.h"
#include "Characters.h"
#include "Interface.h"
#include "MenuArt.h"
#include "MenuPanelArt.h"
#include "Notes.h"
#include "Stages.h"
#include "StoryArt.h"

namespace contentgen::art {

namespace {

using Job = std::function<void(ArtIndex&)>;

// Runs independent drawing jobs on a few threads. Every job writes its own files and its own
// index; the indexes are merged in job order, so the output never depends on scheduling.
void RunJobs(const std::vector<Job>& jobs, ArtIndex& index) {
    std::vector<ArtIndex> parts(jobs.size());
    std::vector<std::exception_ptr> errors(jobs.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic post-increment gives each index to exactly one thread, so no two threads
        // touch the same slot in parts or errors.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i](parts[i]);
            } catch (...) {
                // An exception that left a std::thread function would end the program, so it is
                // kept here and rethrown after the join.
                errors[i] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
    // The calling thread works too, so 4 means three extra threads.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    // When several jobs fail, the one earliest in the list is reported.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (errors[i]) std::rethrow_exception(errors[i]);
        index.Merge(parts[i]);
    }
}

}  // namespace

void WriteArt(const ContentPlan& plan, const std::filesystem::path& contentRoot) {
    const std::vector<FigureStyle> styles = StylesFor(plan);
    std::vector<Job> jobs;
    // The big character sheets go first so the short jobs fill the gaps at the end.
    for (std::size_t i = 0; i < plan.characters.size(); ++i) {
        // The loop counter is copied because the job runs after the loop has ended; plan, styles
        // and contentRoot outlive RunJobs, so references do.
        jobs.push_back([&, i](ArtIndex& index) {
            WriteCharacterArt(plan.characters[i], styles[i], contentRoot, index);
        });
    }
    jobs.push_back([&](ArtIndex& index) { WriteNoteArt(contentRoot, index); });
    jobs.push_back([&](ArtIndex& index) { WriteInterfaceArt(contentRoot, index); });
    jobs.push_back([&](ArtIndex& index) { WriteMenuArt(contentRoot, index); });
    jobs.push_back([&](ArtIndex& index) { WriteMenuPanelArt(contentRoot, index); });
    jobs.push_back([&](ArtIndex&) { WriteAdArt(plan, contentRoot); });
    jobs.push_back([&](ArtIndex& index) { WriteWeekArt(plan, styles, contentRoot, index); });
    jobs.push_back([&](ArtIndex& index) { WriteStoryArt(plan, styles, contentRoot, index); });
    for (const BundlePlan& bundle : plan.bundles)
        jobs.push_back([&](ArtIndex& index) { WriteCovers(plan, bundle, styles, contentRoot, index); });
    const StageList stages = ListStages(plan);
    for (const std::string& id : stages.backgrounds)
        jobs.push_back([&, id](ArtIndex& index) { WriteBackground(id, contentRoot, index); });
    for (const std::string& id : stages.animated)
        jobs.push_back([&, id](ArtIndex& index) { WriteSceneAnims(id, contentRoot, index); });
    for (const BundlePlan& bundle : plan.bundles)
        jobs.push_back([&](ArtIndex&) { WriteWeekBackground(bundle, contentRoot); });

    ArtIndex index;
    RunJobs(jobs, index);
    index.Write(contentRoot / "authored" / "art.json");
}

}  // namespace contentgen::art
