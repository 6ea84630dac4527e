/*
 * Advances a simulated clock by jumping from one due item to the next, without waiting. Due items
 * are queued callbacks and the blocks of render sources; runUntil() picks the earliest, moves the
 * time to it and runs it. Callbacks handed over stay aside until they are posted, and enter the
 * queue when the loop next collects the posts.
 */
#include "OfflineTimeline.h"

#include <algorithm>

namespace vl {

// The ids of hand-overs posted and not yet queued; shared with the posting threads.
struct OfflineTimeline::Posts {
    std::mutex lock;
    std::vector<std::uint64_t> ids;
};

OfflineTimeline::OfflineTimeline(double wallStart, double start)
    : m_start(start), m_wallStart(wallStart), m_now(start), m_posts(std::make_shared<Posts>()) {}

double OfflineTimeline::now() const {
    return m_now;
}

double OfflineTimeline::wallTime() const {
    return m_wallStart + (m_now - m_start);
}

std::uint64_t OfflineTimeline::schedule(double seconds, Callback fn) {
    std::lock_guard guard(m_lock);
    const std::uint64_t id = m_nextId++;
    // Ids rise, so callbacks due at the same time run in the order scheduled; a negative delay
    // means now.
    m_queue.emplace(std::make_pair(m_now + std::max(0.0, seconds), id), std::move(fn));
    return id;
}

void OfflineTimeline::cancel(std::uint64_t id) {
    std::lock_guard guard(m_lock);
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->first.second == id) {
            m_queue.erase(it);
            return;
        }
    }
    // A hand-over not yet queued is dropped here; a post that arrives later finds no entry and is
    // ignored.
    m_open.erase(id);
}

Clock::Opened OfflineTimeline::handOver(Callback fn) {
    std::lock_guard guard(m_lock);
    const std::uint64_t id = m_nextId++;
    m_open.emplace(id, std::move(fn));
    // The post holds the shared list and not the timeline, so it can still be called once the
    // timeline is gone.
    return {id, HandOver([posts = m_posts, id] {
                std::lock_guard postGuard(posts->lock);
                posts->ids.push_back(id);
            })};
}

void OfflineTimeline::takePosts() {
    std::vector<std::uint64_t> ids;
    {
        std::lock_guard guard(m_posts->lock);
        ids.swap(m_posts->ids);
    }
    std::lock_guard guard(m_lock);
    for (const std::uint64_t id : ids)
        if (auto node = m_open.extract(id))
            m_queue.emplace(std::make_pair(m_now, id), std::move(node.mapped()));
}

std::size_t OfflineTimeline::pending() const {
    std::lock_guard guard(m_lock);
    return m_queue.size() + m_open.size();
}

void OfflineTimeline::addSource(RenderSource* source) {
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void OfflineTimeline::removeSource(RenderSource* source) {
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void OfflineTimeline::runFor(double seconds) {
    runUntil(m_now + std::max(0.0, seconds));
}

void OfflineTimeline::runUntil(double time) {
    for (;;) {
        takePosts();
        double queued = never;
        {
            std::lock_guard guard(m_lock);
            if (!m_queue.empty()) queued = m_queue.begin()->first.first;
        }
        RenderSource* source = nullptr;
        double rendered = never;
        for (RenderSource* s : m_sources) {
            const double t = s->nextRenderTime();
            if (t < rendered) {
                rendered = t;
                source = s;
            }
        }
        const double next = std::min(queued, rendered);
        if (next > time) break;
        if (next > m_now) m_now = next;
        // At equal times callbacks go before rendering, so that what they change is in place for
        // the block.
        if (queued <= rendered) {
            Callback fn;
            {
                std::lock_guard guard(m_lock);
                // The lock was released since the check above, and a cancel may have emptied the
                // queue.
                if (m_queue.empty()) continue;
                auto node = m_queue.extract(m_queue.begin());
                fn = std::move(node.mapped());
            }
            // Called with the lock released, since a callback may itself schedule or cancel.
            fn();
        } else {
            source->renderNext();
        }
    }
    // With nothing more due, the time still moves on to the target.
    if (time > m_now) m_now = time;
}

} // namespace vl
