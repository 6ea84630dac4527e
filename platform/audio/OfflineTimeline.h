#pragma once

#include "core/Clock.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vl {

// Something that renders blocks on the timeline (a running engine).
class RenderSource {
public:
    virtual ~RenderSource() = default;
    // The timeline time, in seconds, at which the next block is rendered; infinity when none is.
    virtual double nextRenderTime() const = 0;
    virtual void renderNext() = 0;
};

// The render timeline of offline engines, and the clock of the program that hosts them. There is no
// sound card: time moves only while the program waits, and a wait renders every running engine block
// by block and runs the work that falls due meanwhile (completions, scheduled calls), all in time
// order. A minute of listening thus takes as long as the machine needs to compute it.
class OfflineTimeline final : public Clock {
public:
    static constexpr double never = std::numeric_limits<double>::infinity();

    explicit OfflineTimeline(double wallStart = 0, double start = 0);

    double now() const override;
    // Work posted from any thread; it runs on the thread that waits.
    std::uint64_t schedule(double seconds, Callback fn) override;
    void cancel(std::uint64_t id) override;
    // A wait on this clock is a wait of the program: it renders and serves the queue.
    void block(double seconds) override { runFor(seconds); }
    // The hand-over joins the queue at the time of its post, as seen by the next wait.
    Opened handOver(Callback fn) override;
    double wallTime() const override;

    // Advances time by `seconds`, rendering and running what falls due on the way.
    void runFor(double seconds);
    void runUntil(double time);
    std::size_t pending() const;

    void addSource(RenderSource* source);
    void removeSource(RenderSource* source);

private:
    struct Posts;
    // Moves the posted hand-overs into the queue, due now.
    void takePosts();

    double m_start;
    double m_wallStart;
    double m_now;
    mutable std::mutex m_lock; // guards m_queue, m_open and m_nextId
    std::uint64_t m_nextId = 1;
    std::map<std::pair<double, std::uint64_t>, Callback> m_queue;
    std::map<std::uint64_t, Callback> m_open;
    std::shared_ptr<Posts> m_posts;
    std::vector<RenderSource*> m_sources;
};

} // namespace vl
