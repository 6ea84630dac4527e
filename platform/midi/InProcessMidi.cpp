/*
 * Routes MIDI between the clients of one process through a single queue. `received` and set-up
 * changes only append deliveries under `m_mutex`; `deliverOne` takes them off in order, on the
 * worker thread or inside `drain`, and runs the callback with `m_mutex` released, so a callback
 * may send or connect in turn. A delivery names its target by reference and is looked up when its
 * turn comes, so one whose target has gone is dropped. Where both locks are held, `m_delivering`
 * is taken before `m_mutex`.
 */
#include "InProcessMidi.h"

namespace vl {

InProcessMidi::InProcessMidi() = default;

// Deliveries still queued are discarded, since `run` tests `m_stopping` before it takes another.
// The flag is set under the mutex so that the worker cannot miss the wake-up between testing its
// condition and going to sleep.
InProcessMidi::~InProcessMidi() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

InProcessMidi& InProcessMidi::process() {
    static InProcessMidi system;
    return system;
}

// Call with `m_mutex` held. Clients, ports and endpoints share this counter, which lets `nameOf`
// search the three maps with one reference; counting up first keeps 0 for "none".
MidiRef InProcessMidi::nextRef() {
    return ++m_last;
}

int InProcessMidi::numberOfSources() const {
    std::lock_guard lock(m_mutex);
    return int(m_sources.size());
}

MidiRef InProcessMidi::source(int index) const {
    std::lock_guard lock(m_mutex);
    return index >= 0 && std::size_t(index) < m_sources.size() ? m_sources[std::size_t(index)] : 0;
}

QString InProcessMidi::displayName(MidiRef endpoint) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_endpoints.find(endpoint);
    return it == m_endpoints.end() ? QString() : it->second.name;
}

QString InProcessMidi::nameOf(MidiRef ref) const {
    std::lock_guard lock(m_mutex);
    if (const auto c = m_clients.find(ref); c != m_clients.end()) return c->second.name;
    if (const auto p = m_ports.find(ref); p != m_ports.end()) return p->second.name;
    if (const auto e = m_endpoints.find(ref); e != m_endpoints.end()) return e->second.name;
    return {};
}

MidiRef InProcessMidi::createClient(const QString& name, NotifyProc notify) {
    std::lock_guard lock(m_mutex);
    const MidiRef ref = nextRef();
    // Shared ownership lets `deliverOne` go on using the callback after it has released the lock,
    // even if the client is erased meanwhile. An empty callback is stored as null, which
    // `notifyAllLocked` skips.
    m_clients[ref] = Client{name, notify ? std::make_shared<const NotifyProc>(std::move(notify)) : nullptr};
    return ref;
}

MidiRef InProcessMidi::createInputPort(MidiRef client, const QString& name, ReadProc read) {
    std::lock_guard lock(m_mutex);
    if (!m_clients.count(client) || !read) return 0;
    const MidiRef ref = nextRef();
    m_ports[ref] = Port{client, name, std::make_shared<const ReadProc>(std::move(read)), {}};
    return ref;
}

bool InProcessMidi::connectSource(MidiRef port, MidiRef source, MidiConnectionRef connection) {
    std::lock_guard lock(m_mutex);
    const auto p = m_ports.find(port);
    if (p == m_ports.end() || !m_endpoints.count(source)) return false;
    p->second.connections[source] = connection;
    return true;
}

MidiRef InProcessMidi::createVirtualSource(MidiRef client, const QString& name) {
    std::lock_guard lock(m_mutex);
    if (!m_clients.count(client)) return 0;
    const MidiRef ref = nextRef();
    m_endpoints[ref] = Endpoint{client, name};
    m_sources.push_back(ref);
    // No client has the reference 0, so the creating client is told too.
    notifyAllLocked(0);
    return ref;
}

bool InProcessMidi::received(MidiRef source, const MidiPacketList& packets) {
    UmpEventList list;
    // Taken once, so packets stamped 0 share the time of sending, not of delivery.
    const std::uint64_t sent = midi::now();
    packets.forEach([&](std::uint64_t time, std::span<const std::uint8_t> bytes) {
        // Parsing starts afresh for each packet, so a message must lie whole within one.
        for (const UmpPacket& p : midi::umpFromBytes(bytes, time ? time : sent))
            list.push_back(p);
    });
    {
        std::lock_guard lock(m_mutex);
        if (!m_endpoints.count(source)) return false;
        if (list.empty()) return true;
        // Each connected port gets its own copy of the list, with the reference value valid now;
        // connecting again later does not alter what is queued.
        for (const auto& [ref, port] : m_ports) {
            const auto c = port.connections.find(source);
            if (c != port.connections.end()) m_queue.push_back(Delivery{ref, c->second, list, false});
        }
    }
    m_wake.notify_one();
    return true;
}

void InProcessMidi::notifyAllLocked(MidiRef except) {
    for (const auto& [ref, client] : m_clients)
        if (ref != except && client.notify) m_queue.push_back(Delivery{ref, 0, {}, true});
    m_wake.notify_one();
}

// Removal under `m_mutex` makes queued deliveries miss their target; taking `m_delivering`
// afterwards outlasts a callback picked before that. `m_mutex` is released first because
// `deliverOne` locks the two the other way round.
void InProcessMidi::disposeClient(MidiRef client) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_clients.erase(client)) return;
        bool sourcesGone = false;
        for (auto it = m_endpoints.begin(); it != m_endpoints.end();) {
            if (it->second.client != client) {
                ++it;
                continue;
            }
            std::erase(m_sources, it->first);
            // Ports of other clients may be connected to this source as well, so all ports are
            // searched.
            for (auto& [ref, port] : m_ports)
                port.connections.erase(it->first);
            it = m_endpoints.erase(it);
            sourcesGone = true;
        }
        std::erase_if(m_ports, [client](const auto& entry) { return entry.second.client == client; });
        if (sourcesGone) notifyAllLocked(0);
    }
    // Waits for a callback of the client that may be running.
    std::lock_guard wait(m_delivering);
}

bool InProcessMidi::deliverOne() {
    // Held from before the delivery is taken until its callback returns, which leaves no gap in
    // which `disposeClient` could miss it.
    std::lock_guard delivering(m_delivering);
    Delivery d;
    std::shared_ptr<const ReadProc> read;
    std::shared_ptr<const NotifyProc> notify;
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty()) return false;
        d = std::move(m_queue.front());
        m_queue.pop_front();
        if (d.notification) {
            if (const auto c = m_clients.find(d.target); c != m_clients.end()) notify = c->second.notify;
        } else if (const auto p = m_ports.find(d.target); p != m_ports.end()) {
            read = p->second.read;
        }
    }
    if (notify) (*notify)();
    if (read) (*read)(d.packets, d.connection);
    return true;
}

std::size_t InProcessMidi::drain() {
    std::size_t count = 0;
    while (deliverOne())
        ++count;
    return count;
}

std::size_t InProcessMidi::queued() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void InProcessMidi::startDelivery() {
    std::lock_guard lock(m_mutex);
    if (m_worker.joinable()) return;
    m_worker = std::thread([this] { run(); });
}

void InProcessMidi::run() {
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) return;
        }
        // `deliverOne` locks `m_mutex` itself, so the wait's lock must be gone by now.
        deliverOne();
    }
}

ScopedMidi::ScopedMidi() = default;

ScopedMidi::~ScopedMidi() = default;

} // namespace vl
