/*
 * Implements the MIDI system on the ALSA sequencer. One shared handle, m_query, serves enumeration
 * and names, while each client opens a handle of its own and runs a reader thread on it. Clients
 * and input ports get references from a counter; endpoints get references that encode their
 * sequencer address, so no table of them is kept. Incoming events go from the reader through the
 * port and its connection to the read callback, and outgoing packets are split into messages and
 * sent at once. m_mutex guards the maps and the query handle, and callbacks run without it.
 */
#include "AlsaMidi.h"

#include "AlsaEvents.h"
#include "InProcessMidi.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <atomic>
#include <thread>

namespace vl {

// Held through a unique_ptr because the reader thread keeps a reference to it: the object must
// stay put when the map changes or ownership moves. The stop flag is atomic because one thread
// sets it while the reader polls it.
struct AlsaMidi::Client {
    snd_seq_t* seq = nullptr;
    int id = -1;
    int announcePort = -1;
    std::shared_ptr<const NotifyProc> notify;
    std::atomic<bool> stop{false};
    std::thread reader;
};

// The callback is shared so that the reader can copy the pointer under the lock and call it after
// unlocking, even if the port is erased meanwhile.
struct AlsaMidi::Port {
    MidiRef client = 0;
    int number = -1;
    std::shared_ptr<const ReadProc> read;
    // Source address (client << 8 | port) to its connection's reference.
    std::map<int, MidiConnectionRef> connections;
};

namespace {
// Sets endpoint references apart from counter values, which start at 1, so addressOf() can turn
// away a client or port reference.
constexpr MidiRef endpointBit = 0x40000000;
}

// Client 20, port 1 gives 0x40001401: the marker bit, 0x14 in the second byte and 1 in the lowest.
MidiRef AlsaMidi::endpointRef(int client, int port) {
    return endpointBit | MidiRef(client & 0xFF) << 8 | MidiRef(port & 0xFF);
}

// Leaves both outputs unchanged when it returns false.
bool AlsaMidi::addressOf(MidiRef endpoint, int& client, int& port) {
    if (!(endpoint & endpointBit)) return false;
    client = int(endpoint >> 8 & 0xFF);
    port = int(endpoint & 0xFF);
    return true;
}

// On failure returns null and, if asked, the reason as text. On success the new object owns the
// query handle and closes it in its destructor.
std::unique_ptr<AlsaMidi> AlsaMidi::open(QString* error) {
    snd_seq_t* query = nullptr;
    const int status = snd_seq_open(&query, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (status < 0) {
        if (error) *error = QString::fromLocal8Bit(snd_strerror(status));
        return nullptr;
    }
    snd_seq_set_client_name(query, "VelmorTarnly query");
    return std::unique_ptr<AlsaMidi>(new AlsaMidi(query));
}

AlsaMidi::AlsaMidi(snd_seq_t* query) : m_query(query) {}

AlsaMidi::~AlsaMidi() {
    std::vector<MidiRef> clients;
    {
        // Only the references are collected under the lock: disposeClient() takes the same mutex
        // and erases from the map, so it can run neither here nor inside this loop.
        std::lock_guard lock(m_mutex);
        for (const auto& [ref, client] : m_clients)
            clients.push_back(ref);
    }
    for (MidiRef ref : clients)
        disposeClient(ref);
    snd_seq_close(m_query);
}

std::vector<MidiRef> AlsaMidi::sources() const {
    std::vector<MidiRef> out;
    std::lock_guard lock(m_mutex);
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The queries return the entry after the given one, so -1 starts before the first client, and
    // likewise before the first port of each client below.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(m_query, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        // The system client's ports are the timer and the announcements, not MIDI sources.
        if (id == SND_SEQ_CLIENT_SYSTEM) continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_query, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            const unsigned wanted = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            // A source must be both readable and open to subscription; ports marked as not for
            // export stay hidden.
            if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
            out.push_back(endpointRef(id, snd_seq_port_info_get_port(port)));
        }
    }
    return out;
}

// Each call scans the sequencer afresh, so the count can differ from what a later source() sees if
// a device comes or goes in between.
int AlsaMidi::numberOfSources() const {
    return int(sources().size());
}

MidiRef AlsaMidi::source(int index) const {
    const std::vector<MidiRef> all = sources();
    return index >= 0 && std::size_t(index) < all.size() ? all[std::size_t(index)] : 0;
}

