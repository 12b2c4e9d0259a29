/*
 * Turns a plan into a content folder in a fixed order: check the song names, draw the art, run the
 * audio and video jobs on a small thread pool, then write the records. Scores and charts are made
 * on the calling thread while the job list is built; the sound and video files wait for the pool.
 * Records come last because WriteRecords reads the art index and checks that charts and audio are
 * on disk.
 */
#include "Generator.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "Records.h"
#include "SongFiles.h"
#include "art/Art.h"
#include "music/Effects.h"
#include "video/DemoVideos.h"

namespace contentgen {

namespace {

struct Job {
    double costSeconds;  // audio seconds it encodes, so the long ones start first
    std::function<void()> run;
};

// Runs the jobs on a few threads. Each job writes files of its own, so the bytes written do not
// depend on which thread runs what; the first failure (in job order) is rethrown.
void RunJobs(std::vector<Job> jobs) {
    // Jobs of equal cost keep the order they were added in, so which failure counts as first does
    // not depend on the sort.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.costSeconds > b.costSeconds; });
    std::vector<std::exception_ptr> errors(jobs.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // next++ hands out each index once and a job fills only its own errors slot, so no lock is
        // needed. A failed job does not stop the others.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i].run();
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1.
    // The calling thread works too, so four threads means three in the pool.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

bool Wanted(const GenerateOptions& options, const SongPlan& song) {
    return options.onlySongs.empty() ||
           std::find(options.onlySongs.begin(), options.onlySongs.end(), song.assetName) != options.onlySongs.end();
}

}  // namespace

void Generate(const ContentPlan& plan, const std::filesystem::path& root, const GenerateOptions& options) {
    // An unknown name fails here, before the folder is created or touched.
    for (const std::string& name : options.onlySongs)
        if (!plan.FindSong(name)) throw std::runtime_error("the plan has no song " + name);
    std::filesystem::create_directories(root);
    if (options.parts.art) art::WriteArt(plan, root);

    std::vector<Job> jobs;
    if (options.parts.sfx) {
        for (music::SoundEffect& effect : music::SoundEffects()) {
            jobs.push_back({effect.costSeconds, [effect, root] { effect.write(root); }});
        }
    }
    if (options.parts.songs) {
        for (const BundlePlan& bundle : plan.bundles) {
            for (const SongPlan& song : bundle.songs) {
                if (!Wanted(options, song)) continue;
                const std::filesystem::path songRoot = SongRoot(root, bundle);
                // The two jobs share this score, and the last to let go frees it. They can hold
                // song by reference because the plan outlives RunJobs.
                auto score = std::make_shared<const Score>(ScoreFor(plan, song));
                WriteCharts(plan, song, *score, songRoot);
                const double seconds = static_cast<double>(score->TotalFrames()) / kSampleRate;
                // The instrumental is stereo and costs about twice the mono vocals.
                jobs.push_back({seconds * 2, [&song, score, songRoot] { WriteInstrumental(song, *score, songRoot); }});
                jobs.push_back({seconds, [&song, score, songRoot] { WriteVocals(song, *score, songRoot); }});
            }
        }
    }
    if (options.parts.videos) jobs.push_back({8.0, [root] { video::WriteDemoVideos(root); }});
    RunJobs(std::move(jobs));

    // onlySongs does not narrow this step: the records cover the whole plan, so songs left out of
    // this run need their files from an earlier one.
    if (options.parts.records) WriteRecords(plan, root);
}

}  // namespace contentgen
