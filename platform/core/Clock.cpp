#include "Clock.h"

#include "ThreadHandOver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace vl {

namespace {
// A call handed to the main thread's event loop. Its function travels in an event of ours rather
// than in a queued call's slot object, which Qt's inline code builds after the caller's last line:
// the event is built whole before the hand-over is told to a thread sanitizer, and Qt frees it only
// after the main thread took it over.
class PostedCall final : public QEvent {
public:
    static QEvent::Type kind() {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    explicit PostedCall(std::function<void()> fn) : QEvent(kind()), m_fn(std::move(fn)) {}

    void post(QObject* receiver) {
        m_tag.handingOver();
        QCoreApplication::postEvent(receiver, this);
    }
    void run() {
        m_tag.takingOver();
        m_fn();
    }

private:
    threads::HandOverTag m_tag;
    std::function<void()> m_fn;
};

// Receives the posted calls on the main thread.
class PostedCalls final : public QObject {
public:
    bool event(QEvent* e) override {
        const QEvent::Type type = threads::HandOverTag::beforeTakingOver([e] { return e->type(); });
        if (type != PostedCall::kind()) return QObject::event(e);
        static_cast<PostedCall*>(e)->run();
        return true;
    }
};

RealClock& realClock() {
    static RealClock clock;
    return clock;
}
} // namespace

void postToMain(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Made on first use, by whichever thread, and given to the main thread for good.
    static PostedCalls* receiver = [app] {
        auto* r = new PostedCalls;
        r->moveToThread(app->thread());
        return r;
    }();
    (new PostedCall(std::move(fn)))->post(receiver);
}

Clock& ProcessDefault<Clock>::object() {
    return realClock();
}

struct HandOver::End {
    std::function<void()> deliver;
    std::atomic<bool> sent{false};

    // The delivery, and what it holds, goes as soon as it has run, rather than with the last copy
    // of the end (which may be dropped much later, on whichever thread).
    void post() {
        if (sent.exchange(true) || !deliver) return;
        const auto once = std::move(deliver);
        once();
    }
    ~End() { post(); }
};

HandOver::HandOver(std::function<void()> deliver) : m_end(std::make_shared<End>()) {
    m_end->deliver = std::move(deliver);
}

void HandOver::post() const {
    if (m_end) m_end->post();
}

struct RealClock::State {
    QElapsedTimer elapsed;
    std::mutex lock; // guards next and waiting: `schedule` may be called from any thread
    std::uint64_t next = 1;
    // The callbacks of the wake-ups still to run; a cancelled one leaves at once, its timer then
    // finds nothing.
    std::map<std::uint64_t, Callback> waiting;
};

RealClock::RealClock() : m_state(std::make_shared<State>()) {
    m_state->elapsed.start();
}

double RealClock::now() const {
    return m_state->elapsed.nsecsElapsed() / 1e9;
}

std::function<void()> RealClock::keep(Callback fn, std::uint64_t& id) {
    {
        std::lock_guard guard(m_state->lock);
        id = m_state->next++;
        m_state->waiting.emplace(id, std::move(fn));
    }
    std::weak_ptr<State> weak = m_state;
    return [weak, id] {
        auto state = weak.lock();
        if (!state) return;
        std::map<std::uint64_t, Callback>::node_type node;
        {
            std::lock_guard guard(state->lock);
            node = state->waiting.extract(id);
        }
        if (node) node.mapped()();
    };
}

std::uint64_t RealClock::schedule(double seconds, Callback fn) {
    std::uint64_t id = 0;
    auto fire = keep(std::move(fn), id);
    const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.5);
    if (QObject* context = QCoreApplication::instance())
        QTimer::singleShot(ms, context, std::move(fire));
    else
        QTimer::singleShot(ms, std::move(fire));
    return id;
}

void RealClock::cancel(std::uint64_t id) {
    std::map<std::uint64_t, Callback>::node_type node; // destroyed once the lock is released
    std::lock_guard guard(m_state->lock);
    node = m_state->waiting.extract(id);
}

void RealClock::block(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Clock::Opened RealClock::handOver(Callback fn) {
    std::uint64_t id = 0;
    auto fire = keep(std::move(fn), id);
    // Without an application there is no event loop to run it.
    return {id, HandOver([fire = std::move(fire)] { postToMain(fire); })};
}

double RealClock::wallTime() const {
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

// The hand-overs posted to a manual clock and not yet run; shared with the posting threads.
struct ManualClock::Posts {
    std::mutex mutex;
    std::condition_variable posted;
    std::set<std::uint64_t> ids;
};

ManualClock::ManualClock(double start, double wallStart)
    : m_start(start), m_now(start), m_wallStart(wallStart), m_posts(std::make_shared<Posts>()) {}

Clock::Opened ManualClock::handOver(Callback fn) {
    const std::uint64_t id = m_next++;
    m_open.emplace(id, std::move(fn));
    // Told under the lock: once the clock sees the post, the posting thread touches nothing of the
    // clock's but its share of `posts`.
    return {id, HandOver([posts = m_posts, id] {
                std::lock_guard guard(posts->mutex);
                posts->ids.insert(id);
                posts->posted.notify_all();
            })};
}

std::uint64_t ManualClock::schedule(double seconds, Callback fn) {
    const std::uint64_t id = m_next++;
    m_queue.emplace(std::make_pair(m_now + (seconds < 0 ? 0 : seconds), id), std::move(fn));
    return id;
}

void ManualClock::cancel(std::uint64_t id) {
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->first.second == id) {
            m_queue.erase(it);
            return;
        }
    }
    m_open.erase(id);
}

bool ManualClock::step() {
    const bool dueNow = !m_queue.empty() && m_queue.begin()->first.first <= m_now;
    if (!dueNow && !m_open.empty()) {
        const std::uint64_t oldest = m_open.begin()->first;
        {
            std::unique_lock lock(m_posts->mutex);
            m_posts->posted.wait(lock, [&] { return m_posts->ids.contains(oldest); });
            // Posts of cancelled hand-overs are dropped with it.
            std::erase_if(m_posts->ids,
                          [&](std::uint64_t id) { return id == oldest || !m_open.contains(id); });
        }
        auto node = m_open.extract(oldest);
        node.mapped()();
        return true;
    }
    if (m_queue.empty()) return false;
    auto node = m_queue.extract(m_queue.begin());
    if (node.key().first > m_now) m_now = node.key().first;
    node.mapped()();
    return true;
}

bool ManualClock::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        if (!step()) break;
    }
    return done();
}

void ManualClock::advance(double seconds) {
    const double end = m_now + seconds;
    while (!m_open.empty() || (!m_queue.empty() && m_queue.begin()->first.first <= end))
        step();
    if (end > m_now) m_now = end;
}

void ManualClock::runAll(int limit) {
    for (int i = 0; i < limit && step(); ++i) {
    }
}

} // namespace vl