// The port's name, after its client's name when the two differ (as the platform names a
// device's endpoints).
QString AlsaMidi::displayName(MidiRef endpoint) const {
    int c = 0, p = 0;
    if (!addressOf(endpoint, c, p)) return {};
    std::lock_guard lock(m_mutex);
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_alloca(&client);
    // The endpoint may have vanished since it was listed; its name is then empty.
    if (snd_seq_get_any_port_info(m_query, c, p, port) < 0) return {};
    const QString portName = QString::fromUtf8(snd_seq_port_info_get_name(port));
    if (snd_seq_get_any_client_info(m_query, c, client) < 0) return portName;
    const QString clientName = QString::fromUtf8(snd_seq_client_info_get_name(client));
    if (clientName.isEmpty() || clientName == portName) return portName;
    if (portName.isEmpty()) return clientName;
    // Client "Synth" with port "Out" gives "Synth Out"; equal names were already reduced to one
    // above.
    return clientName + QLatin1Char(' ') + portName;
}

// Returns 0 when the sequencer cannot be opened. The notify callback may be empty, and runs on the
// client's reader thread.
MidiRef AlsaMidi::createClient(const QString& name, NotifyProc notify) {
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return 0;
    snd_seq_set_client_name(seq, name.toUtf8().constData());
    auto client = std::make_unique<Client>();
    client->seq = seq;
    client->id = snd_seq_client_id(seq);
    client->notify = notify ? std::make_shared<const NotifyProc>(std::move(notify)) : nullptr;
    client->announcePort =
        snd_seq_create_simple_port(seq, "announcements", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                   SND_SEQ_PORT_TYPE_APPLICATION);
    // If the port could not be made, the client still works but hears of no setup changes.
    if (client->announcePort >= 0)
        snd_seq_connect_from(seq, client->announcePort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    Client& ref = *client;
    std::lock_guard lock(m_mutex);
    const MidiRef id = ++m_last;
    m_clients[id] = std::move(client);
    // Started only once the client is in the map, so a failed open leaves no thread behind. An
    // announcement needs no lock, so notify may run before this function has returned the
    // reference.
    ref.reader = std::thread([this, &ref] { readLoop(ref); });
    return id;
}

MidiRef AlsaMidi::createInputPort(MidiRef client, const QString& name, ReadProc read) {
    std::lock_guard lock(m_mutex);
    const auto c = m_clients.find(client);
    // An unknown client or an empty callback is refused with 0, so the reader can call a port's
    // callback without testing whether it is set.
    if (c == m_clients.end() || !read) return 0;
    const int number = snd_seq_create_simple_port(
        c->second->seq, name.toUtf8().constData(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (number < 0) return 0;
    auto port = std::make_unique<Port>();
    port->client = client;
    port->number = number;
    port->read = std::make_shared<const ReadProc>(std::move(read));
    const MidiRef id = ++m_last;
    m_ports[id] = std::move(port);
    return id;
}

bool AlsaMidi::connectSource(MidiRef port, MidiRef source, MidiConnectionRef connection) {
    int sc = 0, sp = 0;
    if (!addressOf(source, sc, sp)) return false;
    std::lock_guard lock(m_mutex);
    const auto p = m_ports.find(port);
    if (p == m_ports.end()) return false;
    // at() cannot miss: disposeClient() removes a client and its ports under one lock, so a port
    // in the map has its client there too.
    const Client& client = *m_clients.at(p->second->client);
    // An event may arrive as soon as this succeeds, but the reader needs the mutex to look up the
    // connection, so it waits until the entry below is stored.
    const int status = snd_seq_connect_from(client.seq, p->second->number, sc, sp);
    if (status < 0 && status != -EBUSY) return false; // EBUSY: connected already
    // Connecting the same source again replaces the earlier connection reference instead of adding
    // a second one.
    p->second->connections[sc << 8 | sp] = connection;
    return true;
}

MidiRef AlsaMidi::createVirtualSource(MidiRef client, const QString& name) {
    std::lock_guard lock(m_mutex);
    const auto c = m_clients.find(client);
    if (c == m_clients.end()) return 0;
    const int number = snd_seq_create_simple_port(
        c->second->seq, name.toUtf8().constData(), SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // Nothing is recorded in m_ports: the returned address is enough for received() to find the
    // owning client again.
    return number < 0 ? 0 : endpointRef(c->second->id, number);
}

bool AlsaMidi::received(MidiRef source, const MidiPacketList& packets) {
    int sc = 0, sp = 0;
    if (!addressOf(source, sc, sp)) return false;
    std::lock_guard lock(m_mutex);
    snd_seq_t* seq = nullptr;
    // Only clients made here can send, so an endpoint of another program finds no handle and the
    // call fails.
    for (const auto& [ref, client] : m_clients)
        if (client->id == sc) seq = client->seq;
    if (!seq) return false;
    bool ok = true;
    // The packet's time stamp is ignored; messages go out immediately, in order.
    packets.forEach([&](std::uint64_t, std::span<const std::uint8_t> bytes) {
        for (const std::vector<std::uint8_t>& message : midi::splitMessages(bytes)) {
            snd_seq_event_t event;
            // A message without a matching event is skipped and does not count as a failure.
            if (!alsa::eventFromMessage(message, event)) continue;
            // Sent from the virtual source's port to whoever subscribes to it, bypassing the
            // queues.
            snd_seq_ev_set_source(&event, sp);
            snd_seq_ev_set_subs(&event);
            snd_seq_ev_set_direct(&event);
            // The send comes before "&& ok", so one failure is remembered without stopping the
            // remaining messages.
            ok = snd_seq_event_output_direct(seq, &event) >= 0 && ok;
        }
    });
    return ok;
}

// Waits for the reader, including a callback in progress, so it must be called from outside that
// client's own callbacks. An unknown reference is ignored.
void AlsaMidi::disposeClient(MidiRef ref) {
    std::unique_ptr<Client> client;
    {
        std::lock_guard lock(m_mutex);
        const auto c = m_clients.find(ref);
        if (c == m_clients.end()) return;
        // Taken out of the maps under the lock but joined after it is released: the reader locks
        // the same mutex, and joining while holding it could deadlock.
        client = std::move(c->second);
        m_clients.erase(c);
        std::erase_if(m_ports, [ref](const auto& entry) { return entry.second->client == ref; });
    }
    // The order matters: the flag ends the loop, the join makes sure the handle is no longer in
    // use, and only then is it closed.
    client->stop = true;
    if (client->reader.joinable()) client->reader.join();
    snd_seq_close(client->seq);
}

void AlsaMidi::readLoop(Client& client) {
    const int count = snd_seq_poll_descriptors_count(client.seq, POLLIN);
    std::vector<pollfd> fds(std::size_t(std::max(count, 1)));
    snd_seq_poll_descriptors(client.seq, fds.data(), unsigned(fds.size()), POLLIN);
    while (!client.stop) {
        // A short time-out, so that disposing of the client ends the thread soon.
        if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
        snd_seq_event_t* event = nullptr;
        // The handle is non-blocking, so an empty queue returns a negative value and control goes
        // back to poll().
        while (!client.stop && snd_seq_event_input(client.seq, &event) >= 0 && event) {
            // The sequencer delivers direct events at once: their arrival is when they were played.
            const std::uint64_t arrived = midi::now();
            if (event->dest.port == client.announcePort) {
                // Called without the mutex, so the callback may list the sources again.
                if (alsa::isSetupChange(*event) && client.notify) (*client.notify)();
                continue;
            }
            std::shared_ptr<const ReadProc> read;
            MidiConnectionRef connection = 0;
            {
                std::lock_guard lock(m_mutex);
                for (const auto& [ref, port] : m_ports) {
                    // Port numbers are unique only within one client, so the owner is compared as
                    // well; otherwise port 0 of another client could match.
                    if (port->number != event->dest.port || m_clients.count(port->client) == 0 ||
                        m_clients.at(port->client).get() != &client)
                        continue;
                    const auto c = port->connections.find(event->source.client << 8 | event->source.port);
                    // A source that was not connected through connectSource(), for instance one
                    // linked by another program, has no entry and its events are dropped.
                    if (c == port->connections.end()) break;
                    read = port->read;
                    connection = c->second;
                }
            }
            if (!read) continue;
            UmpEventList packets = alsa::umpFromEvent(*event);
            // All packets made from one event share its arrival time.
            for (UmpPacket& packet : packets)
                packet.timeStamp = arrived;
            if (!packets.empty()) (*read)(packets, connection);
        }
    }
}

// Falls back to the in-process system when the sequencer is not wanted or cannot be opened; in the
// latter case m_reason holds the error text.
ProgramMidi::ProgramMidi(bool useSequencer) {
    if (useSequencer) m_sequencer = AlsaMidi::open(&m_reason);
    if (m_sequencer)
        m_scope.emplace(*m_sequencer);
    else
        InProcessMidi::process().startDelivery();
}

// Follows the choice made in the constructor, so callers need not know which system is in use.
MidiSystem& ProgramMidi::system() {
    if (m_sequencer) return *m_sequencer;
    return InProcessMidi::process();
}

} // namespace vl
